#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <filesystem>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "frames/Animation.h"
#include "frames/FrameFormat.h"
#include "frames/FrameRun.h"
#include "frames/Motion.h"
#include "frames/StepQueue.h"
#include "outline/Errors.h"
#include "outline/Int32.h"
#include "outline/LineList.h"
#include "outline/PointTables.h"
#include "raster/Bmp.h"
#include "raster/RasterCanvas.h"

namespace vellumo {
namespace {

using test::crlf;

struct StepCase {
    std::int32_t begin, end, N;
    std::vector<std::int32_t> steps; // positions at i = 0, 1, ...
};

TEST(StepPosition, RoundsTiesToEvenAndWrapsIn32Bits) {
    const StepCase cases[] = {
        {10, 15, 10, {10, 10, 11, 12, 12, 12, 13, 14, 14, 14, 15}},
        {20, 15, 10, {20, 20, 19, 18, 18, 18, 17, 16, 16, 16, 15}},
        {11, 12, 10, {11, 11, 11, 11, 11, 11, 12, 12, 12, 12, 12}},
        {2000000000,
         -2000000000,
         10,
         {2000000000, 2029496730, 2058993459, 2088490189, 2117986918, -2147483647 - 1, -2117986918,
          -2088490189, 1806477107, 1835973837, 1865470566}},
        // i * delta wraps as a 32-bit product before the division.
        {0,
         2147483647,
         10,
         {0, 214748365, 0, 214748364, 0, 214748364, -1, 214748364, -1, 214748364, -1}},
    };
    for (const auto& c : cases) {
        const std::int32_t delta = static_cast<std::int32_t>(static_cast<std::uint32_t>(c.end) -
                                                             static_cast<std::uint32_t>(c.begin));
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(c.steps.size()); ++i)
            EXPECT_EQ(stepPosition(c.begin, delta, i, c.N), c.steps[static_cast<std::size_t>(i)])
                << c.begin << " -> " << c.end << " step " << i;
    }
}

// The linear position is worked out in integers: it must be what the
// 32-bit product over N in doubles, rounded half to even, always gave, at
// any size of the values and either sign of N.
TEST(StepPosition, LinearIsTheRoundedQuotientInDoubles) {
    std::mt19937 rng(24);
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX), small(-300, 300);
    const std::int32_t edges[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX - 1, INT32_MAX};
    for (int n = 0; n < 20000; ++n) {
        const bool wide = n % 2 == 0;
        const std::int32_t begin = wide ? any(rng) : small(rng);
        const std::int32_t delta = n % 7 == 0 ? edges[rng() % 7] : (wide ? any(rng) : small(rng));
        std::int32_t N = n % 5 == 0 ? edges[rng() % 7] : small(rng);
        if (N == 0) N = 99;
        const std::int32_t i = wide ? any(rng) : small(rng);
        const std::int32_t want = wrapAdd(
            begin, roundHalfEven(static_cast<double>(wrapMul(i, delta)) / static_cast<double>(N)));
        ASSERT_EQ(stepPosition(begin, delta, i, N), want)
            << begin << " " << delta << " " << i << "/" << N;
    }
}

TEST(FrameNames, AreTheZeroPaddedStep) {
    EXPECT_EQ(frameName(0), "000.bmp");
    EXPECT_EQ(frameName(42), "042.bmp");
    EXPECT_EQ(exportName("cat-dog", 5), "cat-dog005.dat");
}

TEST(LastIndex, IsTheHighestEndMarkerOr99) {
    Table x{};
    EXPECT_EQ(lastIndex(x), 99);
    x[3] = -3;
    x[150] = -3;
    EXPECT_EQ(lastIndex(x), 150);
    x[199] = -3;
    EXPECT_EQ(lastIndex(x), 199);
}

TEST(ClearPreview, WhitensEverythingWhateverThePenWidth) {
    for (int width = 1; width <= 3; ++width) {
        RasterCanvas c(160, 120);
        c.setBrushColor(kBlack);
        c.setPenColor(kBlack);
        c.Rectangle(0, 0, 160, 120);
        c.setPenWidth(width);
        clearPreview(c, 160, 120);
        EXPECT_EQ(std::count(c.pixels().begin(), c.pixels().end(), kWhite), 160 * 120);
        EXPECT_EQ(c.penColor(), kBlack);
        EXPECT_EQ(c.penWidth(), width);
    }
}

// A frame run in a temporary folder.
class FrameRun : public test::TempDirTest {
protected:
    FrameRun() {
        settings.folder = dir.path();
        settings.exportPrefix = "cat-dog";
    }
    // Stores an outline the way "Work" loads it.
    static void store(const std::string& text, Table& X, Table& Y) {
        LineList lines;
        lines.load(text);
        storeOutline(lines, "outline", X, Y);
    }
    void outlines(const std::string& begin, const std::string& end) {
        store(begin, t.BeginX, t.BeginY);
        store(end, t.EndX, t.EndY);
    }
    void run(int penWidth = 1) {
        preview.setPenWidth(penWidth);
        runFrames(t, settings, preview, exportLines);
    }
    test::Bitmap frame(int i) const { return test::decodeBmp(test::readFile(dir / frameName(i))); }
    std::vector<std::string> files() const { return test::listFolder(dir.path()); }

    PointTables t;
    FrameRunSettings settings;
    RasterCanvas preview{160, 120};
    LineList exportLines;
};

int blackCount(const test::Bitmap& b) {
    return static_cast<int>(std::count(b.pixels.begin(), b.pixels.end(), kBlack));
}

