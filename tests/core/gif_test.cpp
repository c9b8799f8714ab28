// The animated GIF: decoded back with giflib, every frame is the canvas it
// was made from; the delay, the loop and the palette are as asked.
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "GifDecode.h"
#include "TestSupport.h"
#include "outline/Errors.h"
#include "raster/Bmp.h"
#include "raster/Gif.h"
#include "raster/RasterCanvas.h"

namespace vellumo {
namespace {

using test::Bitmap;
using test::decodeBmp;
using test::DecodedGif;
using test::decodeGif;

// A few different frames: a line that grows, at every pen width, with
// pixels on every edge so that row order and width are both seen.
std::vector<RasterCanvas> someFrames(int w, int h) {
    std::vector<RasterCanvas> frames;
    for (int step = 0; step < 5; ++step) {
        RasterCanvas c(w, h);
        c.setPenWidth(1 + step % 3);
        c.MoveTo(0, 0);
        c.LineTo(step * w / 4, h - 1);
        c.LineTo(w, step);
        frames.push_back(c);
    }
    return frames;
}

TEST(GifTest, FramesDecodeToTheCanvasPixels) {
    for (const auto& [w, h] : {std::pair{160, 120}, std::pair{1, 1}, std::pair{7, 3}}) {
        const std::vector<RasterCanvas> frames = someFrames(w, h);
        const DecodedGif gif = decodeGif(encodeGif(frames, 8));
        ASSERT_EQ(gif.frames.size(), frames.size()) << w << "x" << h;
        EXPECT_EQ(gif.width, w);
        EXPECT_EQ(gif.height, h);
        EXPECT_EQ(gif.paletteSize, 2);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            // The BMP of the same canvas, decoded by our own reader, is what
            // the GIF frame must show.
            const Bitmap bmp = decodeBmp(encodeBmp(frames[i]));
            EXPECT_EQ(gif.frames[i].pixels, bmp.pixels) << w << "x" << h << " frame " << i;
            EXPECT_EQ(gif.delays[i], 8);
        }
        EXPECT_EQ(gif.loopCount, 0); // forever
    }
}

TEST(GifTest, DelayFollowsTheRate) {
    struct Case {
        int fps;
        int delay;
    };
    // 100 / fps rounded half to even: 12.5 -> 12, 2.5 -> 2.
    for (const Case c : {Case{12, 8}, Case{1, 100}, Case{8, 12}, Case{40, 2}, Case{100, 1},
                         Case{3, 33}, Case{25, 4}, Case{66, 2}})
        EXPECT_EQ(gifDelayForRate(c.fps), c.delay) << c.fps;
    EXPECT_THROW(gifDelayForRate(0), vellumo::Error);
    EXPECT_THROW(gifDelayForRate(-5), vellumo::Error);
    const DecodedGif gif = decodeGif(encodeGif(someFrames(4, 3), 37));
    for (int d : gif.delays)
        EXPECT_EQ(d, 37);
}

TEST(GifTest, RefusesWhatItCannotShowExactly) {
    RasterCanvas grey(4, 4);
    grey.setPenColor(0x808080);
    grey.MoveTo(0, 0);
    grey.LineTo(3, 3);
    EXPECT_THROW(encodeGif({grey}, 8), vellumo::Error);
    EXPECT_THROW(encodeGif({RasterCanvas(4, 4), RasterCanvas(4, 5)}, 8), vellumo::Error);
    EXPECT_THROW(encodeGif({}, 8), vellumo::Error);
    EXPECT_THROW(encodeGif({RasterCanvas()}, 8), vellumo::Error);
    EXPECT_THROW(GifEncoder(-1), vellumo::Error);

    GifEncoder encoder(8);
    encoder.addFrame(RasterCanvas(2, 2));
    EXPECT_EQ(encoder.frameCount(), 1);
    const std::string bytes = encoder.finish();
    EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
    EXPECT_THROW(encoder.addFrame(RasterCanvas(2, 2)), vellumo::Error);
    EXPECT_THROW(encoder.finish(), vellumo::Error);
}

class GifFileTest : public test::TempDirTest {};

TEST_F(GifFileTest, WritesTheEncodedBytesOrNamesTheFile) {
    const std::vector<RasterCanvas> frames = someFrames(16, 12);
    writeGif(frames, 5, dir / "a.gif");
    EXPECT_EQ(test::readFile(dir / "a.gif"), encodeGif(frames, 5));
    try {
        writeGif(frames, 5, dir / "no folder" / "a.gif");
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("a.gif"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace vellumo
