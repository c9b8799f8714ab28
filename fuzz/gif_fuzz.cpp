// Encodes frames made from arbitrary bytes as a GIF and reads the file back
// with giflib's own decoder: it must read, and give the same pixels, size,
// delay and looping.
//
// Input: width, height (1 to 64 each), frame count (1 to 8) and delay, then
// the frames' pixels, one bit each (1 black), repeating when short.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "GifDecode.h"
#include "raster/Gif.h"
#include "raster/RasterCanvas.h"

namespace {

using namespace vellumo;

void check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const int width = 1 + data[0] % 64;
    const int height = 1 + data[1] % 64;
    const int count = 1 + data[2] % 8;
    const int delay = 1 + data[3] % 200;
    const std::uint8_t* bits = data + 4;
    const std::size_t nbits = (size - 4) * 8;

    std::vector<RasterCanvas> frames;
    std::size_t at = 0;
    GifEncoder encoder(delay);
    for (int f = 0; f < count; ++f) {
        RasterCanvas frame(width, height);
        frame.setPenWidth(1);
        frame.setPenColor(kBlack);
        frame.setBrushColor(kBlack);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x, ++at) {
                const std::size_t bit = at % nbits;
                if (bits[bit / 8] >> (bit % 8) & 1) frame.Rectangle(x, y, x + 1, y + 1);
            }
        }
        encoder.addFrame(frame);
        frames.push_back(std::move(frame));
    }
    const std::string file = encoder.finish();
    check(file == encodeGif(frames, delay));

    const test::DecodedGif back = test::decodeGif(file);
    check(back.width == width && back.height == height);
    check(back.frames.size() == frames.size());
    check(back.loopCount == 0);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        check(back.delays[f] == delay);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                check(back.frames[f].at(x, y) == frames[f].pixel(x, y));
    }
    return 0;
}
