#pragma once
// The frame as a Windows bitmap file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "outline/FileIo.h"

namespace vellumo {

class RasterCanvas;

// 24 bits per pixel, bottom row first, rows padded to 4 bytes.
std::string encodeBmp(const RasterCanvas& canvas);
// Encodes and saves the file (FileIo's saveFile); FileError on failure.
void writeBmp(const RasterCanvas& canvas, const std::filesystem::path& name,
              const SaveOptions& options = {});

// The same bytes as encodeBmp, into `out`: a string that held a frame of
// that size keeps its allocation and is written over, not cleared first, so
// a run of frames of one size allocates once and each frame costs only its
// pixels.
void encodeBmpInto(const RasterCanvas& canvas, std::string& out);

// The size of the file of a frame of w x h pixels.
std::size_t bmpFileBytes(std::uint32_t w, std::uint32_t h);

} // namespace vellumo
