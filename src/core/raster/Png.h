#pragma once
// The frame as a PNG file, written with libpng: black and white frames one
// bit a pixel, smooth ones eight bits of grey.
#include <filesystem>
#include <string>

#include "outline/FileIo.h"

namespace vellumo {

class RasterCanvas;

enum class PngPixels {
    Bilevel, // 1-bit greyscale: every pixel white or black
    Grey,    // 8-bit greyscale: every pixel a grey (red = green = blue)
};

// The whole file, at 96 dots per inch as the BMP. A pixel the kind cannot
// hold, or a raster with no pixels, throws the core's Error.
std::string encodePng(const RasterCanvas& canvas, PngPixels pixels);
// Encodes and saves the file (FileIo's saveFile); FileError on failure.
void writePng(const RasterCanvas& canvas, PngPixels pixels, const std::filesystem::path& name,
              const SaveOptions& options = {});

} // namespace vellumo
