#pragma once
// What the fuzz targets share: a broken promise stops the fuzzer with the
// input kept, and the loops over every pixel of a frame.
//
// The pixel loops carry no coverage instrumentation: their branches are the
// same for every input, and a compare hook on each pixel cost more than the
// code under test. AddressSanitizer still checks every access. They are not
// inlined, since inlined into an instrumented caller they would be
// instrumented with it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "raster/RasterCanvas.h"

namespace vellumo::fuzz {

inline void check(bool ok) {
    if (!ok) std::abort();
}

// True when every pixel is white or black.
[[clang::no_sanitize("coverage"), gnu::noinline]] inline bool
onlyBlackAndWhite(const std::vector<Color>& pixels) {
    unsigned off = 0;
    for (const Color c : pixels)
        off |= static_cast<unsigned>((c != kWhite) & (c != kBlack));
    return off == 0;
}

// `count` pixels from the bits, one each (1 black), starting at bit `at`
// and wrapping round to the first bit after the last; `at` moves past them.
[[clang::no_sanitize("coverage"), gnu::noinline]] inline std::vector<Color>
pixelsFromBits(const std::uint8_t* bits, std::size_t nbits, std::size_t& at, std::size_t count) {
    std::vector<Color> pixels(count);
    for (std::size_t i = 0; i < count; ++i, at = at + 1 == nbits ? 0 : at + 1)
        pixels[i] = bits[at / 8] >> (at % 8) & 1 ? kBlack : kWhite;
    return pixels;
}

} // namespace vellumo::fuzz
