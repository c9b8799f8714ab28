// Frames drawn larger: enlarged, every pixel a block of its own colour;
// smooth, the ink of a line is its area, in greys, never beyond the pen.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "raster/RasterCanvas.h"
#include "raster/Smooth.h"

namespace vellumo {
namespace {

// End points in frame pixels, before any enlargement by the factor k.
struct Segment {
    int x0, y0, x1, y1;
};

// Only the low byte of the colour counts: 255 gives 0, 0 gives 1, and 128 gives (255 - 128) / 255
// ≈ 0.50, so a grey pixel counts as partly covered.
double darkness(Color c) {
    return (255.0 - static_cast<double>(c & 0xFF)) / 255.0;
}

// With a black pixel counting 1, the sum is the inked area, in pixels of the canvas given.
double inkOf(const RasterCanvas& c) {
    double ink = 0;
    for (Color p : c.pixels())
        ink += darkness(p);
    return ink;
}

// Distance from (px, py) to the segment a-b.
double distanceTo(double px, double py, double ax, double ay, double bx, double by) {
    // Projects p onto the line through a and b. Clamping t to 0..1 makes points beyond an end
    // measure to that end, and a zero-length segment measures to a. Example: p (5, 5), a (0, 0), b
    // (10, 0) gives t 0.5 and distance 5.
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    double t = len2 == 0 ? 0 : ((px - ax) * dx + (py - ay) * dy) / len2;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

RasterCanvas smoothLine(const Segment& s, int pen, int k) {
    // One two-point stroke on the 160 by 120 frame; the canvas returned is k times larger each
    // way.
    return drawSmooth(160, 120, {Stroke{{{s.x0, s.y0}, {s.x1, s.y1}}, pen}}, k);
}

// The lines run along each axis, at 45 degrees, at a shallow and a steep slope, and one runs from
// its right end back.
const Segment kLines[] = {
    {20, 60, 120, 60},  // across
    {80, 10, 80, 110},  // down
    {20, 20, 100, 100}, // diagonal
    {10, 30, 150, 70},  // shallow
    {140, 100, 30, 5},  // steep, drawn backwards
};

TEST(Smooth, InkIsLengthTimesWidthAndStaysInThePensReach) {
    for (const Segment& s : kLines) {
        for (int pen = 1; pen <= 3; ++pen) {
            for (int k : {1, 2, 4}) {
                const RasterCanvas c = smoothLine(s, pen, k);
                ASSERT_EQ(c.width(), 160 * k);
                ASSERT_EQ(c.height(), 120 * k);
                // Length and pen width both scale by k. The across line is 100 long; with pen 2 at
                // k 4 it expects 400 × 8 = 3200 units of ink, within 10 percent.
                const double length = std::hypot(s.x1 - s.x0, s.y1 - s.y0) * k;
                const double expected = length * pen * k;
                const double ink = inkOf(c);
                EXPECT_NEAR(ink, expected, 0.1 * expected)
                    << s.x0 << "," << s.y0 << " " << s.x1 << "," << s.y1 << " pen " << pen << " x"
                    << k;
                // Every inked pixel's centre lies within half the pen of the
                // line, and the pixel's own half diagonal.
                const double ax = (s.x0 + 0.5) * k, ay = (s.y0 + 0.5) * k;
                const double bx = (s.x1 + 0.5) * k, by = (s.y1 + 0.5) * k;
                // End points sit at their pixels' centres, (x + 0.5) × k. For pen 3 at k 2 the
                // reach is 3 + 0.707. A pixel whose centre lies farther than that cannot touch the
                // pen's band at all.
                const double reach = pen * k / 2.0 + std::sqrt(0.5);
                int outside = 0;
                for (int y = 0; y < c.height(); ++y)
                    for (int x = 0; x < c.width(); ++x)
                        if (c.pixel(x, y) != kWhite &&
                            distanceTo(x + 0.5, y + 0.5, ax, ay, bx, by) > reach)
                            ++outside;
                EXPECT_EQ(outside, 0) << s.x0 << "," << s.y0 << " pen " << pen << " x" << k;
            }
        }
    }
}

TEST(Smooth, PixelsAreGreysWithLevelsBetweenBlackAndWhite) {
    // The shallow line with pen 2 at four times has many edge pixels, enough to show a spread of
    // grey levels.
    const RasterCanvas c = smoothLine(kLines[3], 2, 4);
    std::vector<bool> seen(256, false);
    for (Color p : c.pixels()) {
        const Color g = p & 0xFF;
        // Multiplying the low byte by 0x010101 copies it into all three bytes, so a pixel passes
        // only if all three bytes are equal.
        ASSERT_EQ(p, g * 0x010101u) << std::hex << p;
        seen[g] = true;
    }
    EXPECT_TRUE(seen[0]);
    EXPECT_TRUE(seen[255]);
    // Black and white alone would make a hard-edged line; at least 16 levels strictly between them
    // show smooth edges.
    EXPECT_GE(std::count(seen.begin() + 1, seen.end() - 1, true), 16);
}

TEST(Smooth, FarCoordinatesAreCutToTheRasterAndDrawTheSameLine) {
    // The same line of slope 3/4 from far outside and from just outside.
    const RasterCanvas far = drawSmooth(
        160, 120, {Stroke{{{-2000000000, -1500000000}, {2000000000, 1500000000}}, 3}}, 2);
    // This stroke and the one above both lie on the line of slope 3/4 through the origin, which
    // crosses the frame corner to corner. After cutting they should cover the same pixels,
    // differing by at most 2 grey levels.
    const RasterCanvas near = drawSmooth(160, 120, {Stroke{{{-40, -30}, {200, 150}}, 3}}, 2);
    int worst = 0;
    for (std::size_t i = 0; i < far.pixels().size(); ++i)
        worst = std::max(worst, std::abs(static_cast<int>(far.pixels()[i] & 0xFF) -
                                         static_cast<int>(near.pixels()[i] & 0xFF)));
    EXPECT_LE(worst, 2);
    // Rules out both canvases being blank, which would also pass the comparison.
    EXPECT_GT(inkOf(far), 100);
    // Wholly outside, and a polyline whose middle leaves the raster: only
    // what lies inside shows.
    EXPECT_EQ(inkOf(drawSmooth(160, 120, {Stroke{{{-500, -500}, {-100, 2000000000}}, 3}}, 2)), 0);
    // The middle of this polyline lies at y = 2000000000, far below the frame, so only its two
    // vertical legs show. It must equal two separate strokes, each ending just below the frame at
    // y = 200.
    const RasterCanvas out = drawSmooth(
        160, 120, {Stroke{{{10, 10}, {10, 2000000000}, {150, 2000000000}, {150, 10}}, 1}}, 1);
    const RasterCanvas two = drawSmooth(
        160, 120, {Stroke{{{10, 10}, {10, 200}}, 1}, Stroke{{{150, 200}, {150, 10}}, 1}}, 1);
    EXPECT_EQ(out.pixels(), two.pixels());
}

TEST(Smooth, ADotIsRoundAndOnePointDrawsNothing) {
    const RasterCanvas dot = drawSmooth(160, 120, {Stroke{{{50, 40}, {50, 40}}, 3}}, 4);
    // The dot's diameter is the pen times the factor, 12, so its area is π × 36 ≈ 113.
    const double r = 3 * 4 / 2.0;
    EXPECT_NEAR(inkOf(dot), M_PI * r * r, 0.1 * M_PI * r * r);
    // Point (50, 40) becomes pixel (202, 162) at four times, in the dot's middle, so that pixel
    // must be fully black.
    EXPECT_EQ(dot.pixel(50 * 4 + 2, 40 * 4 + 2), kBlack); // its centre
    // A stroke of a single point, and an empty list of strokes, put down no ink.
    EXPECT_EQ(inkOf(drawSmooth(160, 120, {Stroke{{{50, 40}}, 3}}, 4)), 0);
    EXPECT_EQ(inkOf(drawSmooth(160, 120, {}, 2)), 0);
}

TEST(Enlarge, EveryPixelBecomesABlockOfItself) {
    // A thick diagonal and a thin bottom row give a small canvas with varied pixels to enlarge.
    RasterCanvas c(7, 5);
    c.setPenWidth(2);
    c.MoveTo(0, 0);
    c.LineTo(6, 3);
    c.setPenWidth(1);
    c.MoveTo(6, 4);
    c.LineTo(0, 4);
    for (int k : {1, 2, 5, 16}) {
        const RasterCanvas big = enlarge(c, k);
        ASSERT_EQ(big.width(), 7 * k);
        ASSERT_EQ(big.height(), 5 * k);
        int wrong = 0;
        for (int y = 0; y < big.height(); ++y)
            for (int x = 0; x < big.width(); ++x)
                wrong += big.pixel(x, y) != c.pixel(x / k, y / k);
        EXPECT_EQ(wrong, 0) << "x" << k;
    }
}

} // namespace
} // namespace vellumo
