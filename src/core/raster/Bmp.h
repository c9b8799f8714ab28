#pragma once
// The frame as a Windows bitmap file.
#include <cstdint>
#include <filesystem>
#include <string>

#include "outline/FileIo.h"

namespace vellumo {

class RasterCanvas;

// 24 bits per pixel, bottom row first, rows padded to 4 bytes.
std::string encodeBmp(const RasterCanvas& canvas);
// Encodes and saves the file (FileIo's saveFile); FileError on failure.
void writeBmp(const RasterCanvas& canvas, const std::filesystem::path& name,
              const SaveOptions& options = {});

} // namespace vellumo
