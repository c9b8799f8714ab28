// A smooth sheet against a small reference of the Kochanek-Bartels form
// written here: every way a cubic Hermite segment in its absolute form,
// h00 p0 + h10 m0 + h01 p1 + h11 m1, over each point (linear), each
// stroke's centroid, turn and log-scale (rigid), or its centroid, first
// direction, edge lengths and turning angle (intrinsic).
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "frames/Preview.h"
#include "frames/Sheet.h"
#include "frames/Timing.h"
#include "raster/RasterCanvas.h"

namespace vellumo {
namespace {

using test::crlf;
constexpr double kPi = std::numbers::pi;

struct Point {
    double x, y;
};

struct Shape {
    double tension = 0, continuity = 0, bias = 0;
};

double hermite(double p0, double p1, double m0, double m1, double u) {
    const double u2 = u * u, u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * p0 + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * p1 +
           (u3 - u2) * m1;
}

// One value of a curve through the keys: it changes by change[w] over way w
// and starts way s at `begin`. The tangent at a key weighs the change into
// it and the change out of it; an end key of a sheet without cycle takes
// the chord.
double curveAt(const std::vector<double>& change, bool cycle, const std::vector<Shape>& keys,
               std::size_t s, double begin, double u) {
    const std::size_t ways = change.size();
    const std::optional<std::size_t> before = s > 0   ? std::optional(s - 1)
                                              : cycle ? std::optional(ways - 1)
                                                      : std::nullopt;
    const std::optional<std::size_t> after = s + 1 < ways ? std::optional(s + 1)
                                             : cycle      ? std::optional<std::size_t>(0)
                                                          : std::nullopt;
    const Shape& a = keys[s];
    const Shape& b = keys[(s + 1) % keys.size()];
    double m0 = change[s], m1 = change[s];
    if (before)
        m0 = (1 - a.tension) * (1 + a.bias) * (1 + a.continuity) / 2 * change[*before] +
             (1 - a.tension) * (1 - a.bias) * (1 - a.continuity) / 2 * change[s];
    if (after)
        m1 = (1 - b.tension) * (1 + b.bias) * (1 - b.continuity) / 2 * change[s] +
             (1 - b.tension) * (1 - b.bias) * (1 + b.continuity) / 2 * change[*after];
    return hermite(begin, begin + change[s], m0, m1, u);
}

// The changes of a value given at every key, over every way.
std::vector<double> changes(const std::vector<double>& atKeys, bool cycle) {
    std::vector<double> out;
    for (std::size_t k = 0; k + 1 < atKeys.size(); ++k)
        out.push_back(atKeys[k + 1] - atKeys[k]);
    if (cycle) out.push_back(atKeys.front() - atKeys.back());
    return out;
}

double shorterWay(double a) {
    a = std::remainder(a, 2 * kPi);
    return a <= -kPi ? a + 2 * kPi : a;
}

std::string keyFile(const std::vector<Point>& points) {
    std::string text;
    for (const Point& p : points)
        text += std::to_string(static_cast<int>(p.x)) + "," +
                std::to_string(static_cast<int>(p.y)) + "\r\n";
    return text + "-3,-3\r\n";
}

// Where the way's entries stand at every step, as the run places them.
std::vector<std::vector<Point>> placed(const SheetWay& way, std::size_t points) {
    std::vector<std::vector<Point>> out;
    for (std::int32_t i = 0; i <= way.settings.frames; ++i) {
        Table x{}, y{};
        placeWayStep(way, i, x, y);
        std::vector<Point> at;
        for (std::size_t j = 0; j < points; ++j)
            at.push_back({static_cast<double>(x[j]), static_cast<double>(y[j])});
        out.push_back(at);
    }
    return out;
}

struct CurveCase {
    const char* what;
    std::vector<std::vector<Point>> keys; // every key's points, one stroke
    std::vector<Shape> shapes;            // per key
    bool cycle = false;
    const char* motion = "linear";
    std::vector<int> turns; // per way, rigid
};

CurveCase curveCase(const char* what, std::vector<std::vector<Point>> keys,
                    std::vector<Shape> shapes, bool cycle = false, const char* motion = "linear",
                    std::vector<int> turns = {}) {
    return {what, std::move(keys), std::move(shapes), cycle, motion, std::move(turns)};
}

// The sheet of the case: key i in k<i>.dat, 10 frames a way but 12 for the
// second, which eases in, so that each way's timing is seen to map its own
// frames onto its own segment.
std::string sheetOf(const CurveCase& c, const std::filesystem::path& dir) {
    std::string text;
    for (std::size_t k = 0; k < c.keys.size(); ++k) {
        const std::string name = "k" + std::to_string(k) + ".dat";
        test::writeFile(dir / name, keyFile(c.keys[k]));
        text += name;
        const bool leads = c.cycle || k + 1 < c.keys.size();
        if (leads && k == 1) text += " frames=12 timing=ease-in";
        if (leads) text += std::string(" motion=") + c.motion;
        if (leads && k < c.turns.size() && c.turns[k] != 0)
            text += " turns=" + std::to_string(c.turns[k]);
        const Shape& s = c.shapes[k];
        for (const auto& [word, v] :
             {std::pair{"tension", s.tension}, std::pair{"continuity", s.continuity},
              std::pair{"bias", s.bias}})
            if (v != 0) text += std::string(" ") + word + "=" + std::to_string(v);
        text += "\n";
    }
    text += "smooth\n";
    if (c.cycle) text += "cycle\n";
    return text;
}

// The share of the way at step i: linear, or ease-in (i/N squared).
double shareAt(const SheetWay& way, std::int32_t i) {
    const double t = static_cast<double>(i) / way.settings.frames;
    return way.settings.timing == Timing::EaseIn ? t * t : t;
}

// What the reference puts point m of way s at share u.
using Reference = std::function<Point(std::size_t s, std::size_t m, double u)>;

Reference linearReference(const CurveCase& c) {
    return [c](std::size_t s, std::size_t m, double u) {
        std::vector<double> xs, ys;
        for (const auto& key : c.keys) {
            xs.push_back(key[m].x);
            ys.push_back(key[m].y);
        }
        return Point{curveAt(changes(xs, c.cycle), c.cycle, c.shapes, s, xs[s], u),
                     curveAt(changes(ys, c.cycle), c.cycle, c.shapes, s, ys[s], u)};
    };
}

Point centroid(const std::vector<Point>& points) {
    Point c{0, 0};
    for (const Point& p : points) {
        c.x += p.x / static_cast<double>(points.size());
        c.y += p.y / static_cast<double>(points.size());
    }
    return c;
}

// Keys that are exact similarities of one shape: key k is the shape turned
// by angle[k], scaled by scale[k], about centre[k].
struct Similar {
    std::vector<Point> shape;
    std::vector<Point> centre;
    std::vector<double> angle; // degrees, as the ways turn: whole turns count
    std::vector<double> scale;
};

std::vector<std::vector<Point>> similarKeys(const Similar& s) {
    std::vector<std::vector<Point>> keys;
    for (std::size_t k = 0; k < s.centre.size(); ++k) {
        const double a = s.angle[k] * kPi / 180;
        std::vector<Point> key;
        for (const Point& p : s.shape)
            key.push_back(
                {std::round(s.centre[k].x + s.scale[k] * (std::cos(a) * p.x - std::sin(a) * p.y)),
                 std::round(s.centre[k].y + s.scale[k] * (std::sin(a) * p.x + std::cos(a) * p.y))});
        keys.push_back(key);
    }
    return keys;
}

// Rigid: the centroid, the angle and the log-scale on the curve, the begin
// key's points turned and scaled about its centroid by what they have gone.
Reference rigidReference(const CurveCase& c, const Similar& sim) {
    return [c, sim](std::size_t s, std::size_t m, double u) {
        std::vector<double> cx, cy, angle, logScale;
        for (std::size_t k = 0; k < c.keys.size(); ++k) {
            cx.push_back(centroid(c.keys[k]).x);
            cy.push_back(centroid(c.keys[k]).y);
            angle.push_back(sim.angle[k] * kPi / 180);
            logScale.push_back(std::log(sim.scale[k]));
        }
        std::vector<double> turn = changes(angle, c.cycle);
        if (c.cycle) turn.back() += 2 * kPi * std::ceil(-turn.back() / (2 * kPi)); // forward
        const double a = curveAt(turn, c.cycle, c.shapes, s, 0, u);
        const double ls = curveAt(changes(logScale, c.cycle), c.cycle, c.shapes, s, 0, u);
        const Point o{c.keys[s][m].x - cx[s], c.keys[s][m].y - cy[s]};
        const double k = std::exp(ls);
        return Point{curveAt(changes(cx, c.cycle), c.cycle, c.shapes, s, cx[s], u) +
                         k * (std::cos(a) * o.x - std::sin(a) * o.y),
                     curveAt(changes(cy, c.cycle), c.cycle, c.shapes, s, cy[s], u) +
                         k * (std::sin(a) * o.x + std::cos(a) * o.y)};
    };
}

// Intrinsic, three points: the first edge's direction, both lengths and
// the turn at the middle point on the curve, the centroid too; the stroke
// rebuilt from them.
Reference intrinsicReference(const CurveCase& c) {
    return [c](std::size_t s, std::size_t m, double u) {
        std::vector<double> cx, cy, dir, len0, len1, bendAt;
        for (const auto& key : c.keys) {
            cx.push_back(centroid(key).x);
            cy.push_back(centroid(key).y);
            const double d0 = std::atan2(key[1].y - key[0].y, key[1].x - key[0].x);
            const double d1 = std::atan2(key[2].y - key[1].y, key[2].x - key[1].x);
            // Unwrapped from key to key the short way.
            dir.push_back(dir.empty() ? d0 : dir.back() + shorterWay(d0 - dir.back()));
            len0.push_back(std::hypot(key[1].x - key[0].x, key[1].y - key[0].y));
            len1.push_back(std::hypot(key[2].x - key[1].x, key[2].y - key[1].y));
            bendAt.push_back(shorterWay(d1 - d0));
        }
        std::vector<double> turn = changes(dir, c.cycle), bend = changes(bendAt, c.cycle);
        for (double& b : bend)
            b = shorterWay(b);
        if (c.cycle) turn.back() = shorterWay(turn.back());
        const double d0 = curveAt(turn, c.cycle, c.shapes, s, dir[s], u);
        const double d1 = d0 + curveAt(bend, c.cycle, c.shapes, s, bendAt[s], u);
        const double l0 = curveAt(changes(len0, c.cycle), c.cycle, c.shapes, s, len0[s], u);
        const double l1 = curveAt(changes(len1, c.cycle), c.cycle, c.shapes, s, len1[s], u);
        const Point p[3] = {
            {0, 0},
            {l0 * std::cos(d0), l0 * std::sin(d0)},
            {l0 * std::cos(d0) + l1 * std::cos(d1), l0 * std::sin(d0) + l1 * std::sin(d1)}};
        const Point mid = centroid({p[0], p[1], p[2]});
        const double mx = curveAt(changes(cx, c.cycle), c.cycle, c.shapes, s, cx[s], u);
        const double my = curveAt(changes(cy, c.cycle), c.cycle, c.shapes, s, cy[s], u);
        return Point{p[m].x - mid.x + mx, p[m].y - mid.y + my};
    };
}

class SheetCurve : public test::TempDirTest {
protected:
    // Every step of every way within rounding of the reference, and the
    // keys exactly at their frames.
    void expectOnReference(const CurveCase& c, const Reference& reference) {
        SCOPED_TRACE(c.what);
        test::writeFile(dir / "c.sheet", sheetOf(c, dir.path()));
        const Sheet sheet = loadSheet(dir / "c.sheet");
        ASSERT_TRUE(sheet.smooth);
        const std::vector<SheetWay> ways = loadSheetWays(sheet, dir / "c.sheet", {});
        const std::size_t points = c.keys[0].size();
        bool curved = false;
        for (std::size_t s = 0; s < ways.size(); ++s) {
            EXPECT_TRUE(ways[s].plan.fallbacks().empty()) << "way " << s;
            curved = curved || !ways[s].curve.straight();
            const auto got = placed(ways[s], points);
            for (std::int32_t i = 0; i <= ways[s].settings.frames; ++i) {
                for (std::size_t m = 0; m < points; ++m) {
                    const Point want = reference(s, m, shareAt(ways[s], i));
                    const Point at = got[static_cast<std::size_t>(i)][m];
                    // Rounded to the nearest, ties either way.
                    EXPECT_LE(std::max(std::fabs(at.x - want.x), std::fabs(at.y - want.y)),
                              0.5 + 1e-6)
                        << "way " << s << " step " << i << " point " << m << ": (" << at.x << ", "
                        << at.y << ") for (" << want.x << ", " << want.y << ")";
                }
            }
            const auto& to = c.keys[(s + 1) % c.keys.size()];
            for (std::size_t m = 0; m < points; ++m) {
                EXPECT_EQ(got.front()[m].x, c.keys[s][m].x);
                EXPECT_EQ(got.front()[m].y, c.keys[s][m].y);
                EXPECT_EQ(got.back()[m].x, to[m].x);
                EXPECT_EQ(got.back()[m].y, to[m].y);
            }
        }
        EXPECT_TRUE(curved);
    }
};

const std::vector<std::vector<Point>> kFourKeys = {
    {{20, 100}, {30, 90}, {25, 80}},
    {{60, 20}, {70, 30}, {80, 20}},
    {{110, 90}, {100, 80}, {120, 70}},
    {{150, 30}, {140, 40}, {130, 35}},
};

TEST_F(SheetCurve, LinearMotionFollowsTheHermiteFormThroughEveryKey) {
    const std::vector<std::vector<Point>> three(kFourKeys.begin(), kFourKeys.begin() + 3);
    const CurveCase cases[] = {
        curveCase("three keys, Catmull-Rom", three, std::vector<Shape>(3)),
        curveCase("four keys", kFourKeys, std::vector<Shape>(4)),
        curveCase("four keys, cycle", kFourKeys, std::vector<Shape>(4), true),
        curveCase("three keys, cycle", three, std::vector<Shape>(3), true),
        curveCase("tension 1 stops at key 1", kFourKeys, {{}, {1, 0, 0}, {}, {}}),
        curveCase("bias 1 at key 2", kFourKeys, {{}, {}, {0, 0, 1}, {}}),
        curveCase("bias -1 at key 1, cycle", kFourKeys, {{}, {0, 0, -1}, {}, {}}, true),
        curveCase("continuity -0.5 and tension -0.25 at key 0 of a cycle", kFourKeys,
                  {{-0.25, -0.5, 0}, {}, {}, {}}, true),
    };
    for (const CurveCase& c : cases)
        expectOnReference(c, linearReference(c));
}

TEST_F(SheetCurve, RigidMotionCurvesTheCentroidTheTurnAndTheLogScale) {
    Similar turning;
    turning.shape = {{-6, -4}, {6, -4}, {6, 4}, {-6, 4}};
    turning.centre = {{40, 60}, {80, 35}, {120, 60}, {80, 85}};
    turning.angle = {0, 90, 180, 270};
    turning.scale = {1, 2, 1, 2};
    const CurveCase cycle =
        curveCase("four keys, cycle", similarKeys(turning), std::vector<Shape>(4), true, "rigid");
    expectOnReference(cycle, rigidReference(cycle, turning));

    // A whole turn more on the first way, and a stop at the middle key.
    Similar spin = turning;
    spin.centre.resize(3);
    spin.angle = {0, 450, 540};
    spin.scale = {1, 2, 1};
    for (const auto& [what, shapes] :
         {std::pair{"three keys, turns=1, tension 1 at key 1",
                    std::vector<Shape>{{}, {1, 0, 0}, {}}},
          std::pair{"three keys, turns=1, bias 1 at key 1", std::vector<Shape>{{}, {0, 0, 1}, {}}},
          std::pair{"three keys, turns=1, bias -1 at key 1",
                    std::vector<Shape>{{}, {0, 0, -1}, {}}}}) {
        const CurveCase spun = curveCase(what, similarKeys(spin), shapes, false, "rigid", {1, 0});
        expectOnReference(spun, rigidReference(spun, spin));
    }
}

TEST_F(SheetCurve, IntrinsicMotionCurvesEdgeLengthsAndTurningAngles) {
    // Every key bends the same way round, so that none is the mirror image
    // of the next (which would move linearly).
    const std::vector<std::vector<Point>> keys = {
        {{30, 60}, {50, 60}, {60, 40}},
        {{60, 40}, {80, 50}, {85, 30}},
        {{100, 60}, {115, 70}, {130, 60}},
        {{70, 90}, {90, 85}, {100, 70}},
    };
    const std::vector<std::vector<Point>> three(keys.begin(), keys.begin() + 3);
    const CurveCase cases[] = {
        curveCase("three keys", three, std::vector<Shape>(3), false, "intrinsic"),
        curveCase("four keys, cycle, bias -1 at key 2", keys, {{}, {}, {0, 0, -1}, {}}, true,
                  "intrinsic"),
        curveCase("four keys, tension 1 at key 1", keys, {{}, {1, 0, 0}, {}, {}}, false,
                  "intrinsic"),
        curveCase("four keys, bias 1 at key 1", keys, {{}, {0, 0, 1}, {}, {}}, false, "intrinsic"),
    };
    for (const CurveCase& c : cases)
        expectOnReference(c, intrinsicReference(c));
}

// The square of ten pixels goes left-bottom, top, right-bottom; the path of
// its centre between the frame before the middle key and the frame after.
double turnAtTheMiddleKey(const std::filesystem::path& dir, bool smooth) {
    test::writeFile(dir / "low-left.dat", crlf({"25,89", "35,89", "35,99", "25,99", "-3,-3"}));
    test::writeFile(dir / "top.dat", crlf({"75,25", "85,25", "85,35", "75,35", "-3,-3"}));
    test::writeFile(dir / "low-right.dat", crlf({"125,89", "135,89", "135,99", "125,99", "-3,-3"}));
    test::writeFile(dir / "square.sheet", std::string("low-left.dat\ntop.dat\nlow-right.dat\n") +
                                              (smooth ? "smooth\n" : ""));
    const Sheet sheet = loadSheet(dir / "square.sheet");
    const std::vector<SheetWay> ways = loadSheetWays(sheet, dir / "square.sheet", {});
    const auto centre = [](const SheetWay& way, std::int32_t i) {
        Table x{}, y{};
        placeWayStep(way, i, x, y);
        return Point{(x[0] + x[1] + x[2] + x[3]) / 4.0, (y[0] + y[1] + y[2] + y[3]) / 4.0};
    };
    const Point before = centre(ways[0], 9), key = centre(ways[1], 0), after = centre(ways[1], 1);
    const double in = std::atan2(key.y - before.y, key.x - before.x);
    const double out = std::atan2(after.y - key.y, after.x - key.x);
    return std::fabs(shorterWay(out - in)) * 180 / kPi;
}

TEST_F(SheetCurve, APointsPathTurnsLittleAtASmoothKey) {
    const double straight = turnAtTheMiddleKey(dir.path(), false);
    const double smooth = turnAtTheMiddleKey(dir.path(), true);
    EXPECT_GT(straight, 100) << "the chain of straight ways kinks at the key";
    EXPECT_LT(smooth, 30) << straight;
}

// Every frame of a run of the sheet, as pixels.
std::vector<std::vector<Color>> runPixels(const std::filesystem::path& file) {
    std::vector<std::vector<Color>> frames;
    runSheet(loadSheet(file), file, {}, [&](std::size_t, std::size_t, const RasterCanvas& c) {
        frames.push_back(c.pixels());
    });
    return frames;
}

TEST_F(SheetCurve, ASmoothSheetOfTwoKeysIsTheSheetWithoutSmooth) {
    test::writeFile(dir / "a.dat",
                    crlf({"20,20", "60,25", "70,60", "-1,-1", "10,100", "30,110", "-3,-3"}));
    test::writeFile(dir / "b.dat",
                    crlf({"100,30", "140,50", "120,90", "-1,-1", "90,100", "150,110", "-3,-3"}));
    for (const std::string key : {"a.dat frames=13 timing=ease-out hold=1",
                                  "a.dat frames=17 motion=rigid turns=-1 timing=steps(4)",
                                  "a.dat frames=11 motion=intrinsic timing=ease-in-out"}) {
        SCOPED_TRACE(key);
        test::writeFile(dir / "plain.sheet", key + "\nb.dat hold=2\n");
        test::writeFile(dir / "smooth.sheet", key + "\nb.dat hold=2\nsmooth\n");
        const auto plain = runPixels(dir / "plain.sheet");
        const auto smooth = runPixels(dir / "smooth.sheet");
        ASSERT_EQ(plain.size(), smooth.size());
        for (std::size_t i = 0; i < plain.size(); ++i)
            EXPECT_EQ(plain[i], smooth[i]) << "frame " << i;
        const Sheet sheet = loadSheet(dir / "smooth.sheet");
        EXPECT_TRUE(loadSheetWays(sheet, dir / "smooth.sheet", {})[0].curve.straight());
    }
}

struct Misfit {
    std::vector<std::string> second; // the second key's lines
    std::string differs;
};

TEST_F(SheetCurve, KeysThatDoNotLineUpAreRefusedWithTheKeysLineAndWhatDiffers) {
    test::writeFile(dir / "a.dat", crlf({"10,10", "20,20", "-1,-1", "30,30", "-3,-3"}));
    test::writeFile(dir / "c.dat", crlf({"50,10", "60,20", "-1,-1", "70,30", "-3,-3"}));
    const Misfit cases[] = {
        {{"10,10", "20,20", "-1,-1", "30,30", "40,40", "-3,-3"},
         "has 6 entries where \"a.dat\" (%p 1) has 5"},
        {{"10,10", "-1,-1", "20,20", "30,30", "-3,-3"},
         "has a pen-up marker at its line 2 where \"a.dat\" (%p 1) has a point"},
        {{"10,10", "20,20", "-2,5", "30,30", "-3,-3"},
         "has an entry that draws nothing at its line 3 where \"a.dat\" (%p 1) has a pen-up "
         "marker"},
        {{"10,10", "20,20", "-1,-1", "30,30"}, "has 4 entries where \"a.dat\" (%p 1) has 5"},
    };
    for (const Misfit& c : cases) {
        SCOPED_TRACE(c.differs);
        std::string lines;
        for (const std::string& l : c.second)
            lines += l + "\r\n";
        test::writeFile(dir / "b.dat", lines);
        test::writeFile(dir / "s.sheet", "a.dat\n\nb.dat\nc.dat\nsmooth\n");
        // Loading the sheet checks the keys before any way is drawn.
        EXPECT_THROW(loadSheet(dir / "s.sheet"), SheetError);
        const Sheet sheet = parseSheet(test::readFile(dir / "s.sheet"), "s.sheet");
        const SheetPlace row{"the sheet", "row"};
        for (const SheetPlace* where : {static_cast<const SheetPlace*>(nullptr), &row}) {
            const std::string place =
                where ? "\"the sheet\", row 3" : "\"" + (dir / "s.sheet").string() + "\", line 3";
            try {
                loadSheetWays(sheet, dir / "s.sheet", {}, where);
                ADD_FAILURE() << "accepted";
            } catch (const SheetError& e) {
                EXPECT_EQ(e.line(), 3);
                EXPECT_EQ(e.word(), "b.dat");
                const std::string message = e.what();
                std::string differs = c.differs;
                differs.replace(differs.find("%p"), 2, where ? "row" : "line");
                EXPECT_EQ(message.rfind(place + ": \"b.dat\" " + differs, 0), 0u) << message;
            }
        }
        EXPECT_THROW(checkSmoothKeys(sheet, dir / "s.sheet", {"the sheet", "row"}), SheetError);
        // Without "smooth" the keys go their straight ways as ever.
        test::writeFile(dir / "s.sheet", "a.dat\n\nb.dat\nc.dat\n");
        const Sheet plain = loadSheet(dir / "s.sheet");
        EXPECT_NO_THROW(loadSheetWays(plain, dir / "s.sheet", {}));
        EXPECT_NO_THROW(checkSmoothKeys(plain, dir / "s.sheet", {"the sheet", "row"}));
    }
}

// The preview draws a smooth sheet's frames as the run writes them, and its
// paths go through all the keys on the run's places.
TEST_F(SheetCurve, ThePreviewShowsTheRunsFramesAndEveryPointsWholePath) {
    const CurveCase c = curveCase("", kFourKeys, {{}, {0, 0, 1}, {}, {}}, true, "rigid");
    test::writeFile(dir / "c.sheet", sheetOf(c, dir.path()));
    const Sheet sheet = loadSheet(dir / "c.sheet");
    const auto written = runPixels(dir / "c.sheet");
    const std::vector<SheetWay> ways = loadSheetWays(sheet, dir / "c.sheet", {});
    PreviewRenderer renderer;
    renderer.setSequence(ways, sheetSequence(sheet), SheetRunSettings{}.lineWidth, true);
    ASSERT_EQ(renderer.frames() + 1, static_cast<std::int32_t>(written.size()));
    for (std::int32_t i = renderer.frames(); i >= 0; --i)
        EXPECT_EQ(renderer.step(i).pixels(), written[static_cast<std::size_t>(i)]) << i;

    // One path a point, from the first key round to the first key again,
    // the same whichever frame is shown.
    const std::vector<TravelPath>& paths = renderer.paths(0);
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(renderer.paths(renderer.frames()), paths);
    for (std::size_t m = 0; m < 3; ++m) {
        TravelPath expected;
        for (const SheetWay& way : ways) {
            for (const auto& at : placed(way, 3)) {
                const std::pair<std::int32_t, std::int32_t> p{static_cast<std::int32_t>(at[m].x),
                                                              static_cast<std::int32_t>(at[m].y)};
                if (expected.empty() || expected.back() != p) expected.push_back(p);
            }
        }
        EXPECT_EQ(paths[m], expected) << "point " << m;
        EXPECT_EQ(paths[m].front(), paths[m].back());
    }
}

} // namespace
} // namespace vellumo
