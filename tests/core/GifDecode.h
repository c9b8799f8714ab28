#pragma once
// Reads a GIF back with giflib's own decoder, for the tests of what we
// encode.
#include <string_view>
#include <vector>

#include "TestSupport.h"

namespace vellumo::test {

struct DecodedGif {
    int width = 0;
    int height = 0;
    int paletteSize = 0;        // the global colour map's entries
    std::vector<Bitmap> frames; // each frame as 0xRRGGBB pixels
    std::vector<int> delays;    // hundredths of a second, per frame
    int loopCount = -1;         // from the NETSCAPE2.0 block; -1 without one
};

// Throws std::runtime_error when giflib cannot read it.
DecodedGif decodeGif(std::string_view bytes);

} // namespace vellumo::test
