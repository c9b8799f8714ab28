// Drawings brought in as outlines: every element and path command against
// its exact geometry, transforms, the fit of the drawing's box, the
// 200-entry limit, and hostile files.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "import/PathData.h"
#include "import/Simplify.h"
#include "import/SvgImport.h"
#include "outline/Outline.h"

namespace vellumo::drawing {
namespace {

// The frame every case is fitted into, with the default tolerance. A drawing whose box is 0 0 160
// 120 lands on it one to one, so most expected points are the drawing's own numbers.
constexpr ImportSettings kFrame{160, 120, kDrawingTolerance};
constexpr double kPi = std::numbers::pi;

std::string svg(const std::string& body, const std::string& size = "viewBox=\"0 0 160 120\"") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + size + ">\n" + body + "\n</svg>\n";
}

std::string number(double v) {
    // Nine decimals keep coordinates computed here, such as the turned ellipse's ends, far closer
    // to their value than the bounds checked.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.9f", v);
    return buf;
}

// The strokes of an outline that ends with its end marker and nothing else.
std::vector<Polyline> strokesOf(const Outline& o) {
    // Checks the outline's form: not empty, the end marker last, at most 200 entries, and only
    // points and pen-up markers before the end. Each pen-up opens a new stroke. The list starts
    // with one empty stroke, so the points before the first marker have a place.
    EXPECT_FALSE(o.empty());
    EXPECT_TRUE(!o.empty() && o.back().isEnd());
    EXPECT_LE(o.size(), 200u);
    std::vector<Polyline> strokes(1);
    for (std::size_t i = 0; i + 1 < o.size(); ++i) {
        EXPECT_TRUE(o[i].isPoint() || o[i].isPenUp()) << i;
        if (o[i].isPenUp())
            strokes.emplace_back();
        else
            strokes.back().push_back({static_cast<double>(o[i].x), static_cast<double>(o[i].y)});
    }
    return strokes;
}

std::vector<Polyline> imported(const std::string& text, const ImportSettings& s = kFrame) {
    // Imports under the name "t.svg", so messages from these tests name that file.
    return strokesOf(importDrawing(text, "t.svg", s).outline);
}

double distanceTo(Point p, const Polyline& line) {
    // A single point measures to itself; an empty polyline gives INFINITY, which fails any bound.
    if (line.size() == 1) return std::hypot(p.x - line[0].x, p.y - line[0].y);
    double best = INFINITY;
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
        best = std::min(best, segmentDistance(p, line[i], line[i + 1]));
    return best;
}

// Exact geometry, as the drawing means it: a curve sampled so densely that
// its chords stray from it by far less than the tolerances checked.
using Curve = std::function<Point(double t)>;
// Takes n + 1 samples at t = i / n, both ends included. With 4000 steps a circle of radius 50 has
// chords about 0.08 long.
Polyline sampled(const Curve& c, int n = 4000) {
    Polyline p;
    for (int i = 0; i <= n; ++i)
        p.push_back(c(static_cast<double>(i) / n));
    return p;
}
Polyline joined(std::initializer_list<Polyline> parts) {
    // Pieces are appended as they are, so a shared end point appears twice, which leaves every
    // distance unchanged.
    Polyline all;
    for (const Polyline& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}
Curve cubic(Point a, Point b, Point c, Point d) {
    // Cubic Bézier in Bernstein form: t 0 gives a and t 1 gives d, while b and c pull the curve
    // without lying on it in general.
    return [=](double t) {
        const double u = 1 - t;
        return Point{u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
                     u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y};
    };
}
Curve quadratic(Point a, Point q, Point b) {
    // Quadratic Bézier: at t 0.5 the point is a/4 + q/2 + b/4, so from (10, 110) via (80, -50) to
    // (150, 110) it passes (80, 30).
    return [=](double t) {
        const double u = 1 - t;
        return Point{u * u * a.x + 2 * u * t * q.x + t * t * b.x,
                     u * u * a.y + 2 * u * t * q.y + t * t * b.y};
    };
}
// An ellipse turned by `turn` radians, from angle a0 to a1.
Curve ellipseArc(Point c, double rx, double ry, double turn, double a0, double a1) {
    // Samples the unturned ellipse at angle a, then turns that offset about c. With y pointing
    // down, angle π/2 lies below the centre, and an a1 below a0 runs the arc backwards. Example:
    // centre (80, 60), radii 50, angle π gives (30, 60).
    return [=](double t) {
        const double a = a0 + (a1 - a0) * t;
        const double x = rx * std::cos(a);
        const double y = ry * std::sin(a);
        return Point{c.x + std::cos(turn) * x - std::sin(turn) * y,
                     c.y + std::sin(turn) * x + std::cos(turn) * y};
    };
}
Polyline roundedRect(double x, double y, double w, double h, double rx, double ry) {
    // Starts after the top-left corner at (x + rx, y) and runs right along the top, then clockwise
    // on screen, with each corner a quarter ellipse. It ends where it began, since the last arc
    // ends at angle 1.5π.
    return joined({{{x + rx, y}, {x + w - rx, y}},
                   sampled(ellipseArc({x + w - rx, y + ry}, rx, ry, 0, -kPi / 2, 0)),
                   {{x + w, y + h - ry}},
                   sampled(ellipseArc({x + w - rx, y + h - ry}, rx, ry, 0, 0, kPi / 2)),
                   {{x + rx, y + h}},
                   sampled(ellipseArc({x + rx, y + h - ry}, rx, ry, 0, kPi / 2, kPi)),
                   {{x, y + ry}},
                   sampled(ellipseArc({x + rx, y + ry}, rx, ry, 0, kPi, 1.5 * kPi))});
}

// One element or path, with the exact strokes it should give, one polyline per stroke in order.
struct GeometryCase {
    const char* name;
    std::string body;
    std::vector<Polyline> exact;
    bool closed = false; // every stroke ends on its first point
};

// The rotated ellipse's arc, written from the points its definition gives.
GeometryCase rotatedArc() {
    // The ends are taken from the turned ellipse at angles 0 and π/2, so the path's end points lie
    // exactly on it. The 30 in the A command is degrees, the π/6 of the curve.
    const Curve e = ellipseArc({80, 60}, 60, 30, kPi / 6, 0, kPi / 2);
    const Point a = e(0);
    const Point b = e(1);
    return {"A turned ellipse",
            "<path d=\"M" + number(a.x) + "," + number(a.y) + " A60,30 30 0,1 " + number(b.x) +
                "," + number(b.y) + "\"/>",
            {sampled(e)}};
}

// In "a large, against the angle" the arc starts at (80, 10) and ends 50, 50 further at (130, 60).
// With the large flag and sweep 0 it runs the long way: three quarters of the circle, from angle
// 1.5π down to 0 through the left side.
std::vector<GeometryCase> geometryCases() {
    // The closed rectangle that all four path spellings of the same box must give.
    const Polyline box{{10, 10}, {150, 10}, {150, 110}, {10, 110}, {10, 10}};
    // In "rect radii limited" ry 80 also serves as rx, and each radius is cut to half its side,
    // giving 50 and 20. "S without C" takes the current point (10, 100) as its first control. In
    // "T" the control (45, 10), reflected through (80, 60), gives (115, 110). In "A radii too
    // small" radius 10 cannot span ends 120 apart, so it grows to 60 about (80, 60). A zero radius
    // draws a straight line, an arc to its own start draws nothing, and after Z the path continues
    // from the subpath's start.
    return {
        {"line", "<line x1='10' y1='20' x2='150' y2='100'/>", {{{10, 20}, {150, 100}}}},
        {"polyline",
         "<polyline points='10,10 150,10 150,110 20,60'/>",
         {{{10, 10}, {150, 10}, {150, 110}, {20, 60}}}},
        {"polygon",
         "<polygon points='20 20,140 30 80 110'/>",
         {{{20, 20}, {140, 30}, {80, 110}, {20, 20}}},
         true},
        {"rect",
         "<rect x='20' y='30' width='100' height='50'/>",
         {{{20, 30}, {120, 30}, {120, 80}, {20, 80}, {20, 30}}},
         true},
        {"rect rx",
         "<rect x='20' y='30' width='120' height='70' rx='15'/>",
         {roundedRect(20, 30, 120, 70, 15, 15)},
         true},
        {"rect rx ry",
         "<rect x='10' y='10' width='140' height='100' rx='30' ry='10'/>",
         {roundedRect(10, 10, 140, 100, 30, 10)},
         true},
        {"rect radii limited",
         "<rect x='10' y='10' width='100' height='40' ry='80'/>",
         {roundedRect(10, 10, 100, 40, 50, 20)},
         true},
        {"circle",
         "<circle cx='80' cy='60' r='50'/>",
         {sampled(ellipseArc({80, 60}, 50, 50, 0, 0, 2 * kPi))},
         true},
        {"ellipse",
         "<ellipse cx='80' cy='60' rx='70' ry='40'/>",
         {sampled(ellipseArc({80, 60}, 70, 40, 0, 0, 2 * kPi))},
         true},
        {"M L V H Z", "<path d='M10 10 L150 10 V110 H10 Z'/>", {box}, true},
        {"m l v h z", "<path d='m10 10 l140 0 v100 h-140 z'/>", {box}, true},
        {"M with more pairs", "<path d='M10 10 150 10 150 110 10 110 z'/>", {box}, true},
        {"m with more pairs", "<path d='m10,10 140,0 0,100 -140,0z'/>", {box}, true},
        {"C",
         "<path d='M10 110 C 10 10 150 10 150 110'/>",
         {sampled(cubic({10, 110}, {10, 10}, {150, 10}, {150, 110}))}},
        {"c",
         "<path d='m10 110 c0 -100 140 -100 140 0'/>",
         {sampled(cubic({10, 110}, {10, 10}, {150, 10}, {150, 110}))}},
        {"S",
         "<path d='M10 60 C30 10 60 10 80 60 S130 110 150 60'/>",
         {joined({sampled(cubic({10, 60}, {30, 10}, {60, 10}, {80, 60})),
                  sampled(cubic({80, 60}, {100, 110}, {130, 110}, {150, 60}))})}},
        {"s",
         "<path d='M10 60 c20 -50 50 -50 70 0 s50 50 70 0'/>",
         {joined({sampled(cubic({10, 60}, {30, 10}, {60, 10}, {80, 60})),
                  sampled(cubic({80, 60}, {100, 110}, {130, 110}, {150, 60}))})}},
        {"S without C",
         "<path d='M10 100 S80 10 150 100'/>",
         {sampled(cubic({10, 100}, {10, 100}, {80, 10}, {150, 100}))}},
        {"Q",
         "<path d='M10 110 Q80 -50 150 110'/>",
         {sampled(quadratic({10, 110}, {80, -50}, {150, 110}))}},
        {"q",
         "<path d='M10 110 q70 -160 140 0'/>",
         {sampled(quadratic({10, 110}, {80, -50}, {150, 110}))}},
        {"T",
         "<path d='M10 60 Q45 10 80 60 T150 60'/>",
         {joined({sampled(quadratic({10, 60}, {45, 10}, {80, 60})),
                  sampled(quadratic({80, 60}, {115, 110}, {150, 60}))})}},
        {"t",
         "<path d='m10 60 q35 -50 70 0 t70 0'/>",
         {joined({sampled(quadratic({10, 60}, {45, 10}, {80, 60})),
                  sampled(quadratic({80, 60}, {115, 110}, {150, 60}))})}},
        {"A",
         "<path d='M30 60 A50 50 0 0 1 130 60'/>",
         {sampled(ellipseArc({80, 60}, 50, 50, 0, kPi, 2 * kPi))}},
        {"a large, against the angle",
         "<path d='M80 10 a50 50 0 1 0 50 50'/>",
         {sampled(ellipseArc({80, 60}, 50, 50, 0, 1.5 * kPi, 0))}},
        {"A flags without blanks",
         "<path d='M80 10a50,50,0,10,50,50'/>",
         {sampled(ellipseArc({80, 60}, 50, 50, 0, 1.5 * kPi, 0))}},
        rotatedArc(),
        {"A radii too small",
         "<path d='M20 60 A10 10 0 0 1 140 60'/>",
         {sampled(ellipseArc({80, 60}, 60, 60, 0, kPi, 2 * kPi))}},
        {"A with a zero radius",
         "<path d='M20 20 A0 10 0 0 1 140 100'/>",
         {{{20, 20}, {140, 100}}}},
        {"A to its own start",
         "<path d='M20 20 A10 10 0 0 1 20 20 L140 100'/>",
         {{{20, 20}, {140, 100}}}},
        {"Z then on",
         "<path d='M10 10 L150 10 L150 110 Z L10 110'/>",
         {{{10, 10}, {150, 10}, {150, 110}, {10, 10}}, {{10, 10}, {10, 110}}}},
        {"two subpaths",
         "<path d='M10 10 L150 10 M10 110 L150 110'/>",
         {{{10, 10}, {150, 10}}, {{10, 110}, {150, 110}}}},
        {"shapes in order, in groups",
         "<g><line x1='10' y1='10' x2='150' y2='10'/><g><circle cx='80' cy='60' r='30'/></g></g>"
         "<line x1='10' y1='110' x2='150' y2='110'/>",
         {{{10, 10}, {150, 10}},
          sampled(ellipseArc({80, 60}, 30, 30, 0, 0, 2 * kPi)),
          {{10, 110}, {150, 110}}}},
    };
}

// Lets a failing parameter print as its SVG body.
void PrintTo(const GeometryCase& c, std::ostream* os) {
    *os << c.body;
}

class ElementGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(ElementGeometry, EveryPointIsOnTheDrawingAndTheDrawingNearTheStroke) {
    const GeometryCase& c = GetParam();
    const std::vector<Polyline> got = imported(svg(c.body));
    // Elements nested in groups must come out as strokes in document order, one for one with the
    // expected list.
    ASSERT_EQ(got.size(), c.exact.size());
    for (std::size_t s = 0; s < got.size(); ++s) {
        ASSERT_GE(got[s].size(), 2u);
        // Every imported point lies within 1 pixel of the exact curve, leaving room for the
        // tolerance and for whole-pixel entries.
        for (Point p : got[s])
            EXPECT_LE(distanceTo(p, c.exact[s]), 1.0)
                << "stroke " << s << " at " << p.x << "," << p.y;
        // In the other direction, every exact sample must lie within 1.5 of the imported stroke. A
        // stroke that stops short or skips a stretch therefore fails, even if each of its points
        // lies on the curve.
        for (Point q : c.exact[s])
            EXPECT_LE(distanceTo(q, got[s]), 1.5)
                << "stroke " << s << " misses " << q.x << "," << q.y;
        if (c.closed) {
            EXPECT_EQ(got[s].front(), got[s].back());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Svg, ElementGeometry, ::testing::ValuesIn(geometryCases()),
                         [](const auto& info) {
                             std::string n;
                             for (char ch : std::string(info.param.name))
                                 n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return n + "_" + std::to_string(info.index);
                         });

TEST(SvgImport, StraightStrokesKeepTheirCornersExactly) {
    // A polygon and a line have no curves, so simplification keeps every corner unchanged.
    const ImportedDrawing d =
        importDrawing(svg("<polygon points='20,20 140,30 80,110'/><line x1='5' y1='115' "
                          "x2='155' y2='115' stroke-width='3'/>"),
                      "t.svg", kFrame);
    // The outline text lists the points, with -1,-1 between strokes and -3,-3 as the end: eight
    // entries in all.
    EXPECT_EQ(outlineText(d.outline), test::crlf({"20,20", "140,30", "80,110", "20,20", "-1,-1",
                                                  "5,115", "155,115", "-3,-3"}));
    EXPECT_EQ(d.strokes, 2u);
    EXPECT_FALSE(d.raised);
    EXPECT_EQ(importSummary(d), "2 strokes, 8 entries, tolerance 0.5 px");
    // The polygon has no fill='none' and the line sets stroke-width, and the summary names both as
    // ignored.
    EXPECT_EQ(ignoredSummary(d), "ignored: fill, stroke style");
}

struct TransformCase {
    const char* transform;
    std::vector<Point> points;
    std::vector<Point> expected;
};

void PrintTo(const TransformCase& c, std::ostream* os) {
    *os << c.transform;
}

class Transforms : public ::testing::TestWithParam<TransformCase> {};

TEST_P(Transforms, MapThePointsAsTheAttributeSays) {
    const TransformCase& c = GetParam();
    std::string points;
    for (Point p : c.points)
        points += number(p.x) + "," + number(p.y) + " ";
    // The polyline carries fill='none', so nothing else is reported. The result must match
    // exactly, so every expected point is a whole number.
    const std::vector<Polyline> got =
        imported(svg("<polyline fill='none' transform='" + std::string(c.transform) + "' points='" +
                     points + "'/>"));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], Polyline(c.expected.begin(), c.expected.end()));
}

// An L of three points, shared by the rotations, skews and matrices.
const Point kL[] = {{40, 40}, {80, 40}, {80, 60}};

// In "translate(100,10) rotate(90)" the rotation acts first, turning (40, 0) into (0, 40), and the
// shift then gives (100, 50). rotate(90, 80, 60) turns (40, 40) about (80, 60) to (100, 20); -270
// degrees is the same turn. matrix(a,b,c,d,e,f) maps x to a x + c y + e, so (40, 40) gives -40 +
// 100 = 60. "scale(2),translate(10,0)" shifts first and then doubles, taking (0, 0) to (20, 0),
// and a comma between transforms is accepted.
INSTANTIATE_TEST_SUITE_P(
    Svg, Transforms,
    ::testing::Values(
        TransformCase{
            "translate(50,30)", {{0, 0}, {40, 0}, {40, 20}}, {{50, 30}, {90, 30}, {90, 50}}},
        TransformCase{"translate(50)", {{0, 0}, {40, 0}, {40, 20}}, {{50, 0}, {90, 0}, {90, 20}}},
        TransformCase{"scale(2)", {{0, 0}, {40, 0}, {40, 20}}, {{0, 0}, {80, 0}, {80, 40}}},
        TransformCase{"scale(2 0.5)", {{0, 0}, {40, 0}, {40, 20}}, {{0, 0}, {80, 0}, {80, 10}}},
        TransformCase{"translate(100,10) rotate(90)",
                      {{0, 0}, {40, 0}, {40, 20}},
                      {{100, 10}, {100, 50}, {80, 50}}},
        TransformCase{
            " rotate( 90 , 80 , 60 ) ", {kL[0], kL[1], kL[2]}, {{100, 20}, {100, 60}, {80, 60}}},
        TransformCase{
            "rotate(-270,80,60)", {kL[0], kL[1], kL[2]}, {{100, 20}, {100, 60}, {80, 60}}},
        TransformCase{"skewX(45)", {kL[0], kL[1], kL[2]}, {{80, 40}, {120, 40}, {140, 60}}},
        TransformCase{"skewY(45)", {{10, 10}, {40, 10}, {40, 30}}, {{10, 20}, {40, 50}, {40, 70}}},
        TransformCase{
            "matrix(0,1,-1,0,100,0)", {kL[0], kL[1], kL[2]}, {{60, 40}, {60, 80}, {40, 80}}},
        TransformCase{
            "matrix(1 0 0 1 10 20)", {kL[0], kL[1], kL[2]}, {{50, 60}, {90, 60}, {90, 80}}},
        TransformCase{
            "scale(2),translate(10,0)", {{0, 0}, {20, 0}, {20, 10}}, {{20, 0}, {60, 0}, {60, 20}}},
        TransformCase{
            "translate(10,0)scale(2)", {{0, 0}, {20, 0}, {20, 10}}, {{10, 0}, {50, 0}, {50, 20}}}));

TEST(SvgImport, GroupTransformsApplyOutsideIn) {
    // The innermost transform acts first. (20, 10) is shifted to (20, 15), doubled to (40, 30) and
    // shifted to (50, 30). The second line lies only in the outer group, and the third lies in
    // none.
    const std::vector<Polyline> got =
        imported(svg("<g transform='translate(10,0)'><g transform='scale(2)'>"
                     "<path transform='translate(0,5)' d='M0 0 L20 0 L20 10'/></g>"
                     "<line x1='0' y1='100' x2='40' y2='100'/></g>"
                     "<line x1='0' y1='110' x2='40' y2='110'/>"));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], (Polyline{{10, 10}, {50, 10}, {50, 30}}));
    EXPECT_EQ(got[1], (Polyline{{10, 100}, {50, 100}}));
    EXPECT_EQ(got[2], (Polyline{{0, 110}, {40, 110}}));
}

