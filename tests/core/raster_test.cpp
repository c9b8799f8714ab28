#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "raster/RasterCanvas.h"

namespace vellumo {
namespace {

__extension__ typedef __int128 i128;

constexpr int W = 160, H = 120;
constexpr Color kInk = 0x123456;

struct Pt {
    std::int32_t x, y;
};
struct Offset {
    int dx, dy;
};

// The pen shapes: one pixel; a 2 x 2 block; every pixel within 1.5 px of
// the centre, which is the 3 x 3 block.
std::vector<Offset> penShape(int width) {
    if (width == 2) return {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    std::vector<Offset> shape;
    const int reach = width == 3 ? 1 : 0;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (4 * (dx * dx + dy * dy) <= 9) shape.push_back({dx, dy});
    return shape;
}

using Pixels = std::vector<bool>;

void put(Pixels& px, std::int64_t x, std::int64_t y) {
    if (x >= 0 && y >= 0 && x < W && y < H) px[static_cast<std::size_t>(y * W + x)] = true;
}

// Bresenham's walk with an error term over every pixel of the segment; a
// tie in the minor step goes away from the start. Width 1 leaves out the
// end pixel; wider pens stamp their shape at every pixel, the end included,
// so a segment of no length is one stamp.
Pixels slowWalk(Pt a, Pt b, int width) {
    Pixels px(W * H, false);
    const std::int64_t dx = std::int64_t{b.x} - a.x, dy = std::int64_t{b.y} - a.y;
    const std::int64_t adx = std::abs(dx), ady = std::abs(dy);
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const std::int64_t steps = std::max(adx, ady);
    if (steps == 0 && width == 1) return px;
    const std::int64_t last = width == 1 ? steps - 1 : steps;
    std::int64_t x = a.x, y = a.y, err = 0;
    for (std::int64_t t = 0; t <= last; ++t) {
        for (auto o : penShape(width))
            put(px, x + o.dx, y + o.dy);
        if (adx >= ady) {
            x += sx;
            err += 2 * ady;
            if (err >= adx) {
                y += sy;
                err -= 2 * adx;
            }
        } else {
            y += sy;
            err += 2 * adx;
            if (err >= ady) {
                x += sx;
                err -= 2 * ady;
            }
        }
    }
    return px;
}

// The same pixels decided one raster pixel at a time from the closed form,
// for segments far too long to walk.
Pixels closedForm(Pt a, Pt b, int width) {
    Pixels px(W * H, false);
    const std::int64_t dx = std::int64_t{b.x} - a.x, dy = std::int64_t{b.y} - a.y;
    const std::int64_t adx = std::abs(dx), ady = std::abs(dy);
    const std::int64_t steps = std::max(adx, ady);
    if (steps == 0 && width == 1) return px;
    const std::int64_t last = width == 1 ? steps - 1 : steps;
    const bool xMajor = adx >= ady;
    const auto onPath = [&](std::int64_t x, std::int64_t y) {
        const std::int64_t major = xMajor ? x - a.x : y - a.y;
        const std::int64_t minor = xMajor ? y - a.y : x - a.x;
        const std::int64_t t = (xMajor ? dx : dy) < 0 ? -major : major;
        if (t < 0 || t > last) return false;
        const std::int64_t dm = xMajor ? adx : ady, dn = xMajor ? ady : adx;
        if (dm == 0) return minor == 0;
        const auto off = static_cast<std::int64_t>((i128{2} * t * dn + dm) / (i128{2} * dm));
        return minor == ((xMajor ? dy : dx) < 0 ? -off : off);
    };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (auto o : penShape(width))
                if (onPath(x - o.dx, y - o.dy)) px[static_cast<std::size_t>(y * W + x)] = true;
    return px;
}

Pixels drawn(Pt a, Pt b, int width) {
    RasterCanvas c(W, H);
    c.setPenColor(kInk);
    c.setPenWidth(width);
    c.MoveTo(a.x, a.y);
    c.LineTo(b.x, b.y);
    EXPECT_EQ(c.penX(), b.x);
    EXPECT_EQ(c.penY(), b.y);
    Pixels px(W * H, false);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Color v = c.pixel(x, y);
            EXPECT_TRUE(v == kInk || v == kWhite);
            px[static_cast<std::size_t>(y * W + x)] = v == kInk;
        }
    return px;
}

std::string describe(Pt a, Pt b, int width) {
    return "(" + std::to_string(a.x) + "," + std::to_string(a.y) + ") -> (" + std::to_string(b.x) +
           "," + std::to_string(b.y) + ") width " + std::to_string(width);
}

const std::vector<std::pair<Pt, Pt>> kSegments = {
    {{10, 15}, {30, 10}},
    {{30, 10}, {10, 15}},
    {{0, 0}, {159, 119}},
    {{159, 0}, {0, 119}},
    {{5, 5}, {6, 5}},
    {{5, 5}, {5, 6}},
    {{5, 5}, {4, 4}},
    {{5, 5}, {8, 6}},
    {{5, 5}, {9, 7}},
    {{9, 7}, {5, 5}},
    {{5, 5}, {7, 9}},
    {{5, 5}, {8, 7}},
    {{20, 20}, {20, 100}},
    {{20, 100}, {20, 20}},
    {{0, 60}, {159, 60}},
    {{-50, -50}, {200, 170}},
    {{-10, 5}, {170, 5}},
    {{80, -1}, {80, 120}},
    {{-1, -1}, {0, 0}},
    {{160, 120}, {159, 119}},
    {{-3000, 7}, {3000, 9}},
    {{7, -3000}, {9, 3000}},
    {{-2, 130}, {165, -10}},
    // Segments of no length: in the raster, on its edges, just outside.
    {{40, 40}, {40, 40}},
    {{0, 0}, {0, 0}},
    {{159, 119}, {159, 119}},
    {{-1, -1}, {-1, -1}},
    {{160, 60}, {160, 60}},
    {{80, -2}, {80, -2}},
};

TEST(LineTo, MatchesTheSlowWalkOnChosenSegments) {
    for (int width = 1; width <= 3; ++width)
        for (const auto& [a, b] : kSegments)
            EXPECT_EQ(drawn(a, b, width), slowWalk(a, b, width)) << describe(a, b, width);
}

TEST(LineTo, MatchesTheSlowWalkOnRandomSegments) {
    std::mt19937 rng(2024);
    std::uniform_int_distribution<std::int32_t> far(-3000, 3000), near(-20, 180);
    for (int n = 0; n < 600; ++n) {
        auto& d = n % 2 ? far : near;
        const Pt a{d(rng), d(rng)}, b{d(rng), d(rng)};
        const int width = 1 + n % 3;
        ASSERT_EQ(drawn(a, b, width), slowWalk(a, b, width)) << describe(a, b, width);
    }
}

TEST(LineTo, ClosedFormAgreesWithTheSlowWalk) {
    // The checker for huge segments is checked where both can run.
    for (int width = 1; width <= 3; ++width)
        for (const auto& [a, b] : kSegments)
            EXPECT_EQ(closedForm(a, b, width), slowWalk(a, b, width)) << describe(a, b, width);
}

TEST(LineTo, HugeCoordinatesAreClippedBeforeTheWalk) {
    const std::pair<Pt, Pt> cases[] = {
        {{0, 0}, {2000000000, 2000000000}},
        {{-2000000000, 5}, {2000000000, 7}},
        {{2000000000, 7}, {-2000000000, 5}},
        {{-2000000000, -2000000000}, {2000000000, 2000000000}},
        {{80, -2000000000}, {81, 2000000000}},
        {{-2147483647 - 1, 2147483647}, {2147483647, -2147483647 - 1}},
        {{-2000000000, -1999999880}, {2000000000, 2000000120}},
        {{3, 4}, {2147483647, 1000000007}},
        // Long lines far off the raster's minor axis: the bounds of their
        // clip pass 64 bits.
        {{-2147483647 - 1, -2147483647 - 1}, {2147483647, 5}},
        {{2147483647, 2147483647}, {-2147483647 - 1, 100}},
        {{-2147483647 - 1, -2147483647 - 1}, {2147483647, -2147483647 + 1}},
    };
    for (int width = 1; width <= 3; ++width)
        for (const auto& [a, b] : cases) {
            const Pixels px = drawn(a, b, width);
            EXPECT_EQ(px, closedForm(a, b, width)) << describe(a, b, width);
        }
    // The diagonal from the corner must really show inside the raster.
    EXPECT_TRUE(drawn({0, 0}, {2000000000, 2000000000}, 1)[119 * W + 119]);
    EXPECT_TRUE(drawn({-2000000000, 5}, {2000000000, 7}, 1)[6 * W + 80]);
}

TEST(LineTo, WidthOneSetsTheStartButNotTheEnd) {
    const Pixels px = drawn({10, 15}, {30, 10}, 1);
    EXPECT_TRUE(px[15 * W + 10]);
    EXPECT_FALSE(px[10 * W + 30]);
    EXPECT_EQ(std::count(px.begin(), px.end(), true), 20);
}

TEST(LineTo, WideSegmentsCoverBothEndPoints) {
    // Width 3 along a row: 3 rows thick, one column beyond each end point.
    const Pixels px = drawn({10, 10}, {20, 10}, 3);
    for (int x = 9; x <= 21; ++x)
        for (int y = 9; y <= 11; ++y)
            EXPECT_TRUE(px[y * W + x]) << x << "," << y;
    EXPECT_EQ(std::count(px.begin(), px.end(), true), 13 * 3);
    // Width 2: the block to the right and below, the end point included.
    const Pixels two = drawn({10, 10}, {20, 10}, 2);
    EXPECT_TRUE(two[11 * W + 21]);
    EXPECT_EQ(std::count(two.begin(), two.end(), true), 12 * 2);
}

TEST(LineTo, ZeroLengthIsNothingAtWidthOneAndADotOfThePenWhenWider) {
    // The first point after a pen-up, or a stroke whose points have met.
    const struct {
        int width;
        std::vector<Pt> dot;
    } cases[] = {
        {1, {}},
        {2, {{40, 40}, {41, 40}, {40, 41}, {41, 41}}},
        {3,
         {{39, 39},
          {40, 39},
          {41, 39},
          {39, 40},
          {40, 40},
          {41, 40},
          {39, 41},
          {40, 41},
          {41, 41}}},
    };
    for (const auto& c : cases) {
        Pixels want(W * H, false);
        for (const Pt& p : c.dot)
            want[static_cast<std::size_t>(p.y * W + p.x)] = true;
        EXPECT_EQ(drawn({40, 40}, {40, 40}, c.width), want) << c.width;
    }
    // Beside the raster only the part of the dot inside it shows.
    const Pixels corner = drawn({-1, -1}, {-1, -1}, 3);
    EXPECT_EQ(std::count(corner.begin(), corner.end(), true), 1);
    EXPECT_TRUE(corner[0]);
    EXPECT_EQ(drawn({-1, -1}, {-1, -1}, 2), corner);
    const Pixels gone = drawn({-2, -2}, {-2, -2}, 3);
    EXPECT_EQ(std::count(gone.begin(), gone.end(), true), 0);
}

TEST(LineTo, WidthThreeIsWiderThanTwoInEveryDirection) {
    // Across a diagonal, width 2 covers the pixels with |x - y| <= 1 and
    // width 3 those with |x - y| <= 2.
    const Pixels two = drawn({20, 20}, {60, 60}, 2), three = drawn({20, 20}, {60, 60}, 3);
    for (int k = 22; k <= 58; ++k) {
        EXPECT_TRUE(three[(k + 2) * W + k] && three[k * W + k + 2]) << k;
        EXPECT_FALSE(two[(k + 2) * W + k] || two[k * W + k + 2]) << k;
        EXPECT_FALSE(three[(k + 3) * W + k] || three[k * W + k + 3]) << k;
    }
    const Pixels anti = drawn({60, 20}, {20, 60}, 3);
    for (int k = 22; k <= 58; ++k)
        EXPECT_TRUE(anti[(80 - k + 2) * W + k] && anti[(80 - k - 2) * W + k]) << k;
    // Every wider pen covers what the narrower one does.
    for (const auto& [a, b] : kSegments) {
        const Pixels p1 = drawn(a, b, 1), p2 = drawn(a, b, 2), p3 = drawn(a, b, 3);
        for (std::size_t i = 0; i < p1.size(); ++i)
            ASSERT_TRUE((!p1[i] || p2[i]) && (!p2[i] || p3[i])) << describe(a, b, 3) << " at " << i;
    }
}

TEST(RasterCanvas, MoveToDrawsNothingAndPenWidthIsClamped) {
    RasterCanvas c(W, H);
    c.MoveTo(5, 5);
    EXPECT_EQ(std::count(c.pixels().begin(), c.pixels().end(), kWhite), W * H);
    c.setPenWidth(0);
    EXPECT_EQ(c.penWidth(), 1);
    c.setPenWidth(9);
    EXPECT_EQ(c.penWidth(), 3);
    EXPECT_EQ(c.pixel(-1, 0), kWhite);
    EXPECT_EQ(c.pixel(W, 0), kWhite);
}

struct RectCase {
    std::int32_t x1, y1, x2, y2;
};

TEST(Rectangle, FillsWithTheBrushAndBordersWithThePen) {
    constexpr Color kPen = 0xFF0000, kBrush = 0x0000FF;
    const RectCase cases[] = {
        {2, 3, 12, 9},
        {12, 9, 2, 3},
        {0, 0, W, H},
        {-5, -5, 20, 20},
        {150, 110, 170, 130},
        {5, 5, 6, 6},
        {5, 5, 5, 9},
        {30, 30, 34, 33},
        {-2000000000, -2000000000, 2000000000, 2000000000},
        {-2147483647 - 1, 7, 2147483647, 9},
    };
    for (int pw = 1; pw <= 3; ++pw)
        for (const auto& r : cases) {
            RasterCanvas c(W, H);
            c.setPenWidth(pw);
            c.setPenColor(kPen);
            c.setBrushColor(kBrush);
            c.Rectangle(r.x1, r.y1, r.x2, r.y2);
            const std::int64_t l = std::min(r.x1, r.x2), rt = std::max(r.x1, r.x2);
            const std::int64_t t = std::min(r.y1, r.y2), b = std::max(r.y1, r.y2);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    Color want = kWhite;
                    if (x >= l && x < rt && y >= t && y < b) {
                        const bool border = x < l + pw || x >= rt - pw || y < t + pw || y >= b - pw;
                        want = border ? kPen : kBrush;
                    }
                    ASSERT_EQ(c.pixel(x, y), want) << x << "," << y << " in " << r.x1 << "," << r.y1
                                                   << "," << r.x2 << "," << r.y2 << " pen " << pw;
                }
        }
}

// What a recording canvas keeps: each run of LineTo from where the pen was
// put, split where the pen's width changes, started afresh by a Rectangle;
// the pixels are drawn as without recording.
TEST(Recording, KeepsTheStrokesAsDrawnSinceTheLastRectangle) {
    RasterCanvas plain(W, H), rec(W, H);
    rec.setRecording(true);
    for (RasterCanvas* c : {&plain, &rec}) {
        c->MoveTo(5, 5);
        c->LineTo(9, 9); // dropped by the Rectangle below
        c->setPenColor(kWhite);
        c->Rectangle(0, 0, W, H);
        c->setPenColor(kBlack);
        c->MoveTo(-1, -1); // a move alone draws nothing
        c->MoveTo(10, 10);
        c->LineTo(10, 10);
        c->LineTo(30, 20);
        c->setPenWidth(3);
        c->LineTo(40, 2000000000);
        c->MoveTo(50, 50);
        c->MoveTo(60, 60);
        c->LineTo(70, 50);
        c->LineTo(70, 50);
    }
    EXPECT_EQ(rec.pixels(), plain.pixels());
    EXPECT_TRUE(plain.strokes().empty());
    const std::vector<Stroke>& s = rec.strokes();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].points, (std::vector<StrokePoint>{{10, 10}, {10, 10}, {30, 20}}));
    EXPECT_EQ(s[0].penWidth, 1);
    EXPECT_EQ(s[1].points, (std::vector<StrokePoint>{{30, 20}, {40, 2000000000}}));
    EXPECT_EQ(s[1].penWidth, 3);
    EXPECT_EQ(s[2].points, (std::vector<StrokePoint>{{60, 60}, {70, 50}, {70, 50}}));
    rec.setRecording(false);
    EXPECT_TRUE(rec.strokes().empty());
    rec.LineTo(0, 0);
    EXPECT_TRUE(rec.strokes().empty());
}

} // namespace
} // namespace vellumo
