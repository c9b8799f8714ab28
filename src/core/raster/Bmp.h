#pragma once
// The frame as a Windows bitmap file.
#include <cstdint>
#include <filesystem>
#include <string>

namespace vellumo {

class RasterCanvas;

// 24 bits per pixel, bottom row first, rows padded to 4 bytes.
std::string encodeBmp(const RasterCanvas& canvas);
// Encodes and writes the file atomically; FileError on failure.
void writeBmp(const RasterCanvas& canvas, const std::filesystem::path& name);

} // namespace vellumo