// A root's size attributes and body, with the single stroke they must give after fitting.
struct FitCase {
    const char* name;
    std::string size; // the root's viewBox, width and height
    std::string body;
    Polyline expected;
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.size;
}

class Fits : public ::testing::TestWithParam<FitCase> {};

// The box is scaled by the smaller of 160 / width and 120 / height, then centred along the other
// axis.
TEST_P(Fits, TheDrawingsBoxFillsTheFrameCentredKeepingItsProportions) {
    const FitCase& c = GetParam();
    const std::vector<Polyline> got = imported(svg(c.body, c.size));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], c.expected);
}

// "square centred across": 200 × 200 at 0.6 is 120 wide, 20 in from each side, so (-100, -100)
// lands at (20, 0). "wide centred down": 100 × 50 at 1.6 is 80 high, 20 from the top. "inches":
// 4in is 384 at 96 per inch, so 96 maps to 40. Percentages fall back to the shapes' box, 20 × 10
// at 8. With no size, -5..5 by -3..3 at 16 puts (-5, 3) at (0, 108). A flat box scales by its
// width and sits at mid height.
INSTANTIATE_TEST_SUITE_P(
    Svg, Fits,
    ::testing::Values(
        FitCase{"twice",
                "viewBox='0 0 320 240'",
                "<polyline points='0,0 320,0 320,240 160,120'/>",
                {{0, 0}, {160, 0}, {160, 120}, {80, 60}}},
        FitCase{"square centred across",
                "viewBox='-100 -100 200 200'",
                "<polyline points='-100,-100 100,-100 0,0 100,100'/>",
                {{20, 0}, {140, 0}, {80, 60}, {140, 120}}},
        FitCase{"wide centred down",
                "viewBox='0 0 100 50'",
                "<polyline points='0,0 100,0 50,25 100,50'/>",
                {{0, 20}, {160, 20}, {80, 60}, {160, 100}}},
        FitCase{"viewBox over width",
                "width='10' height='10' viewBox='0 0 320 240'",
                "<line x1='0' y1='0' x2='320' y2='240'/>",
                {{0, 0}, {160, 120}}},
        FitCase{"width and height",
                "width='320' height='240px'",
                "<line x1='0' y1='0' x2='320' y2='240'/>",
                {{0, 0}, {160, 120}}},
        FitCase{"inches",
                "width='4in' height='3in'",
                "<line x1='96' y1='96' x2='384' y2='288'/>",
                {{40, 40}, {160, 120}}},
        FitCase{"percentages: the shapes' box",
                "width='100%' height='100%'",
                "<line x1='10' y1='10' x2='30' y2='20'/>",
                {{0, 20}, {160, 100}}},
        FitCase{"nothing: the shapes' box",
                "",
                "<line x1='-5' y1='3' x2='5' y2='-3'/>",
                {{0, 108}, {160, 12}}},
        FitCase{"a flat box", "", "<line x1='7' y1='3' x2='17' y2='3'/>", {{0, 60}, {160, 60}}},
        FitCase{"a drawing inside",
                "viewBox='0 0 160 120'",
                "<svg x='10' y='20' width='40' height='40' viewBox='0 0 10 10'>"
                "<line x1='0' y1='0' x2='10' y2='10'/></svg>",
                {{10, 20}, {50, 60}}}),
    [](const auto& info) {
        // These names are distinct, so no index is appended.
        std::string n;
        for (char ch : std::string(info.param.name))
            n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

TEST(SvgImport, TheShapesBoxFollowsTheirCurvesNotTheirControlPoints) {
    // The control points reach y = -100; the curve only y = -75.
    const std::vector<Polyline> got = imported(svg("<path d='M0 0 C0 -100 100 -100 100 0'/>", ""));
    ASSERT_EQ(got.size(), 1u);
    // Starting at 200, below any y in the frame, the minimum finds the stroke's topmost point.
    double top = 200;
    for (Point p : got[0])
        top = std::min(top, p.y);
    // Box 100 x 75 into 160 x 120: 1.6 times, filling the frame.
    EXPECT_EQ(top, 0);
    // The start (0, 0) lies 75 below the curve's top, and 75 × 1.6 = 120.
    EXPECT_EQ(got[0].front(), (Point{0, 120}));
    EXPECT_EQ(got[0].back(), (Point{160, 120}));
}

TEST(SvgImport, WhatLiesOutsideTheFrameIsCutOff) {
    // The rectangle runs clockwise from (100, -40). Inside the frame lie only its bottom edge,
    // from x = 160, and its left side up to y = 0.
    const std::vector<Polyline> got = imported(
        svg("<polyline points='80,60 -80,60'/><rect x='100' y='-40' width='100' height='80'/>"
            "<polygon points='150,60 200,60 200,100 150,100'/>"
            "<line x1='-1e6' y1='10' x2='1e6' y2='10'/>"));
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], (Polyline{{80, 60}, {0, 60}}));
    EXPECT_EQ(got[1], (Polyline{{160, 40}, {100, 40}, {100, 0}}));
    // Cut open at the frame, a closed outline is joined again where it began.
    EXPECT_EQ(got[2], (Polyline{{160, 100}, {150, 100}, {150, 60}, {160, 60}}));
    // A line a million pixels long each way is cut to the frame's width.
    EXPECT_EQ(got[3], (Polyline{{0, 10}, {160, 10}}));
}