// The expected frame: a white raster with the given polylines drawn on it.
test::Bitmap polylines(const std::vector<std::vector<std::pair<int, int>>>& strokes, int width) {
    RasterCanvas c(160, 120);
    c.setPenWidth(width);
    for (const auto& stroke : strokes) {
        c.MoveTo(stroke[0].first, stroke[0].second);
        for (const auto& [x, y] : stroke)
            c.LineTo(x, y);
    }
    return test::decodeBmp(encodeBmp(c));
}

bool samePixels(const test::Bitmap& a, const test::Bitmap& b) {
    return a.pixels == b.pixels;
}

TEST_F(FrameRun, WritesOneFramePerStep) {
    outlines(crlf({"10,10", "-3,-3"}), crlf({"10,10", "-3,-3"}));
    run();
    std::vector<std::string> want;
    for (int i = 0; i <= 10; ++i)
        want.push_back(frameName(i));
    EXPECT_EQ(files(), want);

    settings.frames = 99;
    outlines(crlf({"10,10", "-3,-3"}), crlf({"10,10", "-3,-3"}));
    run();
    EXPECT_EQ(files().size(), 100u);
    EXPECT_EQ(files().back(), "099.bmp");
}

TEST_F(FrameRun, DrawsEachStepOfTheMovingOutline) {
    outlines(crlf({"10,10", "20,10", "-3,-3"}), crlf({"10,20", "40,10", "-3,-3"}));
    run();
    const test::Bitmap step0 = frame(0), step5 = frame(5), step10 = frame(10);
    EXPECT_TRUE(samePixels(step0, polylines({{{10, 10}, {20, 10}}}, 1)));
    EXPECT_EQ(blackCount(step0), 10);

    EXPECT_TRUE(samePixels(step5, polylines({{{10, 15}, {30, 10}}}, 1)));
    EXPECT_EQ(step5.at(10, 15), kBlack);
    EXPECT_EQ(step5.at(30, 10), kWhite) << "the end pixel of a 1-pixel line is not set";
    EXPECT_EQ(blackCount(step5), 20);

    EXPECT_TRUE(samePixels(step10, polylines({{{10, 20}, {40, 10}}}, 1)));
    EXPECT_EQ(step10.at(40, 10), kWhite);
    EXPECT_EQ(blackCount(step10), 30);
}

TEST_F(FrameRun, WidePensAreClearedBetweenSteps) {
    outlines(crlf({"10,10", "20,10", "-1,-1", "100,100", "150,20", "-3,-3"}),
             crlf({"10,90", "60,70", "-1,-1", "20,30", "150,110", "-3,-3"}));
    for (int width = 2; width <= 3; ++width) {
        outlines(crlf({"10,10", "20,10", "-1,-1", "100,100", "150,20", "-3,-3"}),
                 crlf({"10,90", "60,70", "-1,-1", "20,30", "150,110", "-3,-3"}));
        run(width);
        const std::pair<int, int> points[][4] = {
            {{10, 10}, {20, 10}, {100, 100}, {150, 20}},
            {{10, 50}, {40, 40}, {60, 65}, {150, 65}},
            {{10, 90}, {60, 70}, {20, 30}, {150, 110}},
        };
        const int steps[] = {0, 5, 10};
        for (int s = 0; s < 3; ++s) {
            const auto& p = points[s];
            EXPECT_TRUE(
                samePixels(frame(steps[s]), polylines({{p[0], p[1]}, {p[2], p[2], p[3]}}, width)))
                << "width " << width << " step " << steps[s];
        }
    }
}

TEST_F(FrameRun, ExportsTheChosenStepUpToTheEndMarker) {
    outlines(crlf({"10,10", "20,10", "-1,-1", "30,30", "40,40", "-3,-3", "7,7"}),
             crlf({"20,20", "40,30", "-1,-1", "30,40", "50,40", "-3,-3", "9,9"}));
    settings.exportStep = 5;
    run();
    EXPECT_EQ(test::readFile(dir / "cat-dog005.dat"),
              "15,15\r\n30,20\r\n-1,-1\r\n30,35\r\n45,40\r\n-3,-3\r\n");
    EXPECT_EQ(exportLines.count(), 0);
    EXPECT_EQ(files().back(), "cat-dog005.dat");
    EXPECT_EQ(files().size(), 12u);
}

TEST_F(FrameRun, NoExportStepWritesNoOutlineButStillEmptiesTheList) {
    exportLines.load("left,over\r\n");
    outlines(crlf({"10,10", "20,20", "-3,-3"}), crlf({"10,10", "20,20", "-3,-3"}));
    run();
    EXPECT_EQ(exportLines.count(), 0);
    EXPECT_EQ(files().size(), 11u);
}

TEST_F(FrameRun, LeadingPenUpDrawsTheSameAsWithoutIt) {
    test::TempDir other;
    outlines(crlf({"-1,-1", "10,10", "50,30", "60,80", "-3,-3"}),
             crlf({"-1,-1", "30,10", "20,90", "60,10", "-3,-3"}));
    run();
    settings.folder = other.path();
    outlines(crlf({"10,10", "50,30", "60,80", "-3,-3"}),
             crlf({"30,10", "20,90", "60,10", "-3,-3"}));
    run();
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(test::readFile(dir / frameName(i)), test::readFile(other / frameName(i))) << i;
}

TEST_F(FrameRun, OnlyThePenUpMarkerSeparatesStrokes) {
    const struct {
        const char* marker;
        bool joined;
    } cases[] = {{"-2,0", true}, {"-7,-7", true}, {"-1,-1", false}, {"-1,50", false}};
    for (const auto& c : cases) {
        const std::string text = crlf({"10,10", "30,10", c.marker, "30,30", "50,30", "-3,-3"});
        outlines(text, text);
        run();
        const test::Bitmap f = frame(0);
        EXPECT_EQ(f.at(30, 20) == kBlack, c.joined) << c.marker;
        EXPECT_EQ(f.at(40, 30), kBlack) << c.marker;
    }
}

