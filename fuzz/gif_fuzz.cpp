// Encodes frames made from arbitrary bytes as a GIF and reads the file back
// with giflib's own decoder: it must read, and give the same pixels, size,
// delay and looping.
//
// Input: width, height (1 to 64 each), frame count (1 to 8) and delay, then
// the frames' pixels, one bit each (1 black), repeating when short.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "GifDecode.h"
#include "raster/Gif.h"
#include "raster/RasterCanvas.h"

using namespace vellumo;
using vellumo::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const int width = 1 + data[0] % 64;
    const int height = 1 + data[1] % 64;
    const int count = 1 + data[2] % 8;
    const int delay = 1 + data[3] % 200;
    const std::uint8_t* bits = data + 4;
    const std::size_t nbits = (size - 4) * 8;

    // Each frame's pixels set once, straight from the bits: no canvas
    // whitened first and drawn on pixel by pixel.
    const auto n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<RasterCanvas> frames;
    frames.reserve(static_cast<std::size_t>(count));
    std::size_t at = 0;
    GifEncoder encoder(delay);
    for (int f = 0; f < count; ++f) {
        frames.emplace_back(width, height, fuzz::pixelsFromBits(bits, nbits, at, n));
        encoder.addFrame(frames.back());
    }
    const std::string file = encoder.finish();
    check(file == encodeGif(frames, delay));

    const test::DecodedGif back = test::decodeGif(file);
    check(back.width == width && back.height == height);
    check(back.frames.size() == frames.size());
    check(back.loopCount == 0);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        check(back.delays[f] == delay);
        check(back.frames[f].pixels == frames[f].pixels());
    }
    return 0;
}