TEST(SvgImport, HiddenDefinedAndDescriptiveElementsDrawNothingTextAndPicturesAreNamed) {
    const ImportedDrawing d = importDrawing(
        svg("<title>t</title><defs><path d='M0 0 L160 120'/></defs>"
            "<g style='display: none'><line x1='0' y1='0' x2='160' y2='0'/></g>"
            "<text x='3' y='3'>hello<tspan>x</tspan></text><image href='a.png'/>"
            "<g fill='none'><line x1='10' y1='10' x2='150' y2='10'/>"
            "<circle cx='80' cy='60' r='20' style='stroke:#000;stroke-width:2'/></g>"
            "<metadata><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'/>"
            "</metadata><text>again</text><ellipse cx='80' cy='60' rx='5' ry='4'/>"),
        "t.svg", kFrame);
    // The three strokes are the line, the circle and the ellipse. Title, defs, the hidden group
    // and metadata draw nothing.
    EXPECT_EQ(d.strokes, 3u);
    // Each ignored feature is named once, in first-seen order: text appears twice but is listed
    // once. After it come the image, the circle's stroke style, and the ellipse, which lies
    // outside the fill='none' group.
    EXPECT_EQ(d.ignored, (std::vector<std::string>{"text", "image", "stroke style", "fill"}));
    EXPECT_EQ(ignoredSummary(d), "ignored: text, image, stroke style, fill");
}

