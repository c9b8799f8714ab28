#pragma once
// Reads a PNG back with libpng, for the tests of what we encode.
#include <string_view>

#include "TestSupport.h"

namespace vellumo::test {

struct DecodedPng {
    int bitDepth = 0;    // from the header: 1, 8, ...
    int colourType = -1; // 0 for greyscale
    Bitmap image;        // every pixel as 0xRRGGBB
};

// Throws std::runtime_error when libpng cannot read it.
DecodedPng decodePng(std::string_view bytes);

} // namespace vellumo::test