TEST_F(FrameRun, WithoutEndMarkerEntriesUpTo99AreDrawnAndExported) {
    // Tables as at program start: zero beyond the five points.
    outlines(crlf({"40,40", "50,40", "50,50", "40,50", "40,41"}),
             crlf({"40,40", "50,40", "50,50", "40,50", "40,41"}));
    settings.exportStep = 3;
    run();
    EXPECT_TRUE(samePixels(
        frame(0), polylines({{{40, 40}, {50, 40}, {50, 50}, {40, 50}, {40, 41}, {0, 0}}}, 1)));
    const std::string exported = test::readFile(dir / "cat-dog003.dat");
    LineList lines;
    lines.load(exported);
    EXPECT_EQ(lines.count(), 100);
    EXPECT_EQ(lines.line(4), "40,41");
    EXPECT_EQ(lines.line(99), "0,0");
}

TEST_F(FrameRun, StaleEndMarkerWidensTheDeltasButNotTheDrawing) {
    t.BeginX[150] = -3; // left by an earlier, longer outline
    t.BeginX[100] = 5, t.EndX[100] = 8;
    t.BeginX[151] = 5, t.EndX[151] = 8;
    outlines(crlf({"10,10", "20,20", "30,10", "-3,-3"}),
             crlf({"10,10", "20,20", "30,10", "-3,-3"}));
    settings.exportStep = 2;
    run();
    EXPECT_EQ(t.EndX[100], 3) << "deltas run up to the last end marker";
    EXPECT_EQ(t.EndX[151], 8);
    EXPECT_EQ(t.EndX[1], 0);
    EXPECT_EQ(test::readFile(dir / "cat-dog002.dat"), crlf({"10,10", "20,20", "30,10", "-3,-3"}));
    EXPECT_TRUE(samePixels(frame(7), polylines({{{10, 10}, {20, 20}, {30, 10}}}, 1)));
}

TEST_F(FrameRun, RunningTwiceWritesIdenticalFiles) {
    const std::string begin = crlf({"10,10", "80,20", "-1,-1", "5,100", "150,60", "-3,-3"});
    const std::string end = crlf({"150,110", "20,20", "-1,-1", "90,5", "30,60", "-3,-3"});
    settings.exportStep = 4;
    outlines(begin, end);
    run(3);
    std::vector<std::string> first;
    for (const auto& name : files())
        first.push_back(test::readFile(dir / name));
    outlines(begin, end);
    run(3);
    std::vector<std::string> second;
    for (const auto& name : files())
        second.push_back(test::readFile(dir / name));
    EXPECT_EQ(files().size(), 12u);
    EXPECT_EQ(first, second);
}

TEST_F(FrameRun, UnwritableFrameEndsTheRunThere) {
    std::filesystem::create_directory(dir / "003.bmp");
    outlines(crlf({"10,10", "20,20", "-3,-3"}), crlf({"30,30", "40,40", "-3,-3"}));
    settings.exportStep = 2;
    try {
        run();
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.file(), (dir / "003.bmp").string());
    }
    // The run is one commit: the frames before the failing one were
    // written beside their names only, and are gone with it.
    EXPECT_EQ(files(), (std::vector<std::string>{"003.bmp"}));
    EXPECT_EQ(exportLines.text(), crlf({"14,14", "24,24", "-3,-3"}));
}

// The export fails after every frame was drawn: no frame is replaced.
TEST_F(FrameRun, UnwritableExportReplacesNoFrame) {
    outlines(crlf({"10,10", "20,20", "-3,-3"}), crlf({"30,30", "40,40", "-3,-3"}));
    settings.exportStep = 2;
    settings.exportPrefix = "no-such-folder/cat";
    EXPECT_THROW(run(), FileError);
    EXPECT_EQ(files(), std::vector<std::string>{});
    EXPECT_EQ(exportLines.count(), 3);
}