TEST(SvgImport, AnEditorsElementsAndNamespacedRootAreRead) {
    // The root's namespace comes through a prefix and an internal entity. Elements in the other
    // namespace are skipped with their content, so the path inside e:namedview draws nothing, and
    // foreign attributes are ignored.
    const std::string text =
        "<?xml version='1.0' encoding='UTF-8' standalone='no'?>\n"
        "<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' "
        "'http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd' [\n"
        "  <!ENTITY ns_svg 'http://www.w3.org/2000/svg'>\n]>\n"
        "<s:svg xmlns:s='&ns_svg;' xmlns:e='urn:editor' viewBox='0 0 160 120' e:version='1'>\n"
        "<e:namedview><s:path d='M0 0 L160 120'/></e:namedview>\n"
        "<s:g e:label='layer'><s:line x1='10' y1='10' x2='150' y2='10' e:x='1'/></s:g>\n"
        "</s:svg>\n";
    EXPECT_EQ(imported(text), (std::vector<Polyline>{{{10, 10}, {150, 10}}}));
}

TEST(SvgImport, TheOutlineFitsTwoHundredEntriesOrTheDrawingIsRefused) {
    // 67 lines, one on each row from 1 to 67.
    std::string lines;
    for (int i = 0; i < 67; ++i) {
        const std::string y = std::to_string(i + 1);
        lines += "<line x1='10' y1='" + y + "' x2='150' y2='" + y + "'/>";
    }
    // 66 lines: two points each, 65 pen-up markers, the end marker.
    const std::size_t end = lines.rfind("<line");
    // rfind finds the last line, so this body keeps only the first 66.
    const ImportedDrawing fits = importDrawing(svg(lines.substr(0, end)), "t.svg", kFrame);
    // 66 × 2 points + 65 markers + 1 end = 198.
    EXPECT_EQ(fits.outline.size(), 198u);
    try {
        // All 67 lines need 134 points, 66 markers and the end: 201, one over.
        importDrawing(svg(lines), "many.svg", kFrame);
        FAIL() << "accepted";
    } catch (const DrawingError& e) {
        EXPECT_STREQ(e.what(), "\"many.svg\" needs 201 entries even as straight strokes; an "
                               "outline holds at most 200.");
    }
}

