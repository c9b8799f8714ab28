#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "frames/FrameRun.h"
#include "frames/Preview.h"
#include "outline/Entry.h"
#include "outline/PointTables.h"
#include "raster/RasterCanvas.h"

namespace vellumo {
namespace {

constexpr int W = 160, H = 120;

// A stroke moving 30 pixels to the right over 10 steps, a pen-up, then a
// point that stays where it is, and the end marker.
PointTables movingStroke() {
    PointTables t;
    const std::pair<std::int32_t, std::int32_t> begin[] = {
        {10, 10}, {10, 40}, {-1, -1}, {100, 100}, {-3, -3}};
    const std::pair<std::int32_t, std::int32_t> end[] = {
        {40, 10}, {40, 40}, {-1, -1}, {100, 100}, {-3, -3}};
    for (std::size_t j = 0; j < 5; ++j) {
        t.BeginX[j] = begin[j].first;
        t.BeginY[j] = begin[j].second;
        t.EndX[j] = end[j].first;
        t.EndY[j] = end[j].second;
    }
    return t;
}

struct LoadedRun {
    PointTables deltas = movingStroke();
    int last = toDeltas(deltas);
    FrameRunSettings settings;
    PreviewRenderer renderer;

    explicit LoadedRun(Timing timing = Timing::Linear, int penWidth = 1) {
        settings.frames = 10;
        settings.timing = timing;
        renderer.setRun(deltas, last, settings, penWidth);
    }
    // The frame run's own drawing of step i.
    RasterCanvas frame(std::int32_t i, int penWidth = 1) const {
        RasterCanvas c(W, H);
        c.setPenWidth(penWidth);
        drawStep(deltas, last, i, settings, c);
        return c;
    }
};

Color at(const std::vector<Color>& px, int x, int y, int s = 3) {
    return px[static_cast<std::size_t>(y) * static_cast<std::size_t>(W * s) +
              static_cast<std::size_t>(x)];
}

// Every 3 x 3 block of the enlarged picture is one colour; returns it per
// frame pixel.
std::vector<Color> reduce(const std::vector<Color>& big) {
    std::vector<Color> small(static_cast<std::size_t>(W * H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Color c = at(big, 3 * x, 3 * y);
            for (int dy = 0; dy < 3; ++dy)
                for (int dx = 0; dx < 3; ++dx)
                    EXPECT_EQ(at(big, 3 * x + dx, 3 * y + dy), c) << x << "," << y;
            small[static_cast<std::size_t>(y * W + x)] = c;
        }
    return small;
}

TEST(PreviewRender, PlainStepIsTheFrameRunsPixelsEnlarged) {
    for (int pen : {1, 3}) {
        LoadedRun run(Timing::Linear, pen);
        std::vector<Color> out;
        for (std::int32_t i : {0, 1, 5, 10}) {
            run.renderer.render(i, PreviewLook{}, {}, out);
            ASSERT_EQ(out.size(), static_cast<std::size_t>(W * 3 * H * 3));
            EXPECT_EQ(reduce(out), run.frame(i, pen).pixels()) << "step " << i << " pen " << pen;
        }
    }
}

TEST(PreviewRender, OnionTintsExactlyTheNeighboursPixelsUnderTheStep) {
    LoadedRun run;
    PreviewLook look;
    look.before = 2;
    look.after = 1;
    std::vector<Color> out;
    const std::int32_t i = 5;
    run.renderer.render(i, look, {}, out);
    const auto small = reduce(out);

    // Steps 2 and 7 lie beyond the reach and must leave no trace.
    const RasterCanvas own = run.frame(i), d1 = run.frame(4), d2 = run.frame(3),
                       after = run.frame(6);
    int tinted = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Color want = kWhite;
            if (own.pixel(x, y) == kBlack)
                want = kBlack;
            else if (d1.pixel(x, y) == kBlack)
                want = onionColor(true, 1);
            else if (after.pixel(x, y) == kBlack)
                want = onionColor(false, 1);
            else if (d2.pixel(x, y) == kBlack)
                want = onionColor(true, 2);
            const Color got = small[static_cast<std::size_t>(y * W + x)];
            ASSERT_EQ(got, want) << x << "," << y;
            if (want != kWhite && want != kBlack) ++tinted;
        }
    EXPECT_GT(tinted, 0);
}

TEST(PreviewRender, OnionStopsAtTheEndsOfTheRun) {
    LoadedRun run;
    PreviewLook look;
    look.before = 3;
    look.after = 3;
    std::vector<Color> out;
    run.renderer.render(0, look, {}, out);
    for (Color c : reduce(out))
        EXPECT_NE(c, onionColor(true, 1));
    run.renderer.render(10, look, {}, out);
    for (Color c : reduce(out))
        EXPECT_NE(c, onionColor(false, 1));
}

// A frame count typed below zero reaches the renderer as it is read; the
// run then has step 0 alone, and every step asked for is that one.
TEST(PreviewRender, ARunWithoutStepsShowsStepZero) {
    for (std::int32_t frames : {0, -1, -7}) {
        LoadedRun run;
        run.settings.frames = frames;
        run.renderer.setRun(run.deltas, run.last, run.settings, 1);
        PreviewLook look;
        look.before = 3;
        look.after = 3;
        std::vector<Color> shown, zero;
        run.renderer.render(0, look, {}, zero);
        for (std::int32_t i : {-2, 0, 1, 5}) {
            EXPECT_EQ(run.renderer.step(i).pixels(), run.renderer.step(0).pixels()) << frames;
            run.renderer.render(i, look, {}, shown);
            EXPECT_EQ(shown, zero) << frames << " step " << i;
        }
    }
}

// Earlier steps in the begin outline's colour, later ones in the end's, as
// the match view draws the two outlines; paler further away, and never one
// of the other colours of the picture.
TEST(OnionColor, EarlierAndLaterInTheirOwnColoursPalerWithDistance) {
    EXPECT_EQ(onionColor(true, 1), kEarlierColor);
    EXPECT_EQ(onionColor(false, 1), kLaterColor);
    auto channel = [](Color c, int shift) { return (c >> shift) & 0xFFu; };
    for (int d = 1; d <= kMaxOnion; ++d) {
        for (bool earlier : {true, false}) {
            const Color c = onionColor(earlier, d);
            for (Color other : {kWhite, kBlack, kTravelLineColor, onionColor(!earlier, d)})
                EXPECT_NE(c, other) << earlier << " " << d;
            if (d == 1) continue;
            // Paler: every channel nearer white, none further.
            const Color nearer = onionColor(earlier, d - 1);
            int whiter = 0;
            for (int shift : {0, 8, 16}) {
                EXPECT_GE(channel(c, shift), channel(nearer, shift)) << earlier << " " << d;
                whiter += channel(c, shift) > channel(nearer, shift);
            }
            EXPECT_GT(whiter, 0) << earlier << " " << d;
        }
    }
    EXPECT_EQ(paler(0x000000, 50), 0x7F7F7Fu);
    EXPECT_EQ(paler(0x3C78E6, 0), 0x3C78E6u);
    EXPECT_EQ(paler(0x3C78E6, 100), kWhite);
}

TEST(TravelLines, EveryPointFromBeginToEndMarkersLeftOut) {
    LoadedRun run;
    const auto lines = travelLines(run.deltas, run.last);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].beginX, 10);
    EXPECT_EQ(lines[0].endX, 40);
    EXPECT_EQ(lines[1].beginY, 40);
    EXPECT_EQ(lines[1].endY, 40);
    EXPECT_EQ(lines[2].beginX, 100);
    EXPECT_EQ(lines[2].endX, 100);
}