// An outline reads x = -1 as a pen-up, -3 as the end and any other x below
// 0 as an entry that neither draws nor splits. With a turning motion or a
// timing that is not linear, a step that takes a point of both keys there is
// not exported: nothing of the run is written, nor is the preview drawn;
// without the export the frames are written as ever, the point clipped.
TEST_F(FrameRun, AnExportThatWouldReadBackAsSomethingElseWritesNothing) {
    // Spacing below 0 at step 1: 5 + R(60 x -0.1) = -1, 5 + R(60 x -0.13) = -3.
    const std::string b = crlf({"5,50", "60,50", "-3,-3"});
    const std::string e = crlf({"65,50", "70,50", "-3,-3"});
    const std::string spacing = ",0.1,0.2,0.3,0.4,0.5,0.6,0.7,0.8)";
    const Timing tenth = timingFromName("spacing(-0.1" + spacing).value();
    const Timing more = timingFromName("spacing(-0.13" + spacing).value();
    struct Case {
        const char* what;
        std::string begin, end;
        Timing timing;
        Motion motion;
        std::int32_t k;
        std::string message; // empty: exported
    };
    const std::vector<Case> cases{
        {"spacing to -1", b, e, tenth, Motion::Linear, 1,
         "Step 1 of 10 cannot be exported: its line 1 would hold x = -1, which an outline reads "
         "as the pen-up marker, not as a point; nothing is written."},
        {"spacing to -3", b, e, more, Motion::Linear, 1,
         "Step 1 of 10 cannot be exported: its line 1 would hold x = -3, which an outline reads "
         "as the end marker, not as a point; nothing is written."},
        // A 40 x 20 rectangle at the left edge turned half round about its
        // centre (20, 40): a fifth of the way, turned 36°, a corner stands
        // at 20 - 22.36 cos(26.57° - 36°) = -2.06.
        {"a rectangle turned at the edge",
         crlf({"0,30", "40,30", "40,50", "0,50", "0,30", "-3,-3"}),
         crlf({"40,50", "0,50", "0,30", "40,30", "40,50", "-3,-3"}), Timing::Linear, Motion::Rigid,
         2,
         "Step 2 of 10 cannot be exported: its line 4 would hold x = -2, which an outline reads "
         "as an entry that neither draws nor splits, not as a point; nothing is written."},
        // A point whose end is a marker: the keys disagree on it, and it is
        // written where linear puts it, 1 + R(-4 x 0.49) = -1.
        {"a point whose end is a marker", crlf({"10,10", "1,50", "-3,-3"}),
         crlf({"10,10", "-3,-3", "-3,-3"}), Timing::EaseIn, Motion::Linear, 7, ""},
    };
    for (const Case& c : cases) {
        settings.timing = c.timing;
        settings.motion = c.motion;
        settings.exportStep = c.k;
        t = PointTables{};
        outlines(c.begin, c.end);
        if (c.message.empty()) {
            run();
            EXPECT_EQ(test::readFile(dir / exportName("cat-dog", c.k)),
                      crlf({"10,10", "-1,24", "-3,-3"}))
                << c.what;
            for (const std::string& name : files())
                std::filesystem::remove(dir / name);
            continue;
        }
        preview.setBrushColor(kBlack);
        preview.Rectangle(0, 0, 160, 120);
        try {
            run();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), c.message) << c.what;
        }
        EXPECT_EQ(files(), std::vector<std::string>{}) << c.what;
        EXPECT_EQ(preview.pixel(80, 60), kBlack) << c.what;
        // The step command's way: the in-between drawn alone, gathered.
        LineList lines;
        EXPECT_THROW(drawAt(t, lastIndex(t.BeginX), Share{c.k, 10}, settings, preview, &lines),
                     Error)
            << c.what;

        settings.exportStep = 0;
        t = PointTables{};
        outlines(c.begin, c.end);
        run();
        EXPECT_EQ(files().size(), 11u) << c.what;
        for (const std::string& name : files())
            std::filesystem::remove(dir / name);
    }
}

TEST_F(FrameRun, AStrokeThatShrinksToAPointLeavesADotOfThePenSize) {
    // Both points of the stroke meet at (15,10) in the last step; a lone
    // point after a pen-up is a segment of no length from the start.
    const struct { int width, dot; } cases[] = {{1, 0}, {2, 4}, {3, 9}};
    for (const auto& c : cases) {
        outlines(crlf({"10,10", "20,10", "-1,-1", "80,80", "-3,-3"}),
                 crlf({"15,10", "15,10", "-1,-1", "80,80", "-3,-3"}));
        run(c.width);
        const test::Bitmap last = frame(10);
        EXPECT_EQ(blackCount(last), 2 * c.dot) << "width " << c.width;
        EXPECT_EQ(last.at(15, 10) == kBlack, c.width > 1);
        EXPECT_EQ(last.at(80, 80) == kBlack, c.width > 1);
        EXPECT_EQ(last.at(14, 9) == kBlack, c.width == 3);
    }
}

TEST_F(FrameRun, HugeCoordinatesRenderWithinTheRaster) {
    // Two strokes that stand still across the raster, and one whose x wraps
    // on its way from 2e9 to -2e9 (the 32-bit step product).
    const std::string begin = crlf({"0,0", "2000000000,2000000000", "-1,-1", "2000000000,5", "0,7",
                                    "-1,-1", "2000000000,100", "2000000000,100", "-3,-3"});
    const std::string end = crlf({"0,0", "2000000000,2000000000", "-1,-1", "2000000000,5", "0,7",
                                  "-1,-1", "-2000000000,100", "2000000000,100", "-3,-3"});
    settings.exportStep = 5;
    for (int width = 1; width <= 3; ++width) {
        outlines(begin, end);
        run(width);
        const std::vector<std::pair<int, int>> diagonal = {{0, 0}, {2000000000, 2000000000}};
        const std::vector<std::pair<int, int>> across = {{2000000000, 5}, {0, 7}};
        EXPECT_TRUE(samePixels(frame(0), polylines({diagonal, across}, width)));
        EXPECT_TRUE(samePixels(
            frame(5),
            polylines({diagonal, across, {{-2147483647 - 1, 100}, {2000000000, 100}}}, width)));
        EXPECT_EQ(frame(5).at(80, 100), kBlack);
        EXPECT_EQ(frame(0).at(80, 7), kBlack);
    }
    EXPECT_EQ(test::readFile(dir / "cat-dog005.dat"),
              crlf({"0,0", "2000000000,2000000000", "-1,-1", "2000000000,5", "0,7", "-1,-1",
                    "-2147483648,100", "2000000000,100", "-3,-3"}));
}

TEST(ExportPrefix, IsBothNamesCutAtTheirFirstDot) {
    EXPECT_EQ(exportPrefix("cat.dat", "dog.dat"), "cat-dog");
    EXPECT_EQ(exportPrefix("cat", "dog.dat"), "-dog");
    EXPECT_EQ(exportPrefix("a.b.dat", "x.y"), "a-x");
    EXPECT_EQ(exportPrefix("", ""), "-");
}

TEST(HeightForWidth, IsThreeQuartersRoundedHalfToEven) {
    EXPECT_EQ(heightForWidth(160), 120);
    EXPECT_EQ(heightForWidth(1), 1);   // 0.75
    EXPECT_EQ(heightForWidth(2), 2);   // 1.5
    EXPECT_EQ(heightForWidth(6), 4);   // 4.5
    EXPECT_EQ(heightForWidth(10), 8);  // 7.5
    EXPECT_EQ(heightForWidth(-2), -2); // -1.5
    // The product is a 32-bit one: 3 x 2^30 wraps to -2^30.
    EXPECT_EQ(heightForWidth(1 << 30), -(1 << 28));
}