TEST(SvgImport, TheToleranceIsRaisedUntilTheOutlineFits) {
    // A zigzag of 300 corners, each 20 pixels from its neighbours' line.
    std::string points;
    // x runs from 5 to 154.5 in half steps. 300 corners far exceed the 199 entries available, so
    // only a larger tolerance can drop them.
    for (int i = 0; i < 300; ++i)
        points += number(5 + i * 0.5) + "," + (i % 2 ? "40 " : "60 ");
    const ImportedDrawing d =
        importDrawing(svg("<polyline points='" + points + "'/>"), "t.svg", kFrame);
    EXPECT_TRUE(d.raised);
    EXPECT_LE(d.outline.size(), 200u);
    // More than 150 entries must remain, so the tolerance is not raised far beyond what fitting
    // needs.
    EXPECT_GT(d.outline.size(), 150u);
    EXPECT_GT(d.tolerance, kDrawingTolerance);
    // The summary begins with the stroke count and shows the raised tolerance as toleranceText
    // writes it.
    EXPECT_EQ(importSummary(d).find(std::to_string(d.strokes) + " stroke"), 0u);
    EXPECT_NE(importSummary(d).find("tolerance raised to " + toleranceText(d.tolerance) +
                                    " px to fit 200 entries"),
              std::string::npos);

    // Closed shapes keep a third point at their fewest: 50 triangles take
    // three entries each, 49 markers and the end.
    std::string triangles;
    for (int i = 0; i < 50; ++i) {
        // Polygon i stands at x = 3i + 2 with points (x, 10), (x, 100), (x + 1, 60), (x, 20),
        // closed back to (x, 10). At its fewest it keeps its start, one far corner and its start
        // again.
        const std::string x = std::to_string(3 * i + 2);
        triangles += "<polygon points='" + x + ",10 " + x + ",100 " + std::to_string(3 * i + 3) +
                     ",60 " + x + ",20'/>";
    }
    const ImportedDrawing few = importDrawing(svg(triangles), "t.svg", kFrame);
    // 50 × 3 + 49 markers + 1 end = 200: exactly full.
    EXPECT_EQ(few.outline.size(), 200u);
    for (const Polyline& s : strokesOf(few.outline)) {
        ASSERT_EQ(s.size(), 3u);
        EXPECT_EQ(s.front(), s.back());
    }
}