TEST(PreviewRender, PointsDrawGreyLinesAndDotsUnderTheStep) {
    LoadedRun run;
    PreviewLook look;
    look.points = true;
    std::vector<Color> out;
    run.renderer.render(0, look, travelLines(run.deltas, run.last), out);
    // The middle of the travel of the lower stroke's end point, (25, 40),
    // is grey on the line through the middle of the blocks.
    EXPECT_EQ(at(out, 25 * 3 + 1, 40 * 3 + 1), kTravelLineColor);
    EXPECT_EQ(at(out, 25 * 3 + 1, 40 * 3), kWhite);
    // The standing point's dot.
    EXPECT_EQ(at(out, 100 * 3, 100 * 3), kTravelDotColor);
    // Step 0's own stroke is black over the line and the dots.
    EXPECT_EQ(at(out, 10 * 3 + 1, 20 * 3 + 1), kBlack);
    EXPECT_EQ(at(out, 10 * 3, 10 * 3), kBlack);
}

TEST(PreviewRender, FarAwayPointsCostNoMoreThanTheRaster) {
    PointTables t;
    t.BeginX[0] = -2000000000;
    t.BeginY[0] = 60;
    t.EndX[0] = 2000000000;
    t.EndY[0] = 60;
    t.BeginX[1] = kEndX;
    t.BeginY[1] = -3;
    const int last = toDeltas(t);
    PreviewRenderer r;
    FrameRunSettings s;
    r.setRun(t, last, s, 1);
    PreviewLook look;
    look.points = true;
    std::vector<Color> out;
    // The line crosses the whole raster at y = 60; a walk over its full
    // length would not end in any reasonable time.
    r.render(0, look, {{-2000000000, 60, 2000000000, 60}}, out);
    for (int x = 0; x < W * 3; ++x)
        EXPECT_EQ(at(out, x, 60 * 3 + 1), kTravelLineColor) << x;
}