TEST(DrawAt, AtAStepsShareDrawsAndGathersThatStep) {
    PointTables t;
    const std::vector<std::pair<int, int>> begin{{10, 10}, {20, 10}, {-1, -1},
                                                 {50, 50}, {60, 60}, {-3, -3}};
    const std::vector<std::pair<int, int>> end{{10, 20}, {40, 10}, {-1, -1},
                                               {70, 50}, {80, 80}, {-3, -3}};
    for (std::size_t j = 0; j < begin.size(); ++j) {
        std::tie(t.BeginX[j], t.BeginY[j]) = begin[j];
        std::tie(t.EndX[j], t.EndY[j]) = end[j];
    }
    const int last = toDeltas(t);
    FrameRunSettings settings; // N = 10
    for (Timing timing : {Timing::Linear, Timing::EaseIn, Timing::EaseOut, Timing::EaseInOut}) {
        settings.timing = timing;
        // Steps whose positions fall on no tie give the same either way.
        for (std::int32_t i : {0, 2, 4, 8, 10}) {
            RasterCanvas byStep(160, 120), byShare(160, 120);
            byStep.setPenWidth(2);
            byShare.setPenWidth(2);
            LineList stepLines, shareLines;
            drawStep(t, last, i, settings, byStep, &stepLines);
            drawAt(t, last, i / 10.0, settings, byShare, &shareLines);
            EXPECT_EQ(byShare.pixels(), byStep.pixels()) << timingName(timing) << " " << i;
            EXPECT_EQ(shareLines.text(), stepLines.text()) << timingName(timing) << " " << i;
        }
        // As an exact share, every step gives the same, ties included.
        for (std::int32_t i = 0; i <= 10; ++i) {
            RasterCanvas byStep(160, 120), byShare(160, 120);
            LineList stepLines, shareLines;
            drawStep(t, last, i, settings, byStep, &stepLines);
            drawAt(t, last, Share{i * 10, 100}, settings, byShare, &shareLines);
            EXPECT_EQ(byShare.pixels(), byStep.pixels()) << timingName(timing) << " " << i;
            EXPECT_EQ(shareLines.text(), stepLines.text()) << timingName(timing) << " " << i;
        }
    }
    // Halfway, linear: 10 + R(5) = 15, 20 + R(10) = 30, markers kept.
    settings.timing = Timing::Linear;
    RasterCanvas canvas(160, 120);
    LineList lines;
    drawAt(t, last, 0.5, settings, canvas, &lines);
    EXPECT_EQ(lines.text(), crlf({"10,15", "30,10", "-1,-1", "60,50", "70,70", "-3,-3"}));
}

} // namespace
} // namespace vellumo