TEST(SvgImport, AToleranceAskedForIsUsed) {
    // At tolerance 5 the circle must keep fewer than half the points it keeps at the default, yet
    // every exact sample stays within 5 plus one pixel of it.
    const std::string circle = svg("<circle cx='80' cy='60' r='55'/>");
    ImportSettings coarse = kFrame;
    coarse.tolerance = 5;
    const std::vector<Polyline> few = imported(circle, coarse);
    const std::vector<Polyline> many = imported(circle);
    ASSERT_EQ(few.size(), 1u);
    EXPECT_LT(few[0].size() * 2, many[0].size());
    for (Point q : sampled(ellipseArc({80, 60}, 55, 55, 0, 0, 2 * kPi)))
        EXPECT_LE(distanceTo(q, few[0]), 5 + 1);
}

// Hostile and broken files: one message naming the file, nothing read that
// the file names, in bounded time.
class HostileDrawing : public test::TempDirTest {
protected:
    // Imports the text as "bad.svg" and checks that the DrawingError message starts with the
    // quoted name and holds no line break. A file that is accepted records a failure and gives the
    // empty text.
    std::string refusal(const std::string& text) {
        try {
            importDrawing(text, "bad.svg", kFrame);
        } catch (const DrawingError& e) {
            const std::string m = e.what();
            EXPECT_EQ(m.rfind("\"bad.svg\"", 0), 0u) << m;
            EXPECT_EQ(m.find('\n'), std::string::npos) << m;
            return m;
        }
        ADD_FAILURE() << "accepted";
        return {};
    }
};

TEST_F(HostileDrawing, AnExternalEntityIsNeverRead) {
    // The file is written in the test's temporary directory and named three ways: as a file URL,
    // by its absolute path and by a relative name. Each import must be refused with a message
    // about external entities that does not contain the file's text.
    const std::string secret = "TOP-SECRET-BYTES-4711";
    test::writeFile(dir / "secret.txt", secret);
    const std::string file = (dir / "secret.txt").string();
    for (const std::string& ref : {"file://" + file, file, std::string("secret.txt")}) {
        const std::string text = "<!DOCTYPE svg [<!ENTITY leak SYSTEM '" + ref + "'>]>\n" +
                                 svg("<text>&leak;</text><line x1='1' y1='1' x2='9' y2='9'/>");
        const std::string m = refusal(text);
        EXPECT_NE(m.find("external entit"), std::string::npos) << m;
        EXPECT_EQ(m.find(secret), std::string::npos) << m;
    }
    // In an attribute, the parser itself refuses the reference.
    const std::string inAttribute = "<!DOCTYPE svg [<!ENTITY leak SYSTEM 'file://" + file +
                                    "'>]>\n" + svg("<path d='&leak;'/>");
    // Whatever the parser says about the reference in the attribute, its message must not contain
    // the file's text.
    EXPECT_EQ(refusal(inAttribute).find(secret), std::string::npos);
    // A parameter entity is not even looked at: the drawing reads without it.
    const std::string parameter = "<!DOCTYPE svg [<!ENTITY % leak SYSTEM 'file://" + file +
                                  "'> %leak;]>\n" + svg("<line x1='1' y1='1' x2='9' y2='9'/>");
    // The parameter entity's declaration is passed over, so the outline is exactly the line: two
    // points and the end.
    const ImportedDrawing d = importDrawing(parameter, "t.svg", kFrame);
    EXPECT_EQ(outlineText(d.outline).find("TOP"), std::string::npos);
    EXPECT_EQ(d.outline, (Outline{{1, 1}, {9, 9}, kEndEntry}));
}

TEST_F(HostileDrawing, EntityExpansionIsBounded) {
    // l0 is "lol", and each of l1 to l12 holds ten references to the one before, so l12 stands for
    // 10^12 copies. The import must refuse it as amplification within 20 seconds.
    std::string laughs = "<!DOCTYPE svg [<!ENTITY l0 'lol'>";
    for (int i = 1; i <= 12; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " '";
        for (int k = 0; k < 10; ++k)
            laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "'>";
    }
    laughs += "]>\n" + svg("<text>&l12;</text><line x1='1' y1='1' x2='9' y2='9'/>");
    const auto start = std::chrono::steady_clock::now();
    const std::string m = refusal(laughs);
    EXPECT_NE(m.find("amplification"), std::string::npos) << m;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));

    // The same in an attribute, which the parser would have to hold whole.
    std::string wide = "<!DOCTYPE svg [<!ENTITY w '" + std::string(10000, ' ') +
                       "'>]>\n<svg "
                       "xmlns='http://www.w3.org/2000/svg' viewBox='0 0 160 120'><path d='M1 1";
    // 2000 references to 10000 blanks would make an attribute of twenty million characters.
    for (int i = 0; i < 2000; ++i)
        wide += "&w;";
    wide += "L9 9'/></svg>";
    EXPECT_NE(refusal(wide).find("amplification"), std::string::npos);
}

