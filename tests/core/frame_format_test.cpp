// The frame formats of a run: chosen by name; BMP at scale 1 as "Work"
// writes it; PNG with the BMP's pixels at any scale; SVG with the step's
// points; smooth frames in greys, alike in every raster format.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GifDecode.h"
#include "PngDecode.h"
#include "SvgRead.h"
#include "TestSupport.h"
#include "frames/Animation.h"
#include "frames/FrameFormat.h"
#include "frames/FrameRun.h"
#include "outline/Entry.h"
#include "outline/Errors.h"
#include "outline/LineList.h"
#include "outline/PointTables.h"
#include "raster/Bmp.h"
#include "raster/Gif.h"
#include "raster/RasterCanvas.h"

namespace vellumo {
namespace {

namespace fs = std::filesystem;
using test::crlf;
using test::readFile;

// Each format must round-trip through its name, and frameName must give the step padded to three
// digits followed by the format's own ending.
TEST(FrameFormat, NamesEndingsAndFileNames) {
    struct Case {
        FrameFormat format;
        const char* name;
        const char* frame7;
    };
    const Case cases[] = {{FrameFormat::Bmp, "bmp", "007.bmp"},
                          {FrameFormat::Png, "png", "007.png"},
                          {FrameFormat::Svg, "svg", "007.svg"}};
    for (const Case& c : cases) {
        EXPECT_EQ(formatName(c.format), c.name);
        EXPECT_EQ(formatFromName(c.name), c.format);
        EXPECT_EQ(frameName(7, c.format), c.frame7);
    }
    // The one-argument frameName and the BMP format name the same file, so code that passes no
    // format gets BMP frame names.
    EXPECT_EQ(frameName(7, FrameFormat::Bmp), frameName(7));
    EXPECT_EQ(formatNames(), (std::vector<std::string>{"bmp", "png", "svg"}));
    // Name lookup is exact: an empty name, upper case, a trailing space or an unknown format all
    // give no format.
    for (const char* no : {"", "BMP", "gif", "png ", "jpeg"})
        EXPECT_FALSE(formatFromName(no)) << no;

    struct Named {
        const char* file;
        std::optional<FrameFormat> format;
    };
    // Endings of file names are read loosely: case is ignored ("A.SVG", "b.Bmp"), only the last
    // ending counts ("d.png.dat" gives none), a bare "png" has no ending, and a dot in a folder
    // name ("dir.x") is not taken as one.
    const Named names[] = {{"a.png", FrameFormat::Png}, {"dir.x/A.SVG", FrameFormat::Svg},
                           {"b.Bmp", FrameFormat::Bmp}, {"c.gif", std::nullopt},
                           {"png", std::nullopt},       {"d.png.dat", std::nullopt}};
    for (const Named& n : names)
        EXPECT_EQ(formatOfFileName(n.file), n.format) << n.file;
}

// Scale must lie in 1..16, and above scale 1 the enlarged size is bounded: 256 x 192 at 16 gives
// 4096 x 3072 and fits, while 257 x 193 at 16 (4112 x 3088) and 2049 x 1537 at 2 (4098 x 3074) are
// refused.
TEST(FrameFormat, ScaleAndSizeLimits) {
    struct Case {
        std::int32_t w, h, scale;
        bool fits;
    };
    const Case cases[] = {
        {160, 120, 1, true},    {160, 120, 16, true},   {160, 120, 0, false},
        {160, 120, 17, false},  {160, 120, -1, false},  {256, 192, 16, true},
        {257, 193, 16, false},  {4096, 3072, 1, true},  {2048, 1536, 2, true},
        {2049, 1537, 2, false}, {10000, 7500, 1, true}, // scale 1 is the raster as drawn
    };
    for (const Case& c : cases) {
        // Only the scale is set, so each case differs from the default look in scale alone.
        FrameLook look;
        look.scale = c.scale;
        if (c.fits)
            EXPECT_NO_THROW(checkFrameLook(c.w, c.h, look)) << c.w << " x" << c.scale;
        else
            EXPECT_THROW(checkFrameLook(c.w, c.h, look), Error)
                << c.w << " x" << c.scale;
    }
}

// A run over two outlines in a folder of its own per look.
class FormatRun : public test::TempDirTest {
protected:
    // The text is parsed into lines first, then stored into the given X and Y tables by
    // storeOutline.
    static void store(const std::string& text, Table& X, Table& Y) {
        LineList lines;
        lines.load(text);
        storeOutline(lines, "outline", X, Y);
    }
    // Two strokes; a pen-up first, and an entry of begin x -2 that joins
    // its neighbours without being drawn.
    FormatRun() {
        store(
            crlf({"-1,-1", "10,10", "40,10", "-2,7", "40,50", "-1,-1", "90,90", "150,20", "-3,-3"}),
            begin.BeginX, begin.BeginY);
        // The end outline has the same shape as the begin one, so pen-ups, the -2 entry and the
        // end marker sit at the same index in both table pairs.
        store(crlf({"-1,-1", "20,30", "70,15", "-2,7", "20,100", "-1,-1", "80,60", "100,110",
                    "-3,-3"}),
              begin.EndX, begin.EndY);
    }
    // The run into a new folder, its frames written in the look (by
    // default the run's own BMP files), its steps handed to the sink too.
    fs::path runWith(const std::string& folder, int pen, const FrameSink& also = {},
                     const FrameLook& look = {}) {
        // Each run writes into a folder of its own, so runs in different looks can be compared by
        // listing and reading their folders.
        const fs::path out = dir / folder;
        fs::create_directory(out);
        // runFrames turns the end tables into deltas in place, so each run works on a copy and
        // `begin` keeps the two outlines as stored.
        PointTables t = begin;
        FrameRunSettings settings;
        settings.folder = out;
        settings.look = look;
        RasterCanvas preview(160, 120);
        preview.setPenWidth(pen);
        LineList exportLines;
        // The commit stages every file the run writes; nothing reaches the folder until commit()
        // is called after runFrames returns, so a throwing run leaves the folder as it was.
        Commit commit({}, runTargets(settings));
        // `also` receives every step together with its canvas, which lets a GIF be built from the
        // same run.
        runFrames(t, settings, preview, exportLines, commit, also);
        commit.commit();
        return out;
    }
    fs::path run(const std::string& folder, const FrameLook& look, int pen = 2) {
        return runWith(folder, pen, {}, look);
    }
    // The entries of step i as the export writes them.
    std::vector<std::pair<int, int>> stepEntries(std::int32_t i) const {
        PointTables t = begin;
        // toDeltas returns the last index that drawStep reads, and drawStep, given a LineList,
        // gathers the step's entries as they would be exported. The default settings make N = 10,
        // so i runs 0..10.
        const int last = toDeltas(t);
        FrameRunSettings settings;
        RasterCanvas c(160, 120);
        LineList lines;
        drawStep(t, last, i, settings, c, &lines);
        std::vector<std::pair<int, int>> entries;
        for (int j = 0; j < lines.count(); ++j) {
            std::int32_t x, y;
            readEntry(lines.line(j), x, y);
            entries.emplace_back(x, y);
        }
        return entries;
    }
    PointTables begin{};
};

// Whether the default look is passed explicitly or left out, the run must give the same file list
// and the same bytes for each pen width 1..3.
TEST_F(FormatRun, DefaultLookWritesTheBytesWorkWrites) {
    for (int pen = 1; pen <= 3; ++pen) {
        const fs::path looked = run("look" + std::to_string(pen), FrameLook{}, pen);
        const fs::path work = runWith("work" + std::to_string(pen), pen, {});
        ASSERT_EQ(test::listFolder(looked), test::listFolder(work));
        for (const std::string& name : test::listFolder(work))
            EXPECT_EQ(readFile(looked / name), readFile(work / name)) << name << " pen " << pen;
    }
}

// At scale k, PNG pixel (x, y) must equal BMP pixel (x / k, y / k), using integer division. For
// example, at k = 3 the PNG pixel (5, 7) reads the BMP pixel (1, 2).
TEST_F(FormatRun, PngFramesAreTheBmpPixelsEnlarged) {
    const fs::path bmp = run("bmp", FrameLook{});
    for (int k : {1, 3}) {
        const fs::path png = run("png" + std::to_string(k), FrameLook{FrameFormat::Png, k, false});
        // With N = 10 there are 11 frames, numbered 0..10.
        for (std::int32_t i = 0; i <= 10; ++i) {
            const test::Bitmap want = test::decodeBmp(readFile(bmp / frameName(i)));
            const test::DecodedPng got =
                test::decodePng(readFile(png / frameName(i, FrameFormat::Png)));
            // An unsmoothed PNG is written with one bit per pixel.
            EXPECT_EQ(got.bitDepth, 1);
            ASSERT_EQ(got.image.width, 160 * k);
            ASSERT_EQ(got.image.height, 120 * k);
            int wrong = 0;
            for (int y = 0; y < got.image.height; ++y)
                for (int x = 0; x < got.image.width; ++x)
                    wrong += got.image.at(x, y) != want.at(x / k, y / k);
            EXPECT_EQ(wrong, 0) << "step " << i << " x" << k;
        }
        // Enlarged BMPs too.
        const fs::path big = run("bmp" + std::to_string(k), FrameLook{FrameFormat::Bmp, k, false});
        // An enlarged BMP holds the same pixels as the PNG at the same scale, checked here on step
        // 5.
        EXPECT_EQ(test::decodeBmp(readFile(big / frameName(5))).pixels,
                  test::decodePng(readFile(png / frameName(5, FrameFormat::Png))).image.pixels);
    }
}

TEST_F(FormatRun, SvgHoldsTheStepsStrokesAsPolylines) {
    for (int k : {1, 3}) {
        const fs::path svg = run("svg" + std::to_string(k), FrameLook{FrameFormat::Svg, k, false});
        for (std::int32_t i : {0, 4, 10}) {
            const test::ReadSvg read =
                test::readSvg(readFile(svg / frameName(i, FrameFormat::Svg)));
            const test::XmlElement* root = read.find("svg");
            ASSERT_TRUE(root);
            EXPECT_EQ(root->depth, 0);
            // The SVG size is the 160 x 120 raster multiplied by the scale.
            const std::string w = std::to_string(160 * k), h = std::to_string(120 * k);
            EXPECT_EQ(root->attributes.at("xmlns"), "http://www.w3.org/2000/svg");
            EXPECT_EQ(root->attributes.at("version"), "1.1");
            EXPECT_EQ(root->attributes.at("viewBox"), "0 0 " + w + " " + h);
            EXPECT_EQ(root->attributes.at("width"), w);
            const test::XmlElement* rect = read.find("rect");
            ASSERT_TRUE(rect);
            EXPECT_EQ(rect->attributes.at("fill"), "#ffffff");
            EXPECT_EQ(rect->attributes.at("width"), w);
            EXPECT_EQ(rect->attributes.at("height"), h);
            const test::XmlElement* g = read.find("g");
            ASSERT_TRUE(g);
            EXPECT_EQ(g->attributes.at("stroke"), "#000000");
            EXPECT_EQ(g->attributes.at("fill"), "none");
            // run() draws with a pen of 2, so the stroke width is 2 scaled by k.
            EXPECT_EQ(g->attributes.at("stroke-width"), std::to_string(2 * k));
            EXPECT_EQ(g->attributes.at("stroke-linecap"), "round");
            EXPECT_EQ(g->attributes.at("stroke-linejoin"), "round");

            // The step's entries cut into strokes at the pen-up markers; the
            // entry of begin x -2 is no point and lifts nothing.
            std::vector<std::vector<test::SvgPoint>> strokes(1);
            // A pen-up opens a new stroke only if the current stroke has points, so the leading
            // pen-up makes no empty polyline. Negative x values other than the markers, such as
            // the -2 entry, are skipped and split nothing, and each point is scaled by k.
            for (const auto& [x, y] : stepEntries(i)) {
                if (x == kEndX) break;
                if (x == kPenUpX) {
                    if (!strokes.back().empty()) strokes.emplace_back();
                } else if (x >= 0) {
                    strokes.back().push_back({x * k, y * k});
                }
            }
            EXPECT_EQ(read.polylines, strokes) << "step " << i << " x" << k;
        }
    }
}

// A smooth look is written as 8-bit greyscale (colour type 0). At scale 4 the 160-pixel raster
// becomes 640 pixels wide, and BMP and PNG must hold the same pixels.
TEST_F(FormatRun, SmoothFramesAreTheSameGreysInEveryRasterFormat) {
    const FrameLook png{FrameFormat::Png, 4, true};
    const fs::path pngs = run("png", png);
    const fs::path bmps = run("bmp", FrameLook{FrameFormat::Bmp, 4, true});
    for (std::int32_t i : {0, 5, 10}) {
        const test::DecodedPng p = test::decodePng(readFile(pngs / frameName(i, FrameFormat::Png)));
        EXPECT_EQ(p.bitDepth, 8);
        EXPECT_EQ(p.colourType, 0);
        ASSERT_EQ(p.image.width, 640);
        const test::Bitmap b = test::decodeBmp(readFile(bmps / frameName(i)));
        EXPECT_EQ(b.pixels, p.image.pixels) << "step " << i;
        // There must be at least 16 distinct levels, and every level must be a grey with red,
        // green and blue equal. For example, 0x808080 equals 0x80 times 0x010101.
        std::vector<std::uint32_t> levels = b.pixels;
        std::sort(levels.begin(), levels.end());
        levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
        EXPECT_GE(levels.size(), 16u) << "step " << i;
        for (std::uint32_t c : levels)
            EXPECT_EQ(c, (c & 0xFF) * 0x010101u);
    }

    // The run's GIF in the same look: a grey palette, the same pixels.
    RunGif gif(PlayMode::Loop, 10, 10, png);
    // Pen 2 matches the pen used by run(), so each GIF step should match the PNG frames written
    // above. Steps 0..10 give 11 GIF frames.
    runWith(
        "gif", 2, [&](std::int32_t i, const RasterCanvas& c) { gif.addStep(i, c); }, png);
    const test::DecodedGif decoded = test::decodeGif(gif.finish());
    EXPECT_GE(decoded.paletteSize, 16);
    ASSERT_EQ(decoded.frames.size(), 11u);
    for (std::int32_t i : {0, 5, 10})
        EXPECT_EQ(decoded.frames[static_cast<std::size_t>(i)].pixels,
                  test::decodePng(readFile(pngs / frameName(i, FrameFormat::Png))).image.pixels);
}

TEST_F(FormatRun, UnwritableFrameIsNamed) {
    for (FrameFormat f : {FrameFormat::Bmp, FrameFormat::Png, FrameFormat::Svg}) {
        // A folder where the first frame should go.
        const fs::path out = dir / std::string(formatName(f));
        // A folder already standing at frame 0's path makes the first write fail for every format.
        fs::create_directories(out / frameName(0, f));
        PointTables t = begin;
        FrameRunSettings settings;
        settings.folder = out;
        // The look is smooth at scale 2 for all three formats, which includes an SVG with smooth
        // set.
        settings.look = FrameLook{f, 2, true};
        RasterCanvas preview(160, 120);
        LineList exportLines;
        try {
            runFrames(t, settings, preview, exportLines);
            // ADD_FAILURE is used rather than FAIL so that the remaining formats are still tried.
            ADD_FAILURE() << "no error for " << formatName(f);
        } catch (const FileError& e) {
            EXPECT_EQ(e.file(), (out / frameName(0, f)).string());
        }
    }
}

TEST(FrameFormat, StrokesAreNeededForSmoothAndSvg) {
    // Without recording, the canvas keeps only pixels, so looks that need strokes (SVG, or smooth
    // in any format) must throw, while plain PNG at any scale can be encoded from pixels alone.
    RasterCanvas c(20, 10); // not recording
    c.MoveTo(1, 1);
    c.LineTo(15, 8);
    EXPECT_THROW(encodeFrame(c, FrameLook{FrameFormat::Svg, 1, false}), Error);
    EXPECT_THROW(encodeFrame(c, FrameLook{FrameFormat::Png, 1, true}), Error);
    EXPECT_NO_THROW(encodeFrame(c, FrameLook{FrameFormat::Png, 2, false}));
    // The default look encodes exactly what encodeBmp gives.
    EXPECT_EQ(encodeFrame(c, FrameLook{}), encodeBmp(c));
    // needsStrokes depends on smooth and on SVG, not on scale: even scale 16 PNG needs no strokes.
    EXPECT_FALSE(needsStrokes(FrameLook{FrameFormat::Png, 16, false}));
    EXPECT_TRUE(needsStrokes(FrameLook{FrameFormat::Bmp, 1, true}));
    EXPECT_TRUE(needsStrokes(FrameLook{FrameFormat::Svg, 1, false}));
}

} // namespace
} // namespace vellumo