TEST(PreviewRender, TimingMovesTheStrokeAsItsCurveSays) {
    for (Timing timing : {Timing::Linear, Timing::EaseIn, Timing::EaseOut, Timing::EaseInOut}) {
        LoadedRun run(timing);
        std::vector<Color> out;
        for (std::int32_t i = 0; i <= 10; ++i) {
            run.renderer.render(i, PreviewLook{}, {}, out);
            const auto small = reduce(out);
            const std::int32_t x = stepPosition(10, 30, i, 10, timing);
            // The upper segment runs from (x, 10) down to (x, 40).
            EXPECT_EQ(small[static_cast<std::size_t>(20 * W + x)], kBlack)
                << timingName(timing) << " step " << i;
            EXPECT_EQ(small[static_cast<std::size_t>(20 * W + x + 1)], kWhite);
        }
    }
}

struct PlayCase {
    PlayMode mode;
    std::int32_t start;
    bool forward;
    std::vector<std::int32_t> steps; // at frames 0, 1, 2, ...
};

TEST(PlayPosition, LoopPingPongAndOnce) {
    const std::int32_t N = 3;
    const PlayCase cases[] = {
        {PlayMode::Loop, 0, true, {0, 1, 2, 3, 0, 1, 2, 3, 0}},
        {PlayMode::Loop, 2, true, {2, 3, 0, 1, 2}},
        {PlayMode::PingPong, 0, true, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2}},
        {PlayMode::PingPong, 2, false, {2, 1, 0, 1, 2, 3, 2}},
        {PlayMode::PingPong, 3, false, {3, 2, 1, 0, 1}},
        {PlayMode::Once, 1, true, {1, 2, 3, 3, 3}},
    };
    for (const PlayCase& c : cases)
        for (std::size_t f = 0; f < c.steps.size(); ++f) {
            const PlayPosition p = playPosition(c.mode, N, c.start, c.forward, std::int64_t(f));
            EXPECT_EQ(p.step, c.steps[f]) << int(c.mode) << " from " << c.start << " frame " << f;
            EXPECT_EQ(p.finished, c.mode == PlayMode::Once && c.steps[f] == N);
        }
    // Far into a long play, still exact: no drift from stepping one by one.
    EXPECT_EQ(playPosition(PlayMode::PingPong, 10, 0, true, 20 * 1000000 + 13).step, 7);
    EXPECT_EQ(playPosition(PlayMode::Loop, 10, 0, true, 11LL * 123456789 + 4).step, 4);
}

TEST(AnimationSteps, PingPongComesBackWithoutRepeatingTheEnds) {
    EXPECT_EQ(animationSteps(PlayMode::Loop, 3), (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(animationSteps(PlayMode::Once, 3), (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(animationSteps(PlayMode::PingPong, 3), (std::vector<std::int32_t>{0, 1, 2, 3, 2, 1}));
}

} // namespace
} // namespace vellumo