TEST_F(HostileDrawing, BrokenFilesAreNamedWithWhatIsWrong) {
    std::mt19937 random(33);
    std::string noise(4096, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    struct Case {
        std::string text;
        std::string says;
    };
    // 1500 groups opened and never closed exceed the limit of 1000 nested elements.
    std::string deep = "<svg xmlns='http://www.w3.org/2000/svg'>";
    for (int i = 0; i < 1500; ++i)
        deep += "<g>";
    const std::vector<Case> cases = {
        {noise, "\"bad.svg\", line 1: "},
        {"", "\"bad.svg\" is empty."},
        {" \n\t", "\"bad.svg\" is empty."},
        {"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 160 120'/>",
         "\"bad.svg\" has nothing to draw"},
        {svg("<g><text>only words</text></g>"), "\"bad.svg\" has nothing to draw"},
        {svg("<line x1='200' y1='10' x2='300' y2='10'/>"),
         "\"bad.svg\" draws nothing inside its frame."},
        {svg("<line x1='20' y1='10' x2='20' y2='10'/>"),
         "\"bad.svg\" draws nothing inside its frame."},
        {"<html><svg/></html>", "\"bad.svg\", line 1: the first element is <html>: this is no "
                                "SVG drawing."},
        {"<svg xmlns='http://www.w3.org/2000/svg'><path d='M0 0 L", "line 1: unclosed token"},
        {svg("<g>\n<path d='M10 10 L 20'/></g>"),
         "\"bad.svg\", line 3: <path>: d: a number is missing after \"L\" at character 12."},
        {svg("<path d='L10 10'/>"), "line 2: <path>: d: the path does not begin with M at "
                                    "character 1."},
        {svg("<path d='M10 10 K 5 5'/>"), "\"K\" is no path command at character 8."},
        {svg("<path d='M10 10 A 5 5 0 2 0 20 20'/>"), "a flag 0 or 1 is missing after \"A\""},
        {svg("<path d='M1e999 0 L1 1'/>"), "the number \"1e999\" is out of range"},
        {svg("<polyline points='1 2 3'/>"), "<polyline>: points holds an odd count of numbers."},
        {svg("<line x1='1' y1='2' x2='3cubits' y2='4'/>"),
         "<line>: x2: \"cubits\" is no unit of length"},
        {svg("<circle cx='50%' cy='1' r='1'/>"), "<circle>: cx: a percentage is not read."},
        {svg("<g transform='rotate(1,2)'><line x1='1' y1='1' x2='9' y2='9'/></g>"),
         "<g>: transform: \"rotate\" does not take 2 numbers"},
        {svg("<g transform='shear(1)'/>"), "\"shear\" is no transform"},
        {svg("<g transform='translate(1,2'/>"), "\")\" is missing after \"translate\""},
        {svg("<line x1='1' y1='1' x2='9' y2='9'/>", "viewBox='0 0 0 10'"),
         "<svg>: viewBox has no area."},
        {svg("<line x1='1' y1='1' x2='9' y2='9'/>", "viewBox='0 0 10'"),
         "viewBox does not hold four numbers"},
        {deep, "elements nest more than 1000 deep"},
    };
    for (const Case& c : cases) {
        const std::string m = refusal(c.text);
        EXPECT_NE(m.find(c.says), std::string::npos) << m << "\nwanted: " << c.says;
    }
}

TEST_F(HostileDrawing, TooMuchDetailIsRefusedBeforeItFillsTheMemory) {
    std::string d = "M0 0";
    // 300000 relative segments exceed the limit of 250000.
    for (int i = 0; i < 300000; ++i)
        d += "l1 0";
    EXPECT_NE(refusal(svg("<path d='" + d + "'/>")).find("more than 250000 path segments"),
              std::string::npos);
    // Enormous curves are cut into a bounded number of pieces each.
    std::string curves;
    // Control points at 10^7 make each curve enormous; 400 such paths together are refused as too
    // detailed.
    for (int i = 0; i < 400; ++i)
        curves += "<path d='M0 0 C1e7 1e7 -1e7 1e7 160 0'/>";
    EXPECT_NE(refusal(svg(curves)).find("is too detailed"), std::string::npos);
}

TEST_F(HostileDrawing, AFileIsReadUpToItsLimitAndNamed) {
    // A small file reads like its text: the line's two points and the end.
    test::writeFile(dir / "ok.svg", svg("<line x1='1' y1='1' x2='9' y2='9'/>"));
    EXPECT_EQ(importDrawingFile(dir / "ok.svg", kFrame).outline,
              (Outline{{1, 1}, {9, 9}, kEndEntry}));
    // The blanks alone fill kMaxDrawingBytes, so with the root element added the file exceeds the
    // limit.
    test::writeFile(dir / "huge.svg", svg(std::string(kMaxDrawingBytes, ' ')));
    try {
        importDrawingFile(dir / "huge.svg", kFrame);
        FAIL() << "accepted";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("is too large"), std::string::npos) << e.what();
    }
    // The ending is matched without regard to case, and only at the end of the name.
    EXPECT_TRUE(isDrawingName("a/b.SVG"));
    EXPECT_FALSE(isDrawingName("b.svg.dat"));
}

// The path grammar's forms that drawing programs write compactly.
TEST(PathData, NumbersRunTogetherAsTheGrammarAllows) {
    // ".5.5" holds two numbers and "-1-1e1" holds -1 and -10. The further pair "2 2E-1" continues
    // the L to (2, 0.2). After z, "m1 1" is relative to the start (0.5, 0.5), and h2 then reaches
    // 3.5.
    const std::vector<Subpath> p = parsePathData("M.5.5L-1-1e1,2 2E-1zm1 1h2");
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].start, (Point{0.5, 0.5}));
    ASSERT_EQ(p[0].segments.size(), 2u);
    EXPECT_EQ(p[0].segments[0].to, (Point{-1, -10}));
    EXPECT_EQ(p[0].segments[1].to, (Point{2, 0.2}));
    EXPECT_TRUE(p[0].closed);
    // After z the current point is the subpath's start.
    EXPECT_EQ(p[1].start, (Point{1.5, 1.5}));
    EXPECT_EQ(p[1].segments[0].to, (Point{3.5, 1.5}));
    // Blank data and a lone move give no subpaths.
    EXPECT_TRUE(parsePathData("  ").empty());
    EXPECT_TRUE(parsePathData("M1 1").empty());
    EXPECT_EQ(parseNumbers(" 1,2 3\n-4.5e1 "), (std::vector<double>{1, 2, 3, -45}));
    // Millimetres convert at 96 pixels per 25.4 mm, an em counts 16 pixels, and a percentage gives
    // no value.
    EXPECT_EQ(parseLength("2.5mm"), 2.5 * 96 / 25.4);
    EXPECT_EQ(parseLength("1em "), 16);
    EXPECT_EQ(parseLength("50%"), std::nullopt);
}