namespace vellumo {
namespace {

// Random strokes with pen-ups, so that every step differs from the last.
PointTables randomTables(unsigned seed) {
    std::mt19937 rng(seed);
    PointTables t;
    for (Table* X : {&t.BeginX, &t.EndX})
        for (int i = 0; i < 60; ++i)
            (*X)[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(rng() % 170) - 5;
    for (Table* Y : {&t.BeginY, &t.EndY})
        for (int i = 0; i < 60; ++i)
            (*Y)[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(rng() % 130) - 5;
    t.BeginX[20] = t.EndX[20] = kPenUpX;
    t.BeginX[60] = t.EndX[60] = kEndX;
    t.BeginY[60] = t.EndY[60] = -3;
    return t;
}

// Whatever the count and the pen, the sink sees every step in order as
// drawStep alone draws it, and the preview is left holding the last step.
TEST(FrameRunOrder, EveryStepReachesTheSinkInOrderAndThePreviewEndsOnTheLast) {
    for (const std::int32_t N : {10, 11, 2, 3}) {
        for (int pen = 1; pen <= 3; ++pen) {
            const PointTables tables = randomTables(static_cast<unsigned>(N * 10 + pen));
            FrameRunSettings settings;
            settings.frames = N;
            PointTables deltas = tables;
            const int last = toDeltas(deltas);
            RasterCanvas preview(160, 120);
            preview.setPenWidth(pen);
            LineList exportLines;
            std::vector<std::int32_t> steps;
            PointTables t = tables;
            runFrames(t, settings, preview, exportLines,
                      [&](std::int32_t step, const RasterCanvas& canvas) {
                          RasterCanvas alone(160, 120);
                          alone.setPenWidth(pen);
                          drawStep(deltas, last, step, settings, alone);
                          EXPECT_EQ(canvas.pixels(), alone.pixels())
                              << "N " << N << " pen " << pen << " step " << step;
                          steps.push_back(step);
                      });
            std::vector<std::int32_t> want(static_cast<std::size_t>(N) + 1);
            std::iota(want.begin(), want.end(), 0);
            EXPECT_EQ(steps, want) << "N " << N;
            RasterCanvas lastStep(160, 120);
            lastStep.setPenWidth(pen);
            drawStep(deltas, last, N, settings, lastStep);
            EXPECT_EQ(preview.pixels(), lastStep.pixels()) << "N " << N << " pen " << pen;
            EXPECT_EQ(preview.penWidth(), pen);
        }
    }
}

// A sink that fails ends the run with its error at once.
TEST(FrameRunOrder, ASinkThatFailsEndsTheRunWithItsError) {
    for (const std::int32_t failAt : {0, 1, 5, 10}) {
        PointTables t = randomTables(3);
        FrameRunSettings settings;
        settings.frames = 10;
        RasterCanvas preview(160, 120);
        LineList exportLines;
        int calls = 0;
        EXPECT_THROW(runFrames(t, settings, preview, exportLines,
                               [&](std::int32_t step, const RasterCanvas&) {
                                   ++calls;
                                   if (step == failAt)
                                       throw FileError("x.bmp", "cannot be written.");
                               }),
                     FileError);
        EXPECT_EQ(calls, failAt + 1);
    }
}

} // namespace
} // namespace vellumo

namespace vellumo {
namespace {

RasterCanvas canvasOfStep(std::int32_t step) {
    RasterCanvas c(7, 5);
    c.setPenColor(static_cast<Color>(step));
    c.MoveTo(0, step % 5);
    c.LineTo(7, step % 5);
    return c;
}

// A step handed to a queue: its number and its own copy of the canvas.
struct QueuedStep {
    std::int32_t step = 0;
    RasterCanvas canvas;
};

void pushStep(StepQueue<QueuedStep>& queue, std::int32_t step, const RasterCanvas& canvas) {
    QueuedStep s = queue.spare();
    s.step = step;
    s.canvas = canvas;
    queue.push(std::move(s), canvas.pixels().size() * sizeof(Color));
}

// The work on its own thread takes every step in order, each with the
// pixels it was handed, though the canvas is drawn over at once and spares
// are filled again.
TEST(StepQueueTest, TakesEveryStepInOrderWithItsOwnPixels) {
    std::vector<std::pair<std::int32_t, std::vector<Color>>> taken;
    StepQueue<QueuedStep> queue(
        [&](QueuedStep& s) { taken.emplace_back(s.step, s.canvas.pixels()); }, 400);
    RasterCanvas canvas;
    for (std::int32_t i = 0; i < 40; ++i) {
        canvas = canvasOfStep(i);
        pushStep(queue, i, canvas);
    }
    queue.finish();
    ASSERT_EQ(taken.size(), 40u);
    for (std::int32_t i = 0; i < 40; ++i) {
        EXPECT_EQ(taken[static_cast<std::size_t>(i)].first, i);
        EXPECT_EQ(taken[static_cast<std::size_t>(i)].second, canvasOfStep(i).pixels()) << i;
    }
}

// What the work throws comes out of finish(); steps handed after it are
// dropped without waiting, and a thread left with steps stops when dropped.
TEST(StepQueueTest, AFailureComesOutOfFinishAndNothingHangs) {
    int calls = 0;
    {
        StepQueue<QueuedStep> queue([&](QueuedStep& s) {
            ++calls;
            if (s.step == 3) throw Error("the work failed");
        });
        for (std::int32_t i = 0; i < 20; ++i)
            pushStep(queue, i, canvasOfStep(i));
        EXPECT_THROW(queue.finish(), Error);
    }
    EXPECT_EQ(calls, 4);
    // Dropped with steps still waiting.
    StepQueue<QueuedStep> slow(
        [](QueuedStep&) { std::this_thread::sleep_for(std::chrono::milliseconds(5)); });
    for (std::int32_t i = 0; i < 5; ++i)
        pushStep(slow, i, canvasOfStep(i));
}

// Once finished, the queue may let its thread go without waiting for it:
// the thread ends by itself, the queue is dropped at once, and nothing can
// be handed over any more. Ending before the work is done is refused.
TEST(StepQueueTest, EndedAfterFinishItsThreadGoesByItself) {
    std::atomic<pid_t> worker{0};
    StepQueue<QueuedStep> queue([&](QueuedStep&) { worker = ::gettid(); });
    for (std::int32_t i = 0; i < 5; ++i)
        pushStep(queue, i, canvasOfStep(i));
    queue.finish();
    queue.end();
    EXPECT_THROW(pushStep(queue, 5, canvasOfStep(5)), std::logic_error);
    if (severalProcessors()) {
        ASSERT_NE(worker.load(), ::gettid());
        const std::filesystem::path task = "/proc/self/task/" + std::to_string(worker.load());
        for (int i = 0; i < 2000 && std::filesystem::exists(task); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(std::filesystem::exists(task)) << "the working thread is still there";
    }

    StepQueue<QueuedStep> slow(
        [](QueuedStep&) { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
    pushStep(slow, 0, canvasOfStep(0));
    if (severalProcessors()) {
        EXPECT_THROW(slow.end(), std::logic_error);
    }
}

cpu_set_t processorsOfThisThread() {
    cpu_set_t set;
    CPU_ZERO(&set);
    ::sched_getaffinity(0, sizeof set, &set);
    return set;
}

// The work's thread starts off its maker's processor; from the first step
// handed over until the work is finished, it and the thread that hands it
// steps are kept on processors of their own, so the two run side by side
// and neither is moved onto the other's; then that thread may go anywhere
// it could before. Where the work runs is the scheduler's to say; where it
// may run is the queue's. (On one processor the work is done in place:
// OnOneProcessorWorksInPlaceAlike.)
TEST(StepQueueTest, TheWorkAndItsMakerRunOnProcessorsOfTheirOwn) {
    if (!severalProcessors()) GTEST_SKIP() << "one processor";
    const cpu_set_t before = processorsOfThisThread();
    for (int round = 0; round < 3; ++round) {
        std::vector<int> cpus;
        std::vector<cpu_set_t> allowed;
        StepQueue<QueuedStep> queue([&](QueuedStep&) {
            allowed.push_back(processorsOfThisThread());
            cpus.push_back(::sched_getcpu());
        });
        for (std::int32_t i = 0; i < 5; ++i) {
            pushStep(queue, i, canvasOfStep(i));
            const cpu_set_t maker = processorsOfThisThread();
            ASSERT_EQ(CPU_COUNT(&maker), 1) << "round " << round;
        }
        const cpu_set_t maker = processorsOfThisThread();
        int makerAt = 0;
        while (!CPU_ISSET(makerAt, &maker))
            ++makerAt;
        queue.finish();
        ASSERT_EQ(cpus.size(), 5u);
        for (std::size_t i = 0; i < cpus.size(); ++i) {
            EXPECT_FALSE(CPU_ISSET(makerAt, &allowed[i])) << "round " << round;
            EXPECT_NE(cpus[i], makerAt) << "round " << round;
        }
        const cpu_set_t after = processorsOfThisThread();
        EXPECT_TRUE(CPU_EQUAL(&after, &before)) << "round " << round;
    }
    // Dropped before it finished, the queue gives the processors back too.
    {
        StepQueue<QueuedStep> queue([](QueuedStep&) {});
        pushStep(queue, 0, canvasOfStep(0));
    }
    const cpu_set_t after = processorsOfThisThread();
    EXPECT_TRUE(CPU_EQUAL(&after, &before));
}

// Spares are made on the working thread before the first step comes, and
// handed out before new ones.
TEST(StepQueueTest, SparesAreMadeAheadOnTheWorkingThread) {
    if (!severalProcessors()) GTEST_SKIP() << "one processor";
    std::atomic<int> made{0};
    std::thread::id madeOn;
    StepQueue<QueuedStep> queue([](QueuedStep&) {}, 400,
                                [&](QueuedStep& s) {
                                    madeOn = std::this_thread::get_id();
                                    s.step = -7;
                                    s.canvas = RasterCanvas(7, 5);
                                    ++made;
                                    return s.canvas.pixels().size() * sizeof(Color);
                                },
                                2);
    for (int i = 0; i < 2000 && made < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(made, 2);
    EXPECT_NE(madeOn, std::this_thread::get_id());
    EXPECT_EQ(queue.spare().step, -7);
    EXPECT_EQ(queue.spare().step, -7);
    EXPECT_EQ(queue.spare().step, 0) << "a new one once they are out";
    // The spares made ahead are filled and taken like any other.
    pushStep(queue, 1, canvasOfStep(1));
    queue.finish();
    EXPECT_EQ(made, 2);
}

} // namespace
} // namespace vellumo

namespace vellumo {
namespace {

// While it lives, this thread may run on one processor only: a run started
// meanwhile works in one thread, as on a machine of one processor.
class OneProcessor {
public:
    OneProcessor() {
        CPU_ZERO(&saved_);
        ::sched_getaffinity(0, sizeof saved_, &saved_);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &saved_)) {
                CPU_SET(c, &one);
                break;
            }
        ::sched_setaffinity(0, sizeof one, &one);
        EXPECT_FALSE(severalProcessors());
    }
    ~OneProcessor() { ::sched_setaffinity(0, sizeof saved_, &saved_); }
    OneProcessor(const OneProcessor&) = delete;
    OneProcessor& operator=(const OneProcessor&) = delete;

private:
    cpu_set_t saved_;
};

// A run of N = 10 over random strokes into a folder, staged in a commit.
struct PipeRun {
    PointTables tables = randomTables(7);
    FrameRunSettings settings;
    int pen = 1;

    PipeRun(const std::filesystem::path& folder, int penWidth, const FrameLook& look = {},
            std::int32_t k = 0) {
        settings.frames = 10;
        settings.folder = folder;
        settings.exportStep = k;
        settings.exportPrefix = "cat-dog";
        settings.look = look;
        pen = penWidth;
    }
    // Step i drawn by itself, gathered into `lines` when given.
    RasterCanvas alone(std::int32_t i, LineList* lines = nullptr) const {
        PointTables deltas = tables;
        const int last = toDeltas(deltas);
        RasterCanvas c(160, 120);
        c.setPenWidth(pen);
        c.setRecording(needsStrokes(settings.look));
        drawStep(deltas, last, i, settings, c, lines);
        return c;
    }
    // The run, committed when it does not fail.
    void run(RasterCanvas& preview, LineList& exportLines, const FrameSink& also = {}) const {
        PointTables t = tables;
        preview.setPenWidth(pen);
        Commit commit({}, runTargets(settings));
        runFrames(t, settings, preview, exportLines, commit, also);
        commit.commit();
    }
};

// Drawing ahead while the files are written changes no byte: every frame in
// every look, the export and the GIF are what each step drawn and encoded by
// itself gives, with a second processor or without, and the preview ends on
// the last step.
TEST(PipelinedRun, WritesTheBytesOfEachStepDrawnAlone) {
    const struct {
        const char* what;
        FrameLook look;
        int pen;
        std::int32_t k;
        bool withGif;
    } cases[] = {
        {"bmp", {}, 1, 0, false},
        {"bmp", {}, 3, 4, true},
        {"png", {FrameFormat::Png, 1, false}, 1, 4, false},
        {"png", {FrameFormat::Png, 1, false}, 3, 0, true},
        {"smooth png x2", {FrameFormat::Png, 2, true}, 3, 4, true},
        {"svg", {FrameFormat::Svg, 1, false}, 1, 4, false},
    };
    int round = 0;
    for (const bool one : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " pen " + std::to_string(c.pen) + " k " +
                         std::to_string(c.k) + (c.withGif ? " gif" : "") +
                         (one ? " one processor" : ""));
            std::optional<OneProcessor> pinned;
            if (one) pinned.emplace();
            test::TempDir dir;
            const PipeRun r(dir.path() / std::to_string(round++), c.pen, c.look, c.k);
            std::filesystem::create_directory(r.settings.folder);

            RunGif gif(PlayMode::Loop, 10, GifRate{12}, c.look);
            RunGif gifAlone(PlayMode::Loop, 10, GifRate{12}, c.look);
            RasterCanvas preview(160, 120);
            LineList exportLines;
            r.run(preview, exportLines,
                  c.withGif ? FrameSink([&](std::int32_t step, const RasterCanvas& canvas) {
                      gif.addStep(step, canvas);
                  })
                            : FrameSink());

            LineList lines;
            std::vector<std::string> names;
            for (std::int32_t i = 0; i <= 10; ++i) {
                const RasterCanvas drawn = r.alone(i, i == c.k ? &lines : nullptr);
                const std::string name = frameName(i, c.look.format);
                names.push_back(name);
                EXPECT_EQ(test::readFile(r.settings.folder / name), encodeFrame(drawn, c.look))
                    << name;
                if (c.withGif) gifAlone.addStep(i, drawn);
                if (i == 10) {
                    EXPECT_EQ(preview.pixels(), drawn.pixels());
                }
            }
            if (c.k > 0) {
                names.push_back(exportName("cat-dog", c.k));
                EXPECT_EQ(test::readFile(r.settings.folder / names.back()), lines.text());
            }
            std::sort(names.begin(), names.end());
            EXPECT_EQ(test::listFolder(r.settings.folder), names);
            EXPECT_EQ(exportLines.count(), 0);
            if (c.withGif) {
                EXPECT_EQ(gif.finish(), gifAlone.finish());
            }
        }
}

// A failure part-way ends the run as one step at a time ends it: the first
// failure in step order is thrown (a frame that cannot be staged before a
// sink that fails at a later step, and the other way round), with the same
// message with a second processor or without; nothing is committed, no
// temporary is left, and the preview and the export lines hold what the
// failing step left in them. Frames encoded on the second thread (smooth
// PNG) fail alike.
TEST(PipelinedRun, AFailurePartWayCommitsNothingAndIsTheFirstInStepOrder) {
    const struct {
        std::int32_t blocked;   // a folder where this step's frame goes, or -1
        std::int32_t sinkFails; // the step at which `also` throws, or -1
        std::int32_t k;
        std::int32_t failsAt; // the step whose failure is thrown
    } cases[] = {
        {3, -1, 5, 3}, {3, -1, 2, 3}, {0, -1, 4, 0}, {10, -1, 4, 10},
        {2, 6, 4, 2},  {6, 2, 4, 2},  {5, 5, 4, 5},  {-1, 7, 8, 7},
    };
    const FrameLook looks[] = {{}, {FrameFormat::Png, 2, true}};
    for (const FrameLook& look : looks)
        for (const auto& c : cases) {
            std::string said[2];
            test::TempDir dir;
            const std::string blockedName = frameName(c.blocked, look.format);
            for (const bool one : {false, true}) {
                SCOPED_TRACE("blocked " + std::to_string(c.blocked) + " sink fails " +
                             std::to_string(c.sinkFails) + " k " + std::to_string(c.k) +
                             (look.smooth ? " smooth png" : " bmp") +
                             (one ? " one processor" : ""));
                std::optional<OneProcessor> pinned;
                if (one) pinned.emplace();
                const PipeRun r(dir.path() / "out", 3, look, c.k);
                std::filesystem::remove_all(r.settings.folder);
                std::filesystem::create_directory(r.settings.folder);
                std::vector<std::string> before;
                if (c.blocked >= 0) {
                    std::filesystem::create_directory(r.settings.folder / blockedName);
                    before.push_back(blockedName);
                }
                RasterCanvas preview(160, 120);
                LineList exportLines;
                try {
                    r.run(preview, exportLines, [&](std::int32_t step, const RasterCanvas&) {
                        if (step == c.sinkFails)
                            throw Error("the sink failed at " + std::to_string(step));
                    });
                    ADD_FAILURE() << "no error";
                } catch (const FileError& e) {
                    EXPECT_EQ(c.failsAt, c.blocked);
                    EXPECT_EQ(e.file(), (r.settings.folder / blockedName).string());
                    said[one] = std::string("file: ") + e.what();
                } catch (const Error& e) {
                    EXPECT_EQ(e.what(), "the sink failed at " + std::to_string(c.failsAt));
                    said[one] = std::string("sink: ") + e.what();
                }
                EXPECT_EQ(test::listFolder(r.settings.folder), before);
                EXPECT_EQ(preview.pixels(), r.alone(c.failsAt).pixels());
                LineList lines;
                if (c.k <= c.failsAt) r.alone(c.k, &lines);
                EXPECT_EQ(exportLines.text(), lines.text());
            }
            EXPECT_EQ(said[0], said[1]);
        }
}

// The queue in place on one processor: every step in order, done as it is
// pushed, and a failure kept for finish().
TEST(StepQueueTest, OnOneProcessorWorksInPlaceAlike) {
    const OneProcessor pinned;
    std::vector<std::int32_t> taken;
    int made = 0;
    StepQueue<QueuedStep> queue(
        [&](QueuedStep& s) {
            EXPECT_EQ(s.canvas.pixels(), canvasOfStep(s.step).pixels());
            taken.push_back(s.step);
            if (s.step == 7) throw Error("the work failed");
        },
        StepQueue<QueuedStep>::kDefaultBudget,
        [&](QueuedStep&) {
            ++made;
            return std::size_t{0};
        },
        2);
    EXPECT_EQ(made, 0) << "nothing is made ahead where the work is done in place";
    for (std::int32_t i = 0; i < 5; ++i) {
        pushStep(queue, i, canvasOfStep(i));
        EXPECT_EQ(taken.size(), static_cast<std::size_t>(i) + 1) << "taken in place";
    }
    EXPECT_NO_THROW(queue.finish());
    for (std::int32_t i = 5; i < 12; ++i)
        pushStep(queue, i, canvasOfStep(i));
    EXPECT_THROW(queue.finish(), Error);
    EXPECT_EQ(taken, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
}

} // namespace
} // namespace vellumo
