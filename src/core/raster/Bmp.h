#pragma once
// The frame as a Windows bitmap file.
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

// The same bytes as encodeBmp, into one buffer kept from frame to frame: a
// run of frames of one size allocates and writes the headers once, and each
// frame costs only its pixels.
class BmpEncoder {
public:
    // Valid until the next encode.
    std::string_view encode(const RasterCanvas& canvas);

private:
    std::string buffer_;
    int width_ = -1;
    int height_ = -1;
};

} // namespace vellumo
