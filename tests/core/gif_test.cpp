// The animated GIF: decoded back with giflib, every frame is the canvas it
// was made from; the delay, the loop and the palette are as asked. A run's
// GIF in each play mode: its steps in order and whether it loops.
#include <gif_lib.h>

#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "GifDecode.h"
#include "TestSupport.h"
#include "frames/Animation.h"
#include "outline/Errors.h"
#include "raster/Bmp.h"
#include "raster/Gif.h"
#include "raster/GifLzw.h"
#include "raster/RasterCanvas.h"

namespace vellumo {
namespace {

using test::Bitmap;
using test::decodeBmp;
using test::DecodedGif;
using test::decodeGif;

std::string encodeLooping(const std::vector<RasterCanvas>& frames, bool looping) {
    GifEncoder encoder(4, looping);
    for (const RasterCanvas& f : frames)
        encoder.addFrame(f);
    return encoder.finish();
}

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

// giflib's own compression of one image of palette indices: its data
// blocks, between the code-size byte and the empty block that ends them.
std::string giflibBlocks(const std::vector<std::uint8_t>& pixels, int width, int bits) {
    std::string bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(
        &bytes,
        [](GifFileType* g, const GifByteType* b, int n) {
            static_cast<std::string*>(g->UserData)
                ->append(reinterpret_cast<const char*>(b), static_cast<std::size_t>(n));
            return n;
        },
        &error);
    std::vector<GifColorType> colours(std::size_t{1} << bits);
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    const int height = static_cast<int>(pixels.size()) / width;
    EXPECT_EQ(EGifPutScreenDesc(gif, width, height, bits, 0, map), GIF_OK);
    GifFreeMapObject(map);
    EXPECT_EQ(EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr), GIF_OK);
    std::vector<GifPixelType> row(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        std::copy_n(pixels.begin() + y * width, width, row.begin());
        EXPECT_EQ(EGifPutLine(gif, row.data(), width), GIF_OK);
    }
    EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    // Header, screen, palette, image descriptor, code size; at the end the
    // empty block and the trailer.
    const std::size_t start = 6 + 7 + 3 * colours.size() + 10 + 1;
    return bytes.substr(start, bytes.size() - start - 2);
}

// Our compression gives giflib's bytes: runs long enough to widen the codes
// to 12 bits, noise that fills the table and clears it again, lines as a
// frame has them, and the smallest images, with two colours and with 256.
TEST(GifTest, CompressedPixelsAreGiflibsByteForByte) {
    std::mt19937 rng(24);
    struct Case {
        const char* what;
        int width, height, bits;
        std::function<std::uint8_t(int, int)> pixel;
    };
    const Case cases[] = {
        {"one pixel", 1, 1, 1, [](int, int) { return std::uint8_t{1}; }},
        {"two pixels", 2, 1, 1, [](int x, int) { return static_cast<std::uint8_t>(x); }},
        {"all white", 160, 120, 1, [](int, int) { return std::uint8_t{0}; }},
        {"noise", 160, 120, 1, [&](int, int) { return static_cast<std::uint8_t>(rng() & 1); }},
        {"lines", 160, 120, 1,
         [](int x, int y) { return static_cast<std::uint8_t>((x * 3 + y * 7) % 41 == 0); }},
        {"wide noise", 640, 480, 1,
         [&](int, int) { return static_cast<std::uint8_t>(rng() % 5 == 0); }},
        {"wide lines", 1600, 1200, 1,
         [](int x, int y) { return static_cast<std::uint8_t>((x * 3 + y * 7) % 97 < 2); }},
        // Runs of white of every length, and strings long enough to fill the
        // table many times over.
        {"sparse dots", 1000, 600, 1,
         [](int x, int y) {
             const auto at = static_cast<std::uint32_t>(x + y * 1000);
             return static_cast<std::uint8_t>((at * 2654435761u >> 16) % 300 == 0);
         }},
        {"wide white", 2000, 1500, 1, [](int, int) { return std::uint8_t{0}; }},
        // Runs of both pixels, each row's runs of one length from 1 to 97.
        {"runs of both", 700, 300, 1,
         [](int x, int y) { return static_cast<std::uint8_t>(x / (1 + y % 97) % 2); }},
        {"long black runs", 3000, 40, 1,
         [](int x, int y) { return static_cast<std::uint8_t>((x + 13 * y) % 900 < 850); }},
        {"greys", 160, 120, 8, [&](int, int) { return static_cast<std::uint8_t>(rng()); }},
        {"grey ramp", 300, 200, 8,
         [](int x, int y) { return static_cast<std::uint8_t>((x + y) / 3); }},
        {"four colours", 97, 61, 2, [&](int, int) { return static_cast<std::uint8_t>(rng() & 3); }},
    };
    GifLzw lzw; // one for every case, as an encoder keeps it from frame to frame
    for (const Case& c : cases) {
        std::vector<std::uint8_t> pixels;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                pixels.push_back(c.pixel(x, y));
        EXPECT_EQ(lzw.encode(pixels.data(), pixels.size(), c.bits),
                  giflibBlocks(pixels, c.width, c.bits))
            << c.what;
    }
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

// After frame k the file has played the whole number of hundredths closest
// to (k + 1) x 100 / F (a tie to the even one), at every rate offered.
TEST(GifTest, DelaysKeepTheRunToTheRate) {
    for (int fps = kMinGifRate; fps <= kMaxGifRate; ++fps) {
        std::int64_t total = 0;
        for (std::int64_t k = 0; k < 3 * fps + 7; ++k) {
            const int d = gifFrameDelay(fps, k);
            total += d;
            // |total - (k + 1) 100 / F| <= 1/2, in hundredths times F.
            const std::int64_t off = total * fps - (k + 1) * 100;
            EXPECT_LE(2 * (off < 0 ? -off : off), fps) << fps << " fps, frame " << k;
            EXPECT_GE(d, 2) << fps << " fps, frame " << k; // common viewers slow 0 and 1
        }
    }
    const std::vector<int> seven{14, 15, 14, 14, 14, 15, 14, 14, 15, 14};
    const std::vector<int> eight{12, 13, 13, 12, 12, 13, 13, 12}; // 12.5 -> 12, 37.5 -> 38
    const std::vector<int> thirty{3, 4, 3, 3, 4, 3, 3, 4, 3, 3};
    for (const auto& [fps, delays] : {std::pair{7, seven}, std::pair{8, eight},
                                      std::pair{30, thirty}}) {
        std::vector<int> got;
        for (std::size_t k = 0; k < delays.size(); ++k)
            got.push_back(gifFrameDelay(fps, static_cast<std::int64_t>(k)));
        EXPECT_EQ(got, delays) << fps;
    }
    EXPECT_EQ(gifFrameDelay(1, 0), 100);
    EXPECT_EQ(gifFrameDelay(50, 5), 2);
    EXPECT_THROW(gifFrameDelay(0, 0), vellumo::Error);
    EXPECT_THROW(gifFrameDelay(-5, 0), vellumo::Error);
    EXPECT_THROW(GifEncoder(GifRate{0}), vellumo::Error);

    // The encoder at a rate writes those delays, read back by giflib.
    GifEncoder atSeven(GifRate{7});
    for (const RasterCanvas& frame : someFrames(4, 3))
        atSeven.addFrame(frame);
    EXPECT_EQ(decodeGif(atSeven.finish()).delays, (std::vector<int>{14, 15, 14, 14, 14}));
    const DecodedGif fixed = decodeGif(encodeGif(someFrames(4, 3), 37));
    for (int d : fixed.delays)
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

TEST(GifTest, WithoutLoopingThereIsNoLoopBlock) {
    const std::vector<RasterCanvas> frames = someFrames(5, 4);
    const DecodedGif once = decodeGif(encodeLooping(frames, false));
    EXPECT_EQ(once.loopCount, -1);
    ASSERT_EQ(once.frames.size(), frames.size());
    EXPECT_EQ(once.frames.back().pixels, decodeBmp(encodeBmp(frames.back())).pixels);
    EXPECT_EQ(decodeGif(encodeLooping(frames, true)).loopCount, 0);
}

// Step i of a small run: a line as long as i, so that every step differs.
RasterCanvas runStep(std::int32_t i) {
    RasterCanvas c(12, 6);
    c.MoveTo(0, 2);
    c.LineTo(i + 1, 2);
    return c;
}

TEST(RunGifTest, StepsAndLoopOfEachMode) {
    struct Case {
        PlayMode mode;
        std::int32_t N;
        std::vector<std::int32_t> steps;
        int loopCount; // -1: no loop block, played once
    };
    const Case cases[] = {
        {PlayMode::Loop, 4, {0, 1, 2, 3, 4}, 0},
        {PlayMode::PingPong, 4, {0, 1, 2, 3, 4, 3, 2, 1}, 0},
        {PlayMode::Once, 4, {0, 1, 2, 3, 4}, -1},
        {PlayMode::PingPong, 1, {0, 1}, 0},
        {PlayMode::PingPong, 0, {0}, 0},
        {PlayMode::Once, 0, {0}, -1},
    };
    for (const Case& c : cases) {
        const std::string bytes = runGif(c.mode, c.N, 7, runStep);
        const DecodedGif gif = decodeGif(bytes);
        EXPECT_EQ(gif.loopCount, c.loopCount) << int(c.mode) << " N " << c.N;
        ASSERT_EQ(gif.frames.size(), c.steps.size()) << int(c.mode) << " N " << c.N;
        for (std::size_t f = 0; f < c.steps.size(); ++f) {
            EXPECT_EQ(gif.frames[f].pixels, decodeBmp(encodeBmp(runStep(c.steps[f]))).pixels)
                << int(c.mode) << " frame " << f;
            EXPECT_EQ(gif.delays[f], 7);
        }
        // Fed step by step, as a run's sink feeds it: the same file.
        RunGif fed(c.mode, c.N, 7);
        for (std::int32_t i = 0; i <= c.N; ++i)
            fed.addStep(i, runStep(i));
        EXPECT_EQ(fed.finish(), bytes);
    }
}

TEST(RunGifTest, RefusesStepsOutOfOrderOrMissing) {
    RunGif skipped(PlayMode::Loop, 3, 5);
    skipped.addStep(0, runStep(0));
    EXPECT_THROW(skipped.addStep(2, runStep(2)), Error);
    EXPECT_THROW(skipped.finish(), Error);

    RunGif past(PlayMode::PingPong, 1, 5);
    past.addStep(0, runStep(0));
    past.addStep(1, runStep(1));
    EXPECT_THROW(past.addStep(2, runStep(2)), Error);
    EXPECT_EQ(decodeGif(past.finish()).frames.size(), 2u);
}

TEST(RunGifTest, NameWithoutExtensionGetsGif) {
    const std::pair<std::string, std::string> cases[] = {
        {"anim", "anim.gif"},
        {"anim.gif", "anim.gif"},
        {"anim.GIF", "anim.GIF"},
        {"anim.png", "anim.png"}, // a different extension is the user's choice
        {"out/anim", "out/anim.gif"},
        {"dir.v2/anim", "dir.v2/anim.gif"},
        {"/tmp/a.b/c", "/tmp/a.b/c.gif"},
        {"out/", "out/"}, // no file name to give one to
    };
    for (const auto& [typed, saved] : cases)
        EXPECT_EQ(gifFileName(typed), saved) << typed;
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