// The simplification against the plain recursive one it must equal while
// there is room.
std::vector<std::size_t> plainRdp(const Polyline& p, double tolerance) {
    // Keeps index 0, then splits each span at the point farthest from its chord while that
    // distance exceeds the tolerance. Each split point is pushed between its two halves' results,
    // so the indices come out increasing, ending with the last.
    std::vector<std::size_t> kept{0};
    std::function<void(std::size_t, std::size_t)> split = [&](std::size_t a, std::size_t b) {
        double far = 0;
        std::size_t at = a;
        for (std::size_t i = a + 1; i < b; ++i) {
            const double d = segmentDistance(p[i], p[a], p[b]);
            if (d > far) {
                far = d;
                at = i;
            }
        }
        // A distance exactly equal to the tolerance does not split.
        if (far <= tolerance) return;
        split(a, at);
        kept.push_back(at);
        split(at, b);
    };
    split(0, p.size() - 1);
    kept.push_back(p.size() - 1);
    return kept;
}

double strays(const Polyline& from, const Outline& kept) {
    // The worst distance from any original point to the kept entries, joined as one polyline.
    Polyline k;
    for (const OutlineEntry& e : kept)
        k.push_back({static_cast<double>(e.x), static_cast<double>(e.y)});
    double worst = 0;
    for (Point q : from)
        worst = std::max(worst, distanceTo(q, k));
    return worst;
}

TEST(Simplify, KeepsWhatPlainRamerDouglasPeuckerKeepsAndRaisesOnlyWhenItMust) {
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        // A random walk in the frame, a whole pixel a step, so rounding
        // keeps its points.
        Polyline walk{{80, 60}};
        // 3 to 402 points. Each step moves -3..3 on each axis, and a step that stands still or
        // leaves the frame is rejected.
        const int n = 3 + static_cast<int>(random() % 400);
        while (static_cast<int>(walk.size()) < n) {
            const Point last = walk.back();
            const Point next{last.x + static_cast<double>(random() % 7) - 3,
                             last.y + static_cast<double>(random() % 7) - 3};
            if (!(next == last) && next.x >= 0 && next.x <= 160 && next.y >= 0 && next.y <= 120)
                walk.push_back(next);
        }
        // Moving the end keeps the walk from starting and ending on the same point.
        if (walk.front() == walk.back()) walk.back().x += 1;
        // The tolerance ranges from 0.5 to 4.4 pixels.
        const double tolerance = 0.5 + static_cast<double>(random() % 40) / 10;
        const std::vector<std::size_t> plain = plainRdp(walk, tolerance);
        // Room for 1000 entries exceeds any walk's 402 points, so the tolerance never needs
        // raising.
        const Simplified roomy = simplifyStrokes({walk}, tolerance, 1000);
        ASSERT_TRUE(roomy.fits);
        EXPECT_FALSE(roomy.raised);
        Outline expected;
        // Converts plain's indices to whole-pixel entries, dropping any that repeats the entry
        // just before it.
        for (std::size_t i : plain) {
            const OutlineEntry e{static_cast<std::int32_t>(walk[i].x),
                                 static_cast<std::int32_t>(walk[i].y)};
            if (expected.empty() || !(expected.back() == e)) expected.push_back(e);
        }
        EXPECT_EQ(roomy.entries, expected) << "round " << round;

        // Room of 2 to 21 entries. The tolerance must be raised exactly when plain keeps more
        // points than fit. A raised result must still lie within its tolerance, and plain at that
        // tolerance must fit too.
        const std::size_t room = 2 + random() % 20;
        const Simplified tight = simplifyStrokes({walk}, tolerance, room);
        EXPECT_LE(tight.entries.size(), room);
        EXPECT_EQ(tight.raised, plain.size() > room) << round;
        if (tight.raised) {
            EXPECT_LE(strays(walk, tight.entries), tight.tolerance + 1e-9);
            EXPECT_LE(plainRdp(walk, tight.tolerance).size(), room);
        }
    }
}

TEST(Simplify, StrokesShareTheRoomAndOnlyWhatCannotFitIsRefused) {
    // a zigzags by 5 and b by 10, far over 0.5, so every point is kept: 5 + marker + 3 = 9
    // entries.
    const Polyline a{{0, 0}, {10, 5}, {20, 0}, {30, 5}, {40, 0}};
    const Polyline b{{0, 50}, {10, 60}, {20, 50}};
    const Simplified both = simplifyStrokes({a, b}, 0.5, 100);
    EXPECT_EQ(
        both.entries,
        (Outline{
            {0, 0}, {10, 5}, {20, 0}, {30, 5}, {40, 0}, kPenUpEntry, {0, 50}, {10, 60}, {20, 50}}));
    // Two ends each and a marker is the least they take.
    const Simplified least = simplifyStrokes({a, b}, 0.5, 5);
    // Room 5 fits only by raising the tolerance until each stroke keeps just its ends.
    EXPECT_TRUE(least.fits && least.raised);
    EXPECT_EQ(least.entries, (Outline{{0, 0}, {40, 0}, kPenUpEntry, {0, 50}, {20, 50}}));
    // Room 4 fails: needed reports the 5 entries of the least form, and no entries are returned.
    const Simplified none = simplifyStrokes({a, b}, 0.5, 4);
    EXPECT_FALSE(none.fits);
    EXPECT_EQ(none.needed, 5u);
    EXPECT_TRUE(none.entries.empty());
    // A stroke of one point, or one that rounds to one, draws nothing.
    const Simplified dots = simplifyStrokes({{{3, 3}}, {{1.2, 1.2}, {0.9, 1.1}}, b}, 0.5, 100);
    // Only b counts as a stroke, so no marker comes before its points.
    EXPECT_EQ(dots.strokes, 1u);
    EXPECT_EQ(dots.entries, (Outline{{0, 50}, {10, 60}, {20, 50}}));
}

} // namespace
} // namespace vellumo::drawing
