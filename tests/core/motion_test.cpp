// Motion: stroke pairs with known answers (turned and moved rectangles,
// scaled copies, whole turns, blended edge lengths and angles, closed
// strokes), the strokes that fall back and why, and the linear run unchanged.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "frames/FrameRun.h"
#include "frames/Motion.h"
#include "outline/Entry.h"
#include "outline/Errors.h"
#include "outline/LineList.h"
#include "outline/PointTables.h"
#include "raster/Bmp.h"
#include "raster/RasterCanvas.h"

namespace vellumo {
namespace {

constexpr double kPi = std::numbers::pi;

// A point in doubles. Expected positions are computed exactly in this form, and only the key
// outlines are rounded to the integer entries the tables hold.
struct P {
    double x, y;
};
using Outline = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Marker entries rather than points. `kPenUp` splits an outline into strokes, and the fallback
// cases count their strokes across it. `kEnd` closes an outline, and every outline built by a test
// ends with one.
constexpr std::pair<std::int32_t, std::int32_t> kPenUp{-1, -1};
constexpr std::pair<std::int32_t, std::int32_t> kEnd{-3, -3};

// The two keys in the tables as a run holds them: end tables as deltas.
PointTables keys(const Outline& begin, const Outline& end, int* last = nullptr) {
    PointTables t;
    for (std::size_t j = 0; j < begin.size(); ++j)
        std::tie(t.BeginX[j], t.BeginY[j]) = begin[j];
    for (std::size_t j = 0; j < end.size(); ++j)
        std::tie(t.EndX[j], t.EndY[j]) = end[j];
    // `toDeltas` turns the end tables into deltas, as a run holds them, and returns the index of
    // the last entry to place. `Steps::at` and `drawStep` work on entries 0 to that index
    // inclusive, so the markers come back too.
    const int a = toDeltas(t);
    // Optional out-parameter: callers that need only the tables pass nothing.
    if (last) *last = a;
    return t;
}

// Positions of every entry at step i of N under a motion.
struct Steps {
    // The default initializer of `last` runs before `t` is built, and `keys` then writes the real
    // index into it. Declared after `t`, the default would run second and reset it to 0.
    int last = 0; // before t, which fills it
    PointTables t;
    FrameRunSettings settings;
    MotionPlan plan;

    // `settings.frames` is set to N, so step i stands at share i/N before timing. The plan is
    // built once from the tables and reused by every call to `at`.
    Steps(const Outline& begin, const Outline& end, Motion motion, std::int32_t N,
          std::int32_t turns = 0)
        : t(keys(begin, end, &last)) {
        settings.frames = N;
        settings.motion = motion;
        settings.turns = turns;
        // The plan analyses the strokes once, and its `fallbacks()` list is what the tests check.
        // The plan is not told the timing, so changing `settings.timing` after construction still
        // takes effect at the next `at`.
        plan = MotionPlan(t, last, motion, turns);
    }
    std::vector<P> at(std::int32_t i) const {
        // Value-initialised, so both tables start at zero before `placeStep` fills them.
        Table x{}, y{};
        placeStep(t, last, i, settings, plan, x, y);
        std::vector<P> ps;
        // Inclusive bound: entries 0 to `last`, markers included, so callers index points by their
        // entry positions.
        for (std::size_t j = 0; j <= static_cast<std::size_t>(last); ++j)
            ps.push_back({double(x[j]), double(y[j])});
        return ps;
    }
};

// Turns `p` about `about` by `angle` radians and scales its offset by `scale`. For example,
// `turned({80, 10}, {80, 60}, pi/2)` has dx = 0 and dy = -50, so it gives x = 80 - (1)(-50) = 130
// and y = 60 + 0 = 60, the point (130, 60).
P turned(P p, P about, double angle, double scale = 1.0) {
    const double c = std::cos(angle) * scale, s = std::sin(angle) * scale;
    const double dx = p.x - about.x, dy = p.y - about.y;
    return {about.x + c * dx - s * dy, about.y + s * dx + c * dy};
}

// Mean of the points. Every caller passes at least one point.
P centroid(const std::vector<P>& ps) {
    P c{0, 0};
    for (const P& p : ps) {
        c.x += p.x;
        c.y += p.y;
    }
    return {c.x / double(ps.size()), c.y / double(ps.size())};
}

// Shoelace formula, with `fabs` so the order of the corners does not matter. The 60 by 30
// rectangle below gives 1800.
double area(const std::vector<P>& corners) {
    double twice = 0;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const P& a = corners[k];
        const P& b = corners[(k + 1) % corners.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2;
}

double dist(P a, P b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// `lround` rounds halves away from zero, so 12.5 becomes 13 and -12.5 becomes -13. This gives the
// integer keys the tables take.
Outline rounded(const std::vector<P>& ps) {
    Outline o;
    for (const P& p : ps)
        o.emplace_back(static_cast<std::int32_t>(std::lround(p.x)),
                       static_cast<std::int32_t>(std::lround(p.y)));
    return o;
}

// ---- rigid ----------------------------------------------------------------

TEST(RigidMotion, ATurnedAndMovedRectangleStaysARectangleOnTheWay) {
    const std::vector<P> rect{{40, 40}, {100, 40}, {100, 70}, {40, 70}};
    // The pivot (75, 50) is not the rectangle's centroid (70, 55). Any turn about one point equals
    // the same turn about the centroid plus a shift, so the expectation below still holds: a turn
    // about the centroid while the centroid moves straight.
    const P pivot{75, 50}, move{12, -7};
    const double beginArea = area(rect);
    struct Case {
        double degrees;
        bool linearShrinks; // the straight lines pass through a much smaller quad
    };
    // Linear blending sends each corner to the midpoint of it and its turned image. That is the
    // shape turned by half the angle and scaled by cos(angle/2), so its area scales by
    // cos²(angle/2): 0.93 at 30°, 0.5 at 90°, 0.008 at 170°, and 0.25 at -120°. Only 30° stays
    // above the 0.75 bound.
    const Case cases[] = {{30, false}, {90, true}, {170, true}, {-120, true}};
    for (const Case& c : cases) {
        const double phi = c.degrees * kPi / 180;
        std::vector<P> exactEnd;
        for (const P& p : rect) {
            const P q = turned(p, pivot, phi);
            exactEnd.push_back({q.x + move.x, q.y + move.y});
        }
        // The expectations use the unrounded `exactEnd`, which is why each corner gets 1.0 of
        // slack.
        Outline begin = rounded(rect), end = rounded(exactEnd);
        begin.push_back(kEnd);
        end.push_back(kEnd);
        const std::int32_t N = 10;
        const Steps rigid(begin, end, Motion::Rigid, N);
        EXPECT_TRUE(rigid.plan.fallbacks().empty());
        const P c0 = centroid(rect), c1 = centroid(exactEnd);
        for (std::int32_t i = 0; i <= N; ++i) {
            const double f = double(i) / N;
            const std::vector<P> got = rigid.at(i);
            // Only the four corners: entry 4 is the `kEnd` marker.
            std::vector<P> corners(got.begin(), got.begin() + 4);
            for (std::size_t k = 0; k < 4; ++k) {
                // The begin rectangle turned by f of the angle about its
                // centroid, the centroid on the straight way.
                P want = turned(rect[k], c0, f * phi);
                want.x += f * (c1.x - c0.x);
                want.y += f * (c1.y - c0.y);
                EXPECT_NEAR(got[k].x, want.x, 1.0)
                    << c.degrees << "° step " << i << " corner " << k;
                EXPECT_NEAR(got[k].y, want.y, 1.0)
                    << c.degrees << "° step " << i << " corner " << k;
            }
            // Within what rounding a corner by half a pixel each way can do.
            EXPECT_NEAR(area(corners), beginArea, 180 * 1.0) << c.degrees << "° step " << i;
        }
        const Steps linear(begin, end, Motion::Linear, N);
        const std::vector<P> mid = linear.at(N / 2);
        const double linearArea = area(std::vector<P>(mid.begin(), mid.begin() + 4));
        if (c.linearShrinks) {
            EXPECT_LT(linearArea, 0.75 * beginArea) << c.degrees;
        }
        // The keys themselves, exactly.
        for (std::size_t k = 0; k < 4; ++k) {
            // Step 0 must give the begin key exactly and step N the end key exactly, with no
            // rounding slack.
            EXPECT_EQ(rigid.at(0)[k].x, begin[k].first);
            EXPECT_EQ(rigid.at(N)[k].y, end[k].second);
        }
    }
}

// Rigid motion scales geometrically, so at share f each point lies s^f times its begin distance
// from the moving centroid. With s = 2 at f = 0.5, the point (60, 80), 20 from the centroid,
// stands 28.3 away, where a linear scale would put it at 30, outside the 1.0 slack.
TEST(RigidMotion, ScaledCopiesGrowByTheScaleToThePowerOfTheShare) {
    // A triangle about (60, 60) and copies scaled about the same centroid.
    const std::vector<P> tri{{40, 50}, {80, 50}, {60, 80}};
    const P c = centroid(tri);
    for (const double s : {2.0, 0.5, 1.5}) {
        std::vector<P> big;
        for (const P& p : tri)
            big.push_back({c.x + s * (p.x - c.x) + 5, c.y + s * (p.y - c.y) - 3});
        Outline begin = rounded(tri), end = rounded(big);
        begin.push_back(kEnd);
        end.push_back(kEnd);
        const std::int32_t N = 20;
        const Steps rigid(begin, end, Motion::Rigid, N);
        for (std::int32_t i = 0; i <= N; ++i) {
            const double f = double(i) / N;
            const std::vector<P> got = rigid.at(i);
            // The centroid expected at step i, on the straight way between (60, 60) and (65, 57).
            const P gc{c.x + 5 * f, c.y - 3 * f};
            for (std::size_t k = 0; k < 3; ++k)
                EXPECT_NEAR(dist(got[k], gc), std::pow(s, f) * dist(tri[k], c), 1.0)
                    << "scale " << s << " step " << i << " point " << k;
        }
    }
}

// Each whole turn adds 2π to the quarter turn from begin to end. The middle step therefore turns
// by (π/2 + 2π·turns)/2 = π/4 + π·turns, which gives the `midAngle` values in the cases.
TEST(RigidMotion, WholeTurnsAddAFullTurnEachWay) {
    const std::vector<P> bar{{60, 40}, {100, 40}, {100, 60}};
    const P c = centroid(bar);
    std::vector<P> quarter;
    for (const P& p : bar)
        quarter.push_back(turned(p, c, kPi / 2));
    Outline begin = rounded(bar), end = rounded(quarter);
    begin.push_back(kEnd);
    end.push_back(kEnd);
    const std::int32_t N = 10;
    struct Case {
        std::int32_t turns;
        double midAngle; // the turn at the middle step
    };
    const Case cases[] = {
        {0, kPi / 4}, {1, kPi / 4 + kPi}, {-1, kPi / 4 - kPi}, {2, kPi / 4 + 2 * kPi}};
    for (const Case& k : cases) {
        const Steps rigid(begin, end, Motion::Rigid, N, k.turns);
        const std::vector<P> mid = rigid.at(N / 2);
        for (std::size_t p = 0; p < 3; ++p) {
            const P want = turned(bar[p], c, k.midAngle);
            EXPECT_NEAR(mid[p].x, want.x, 1.0) << k.turns << " turns, point " << p;
            EXPECT_NEAR(mid[p].y, want.y, 1.0) << k.turns << " turns, point " << p;
        }
        // Whatever the turns, the run ends on the end key.
        const std::vector<P> last = rigid.at(N);
        for (std::size_t p = 0; p < 3; ++p) {
            EXPECT_EQ(last[p].x, end[p].first);
            EXPECT_EQ(last[p].y, end[p].second);
        }
    }
}

// The bar's centroid is (80, 60) and its half length is 40. Linear motion takes both ends to the
// exact midpoint (80, 60) at step 5, hence the exact zero checked at the end.
TEST(RigidMotion, PointsTravelOnArcs) {
    // A half turn of a bar: linear takes its ends through the middle,
    // rigid keeps them at the bar's half length from it.
    Outline begin{{40, 60}, {120, 60}, kEnd};
    Outline end{{120, 60}, {40, 60}, kEnd};
    const std::int32_t N = 10;
    const Steps rigid(begin, end, Motion::Rigid, N);
    const Steps linear(begin, end, Motion::Linear, N);
    for (std::int32_t i = 0; i <= N; ++i) {
        EXPECT_NEAR(dist(rigid.at(i)[0], {80, 60}), 40, 1.0) << i;
        EXPECT_NEAR(dist(rigid.at(i)[1], {80, 60}), 40, 1.0) << i;
    }
    EXPECT_EQ(dist(linear.at(N / 2)[0], {80, 60}), 0);
}

TEST(RigidMotion, TurnsByTheShareTheTimingGives) {
    // The half turn of a bar about (80, 60): at step i its left end stands
    // turned by pi f(i/N), f the timing curve.
    const Outline begin{{40, 60}, {120, 60}, kEnd};
    const Outline end{{120, 60}, {40, 60}, kEnd};
    struct Case {
        Timing timing;
        std::int32_t i;
        double f;
    };
    // The listed shares match quadratic curves. EaseIn is t², giving 0.09 and 0.25. EaseOut is 1 -
    // (1 - t)², giving 1 - 0.49 = 0.51. EaseInOut is 2t² below one half, giving 0.18, and 1 - 2(1
    // - t)² above it, giving 0.92 at t = 0.8.
    const Case cases[] = {
        {Timing::Linear, 3, 0.3},   {Timing::EaseIn, 3, 0.09},    {Timing::EaseIn, 5, 0.25},
        {Timing::EaseOut, 3, 0.51}, {Timing::EaseInOut, 3, 0.18}, {Timing::EaseInOut, 8, 0.92},
    };
    for (const Case& c : cases) {
        Steps rigid(begin, end, Motion::Rigid, 10);
        // Timing is changed after the plan is built; `at` reads the settings at each call.
        rigid.settings.timing = c.timing;
        const P got = rigid.at(c.i)[0];
        // The left end (40, 60) turned by πf about (80, 60) in `turned`'s positive sense. Through
        // the negative y term, this also pins which way an exact half turn goes.
        EXPECT_NEAR(got.x, 80 - 40 * std::cos(kPi * c.f), 0.5) << c.i << " " << c.f;
        EXPECT_NEAR(got.y, 60 - 40 * std::sin(kPi * c.f), 0.5) << c.i << " " << c.f;
    }
}

// ---- intrinsic ------------------------------------------------------------

double edgeLength(const std::vector<P>& ps, std::size_t k) {
    return dist(ps[k], ps[k + 1]);
}

TEST(IntrinsicMotion, EdgeLengthsAreBlendedAtEveryStep) {
    struct Case {
        const char* what;
        Outline begin, end;
    };
    const std::vector<Case> cases{
        {"zigzag flattening",
         {{20, 60}, {40, 40}, {60, 60}, {80, 40}, {100, 60}},
         {{20, 60}, {45, 60}, {70, 60}, {95, 60}, {120, 60}}},
        {"arm bending and growing",
         {{30, 90}, {70, 90}, {110, 90}},
         {{40, 100}, {60, 50}, {110, 30}}},
        {"hook turned",
         {{50, 50}, {90, 50}, {90, 80}, {70, 80}},
         {{100, 40}, {100, 80}, {70, 80}, {70, 60}}},
        {"closed square to turned rectangle",
         {{40, 40}, {80, 40}, {80, 80}, {40, 80}, {40, 40}},
         {{90, 20}, {110, 20}, {110, 80}, {90, 80}, {90, 20}}},
    };
    for (const Case& c : cases) {
        // Copies get the `kEnd` marker, while `c.begin` keeps only the points for counting edges.
        Outline begin = c.begin, end = c.end;
        begin.push_back(kEnd);
        end.push_back(kEnd);
        const std::int32_t N = 12;
        const Steps in(begin, end, Motion::Intrinsic, N);
        EXPECT_TRUE(in.plan.fallbacks().empty()) << c.what;
        std::vector<P> b, e;
        for (std::size_t k = 0; k < c.begin.size(); ++k) {
            b.push_back({double(c.begin[k].first), double(c.begin[k].second)});
            e.push_back({double(c.end[k].first), double(c.end[k].second)});
        }
        for (std::int32_t i = 0; i <= N; ++i) {
            const double f = double(i) / N;
            const std::vector<P> got = in.at(i);
            // Consecutive points only. In the closed case the repeated last point makes the
            // closing edge one of these.
            for (std::size_t k = 0; k + 1 < c.begin.size(); ++k) {
                // Edge lengths blend linearly. For the zigzag's first edge, 28.28 at the begin and
                // 25 at the end give 26.64 at f = 0.5.
                const double want = (1 - f) * edgeLength(b, k) + f * edgeLength(e, k);
                EXPECT_NEAR(edgeLength(got, k), want, 1.5)
                    << c.what << " step " << i << " edge " << k;
            }
            // The centroid follows the straight way.
            const std::vector<P> pts(got.begin(), got.begin() + long(c.begin.size()));
            const P gc = centroid(pts), c0 = centroid(b), c1 = centroid(e);
            EXPECT_NEAR(gc.x, c0.x + f * (c1.x - c0.x), 0.75) << c.what << " step " << i;
            EXPECT_NEAR(gc.y, c0.y + f * (c1.y - c0.y), 0.75) << c.what << " step " << i;
        }
    }
}

// The begin elbow's second edge points at atan2(-40, 0) = -90°, and the end's at 0. The short way
// halves the bend to -45°, rather than going round through +270°.
TEST(IntrinsicMotion, AnglesAreBlendedTheShortWay) {
    // An elbow of 90° straightening: half way it bends by 45°, its first
    // edge keeping its direction.
    const Outline begin{{20, 60}, {60, 60}, {60, 20}, kEnd};
    const Outline end{{20, 60}, {60, 60}, {100, 60}, kEnd};
    const Steps in(begin, end, Motion::Intrinsic, 10);
    const std::vector<P> mid = in.at(5);
    const double first = std::atan2(mid[1].y - mid[0].y, mid[1].x - mid[0].x);
    const double second = std::atan2(mid[2].y - mid[1].y, mid[2].x - mid[1].x);
    EXPECT_NEAR(first, 0, 2.0 * kPi / 180);
    // The bend is measured relative to the first edge, which the previous check holds near 0.
    EXPECT_NEAR(second - first, -kPi / 4, 3.0 * kPi / 180);
    EXPECT_NEAR(edgeLength(mid, 0), 40, 1.5);
    EXPECT_NEAR(edgeLength(mid, 1), 40, 1.5);
}

// Closure is checked with exact equality at every step, with and without an extra turn.
TEST(IntrinsicMotion, ClosedStrokesComeOutClosedExactly) {
    struct Case {
        const char* what;
        Outline begin, end;
    };
    const std::vector<Case> cases{
        {"triangle to another triangle",
         {{40, 40}, {100, 40}, {70, 90}, {40, 40}},
         {{30, 30}, {60, 30}, {60, 100}, {30, 30}}},
        {"square to diamond",
         {{40, 40}, {80, 40}, {80, 80}, {40, 80}, {40, 40}},
         {{80, 10}, {140, 60}, {80, 110}, {20, 60}, {80, 10}}},
        {"pentagon to a skewed one",
         {{80, 20}, {118, 48}, {104, 92}, {56, 92}, {42, 48}, {80, 20}},
         {{70, 30}, {130, 40}, {100, 100}, {40, 90}, {30, 50}, {70, 30}}},
        {"there and back", {{20, 20}, {60, 20}, {20, 20}}, {{30, 70}, {30, 90}, {30, 70}}},
    };
    for (const Case& c : cases) {
        Outline begin = c.begin, end = c.end;
        begin.push_back(kEnd);
        end.push_back(kEnd);
        for (const std::int32_t turns : {0, 1}) {
            const std::int32_t N = 16;
            const Steps in(begin, end, Motion::Intrinsic, N, turns);
            // Index of the repeated point that closes the stroke.
            const std::size_t lastPoint = c.begin.size() - 1;
            for (std::int32_t i = 0; i <= N; ++i) {
                const std::vector<P> got = in.at(i);
                EXPECT_EQ(got[0].x, got[lastPoint].x) << c.what << " step " << i;
                EXPECT_EQ(got[0].y, got[lastPoint].y) << c.what << " step " << i;
            }
            const std::vector<P> mid = in.at(N / 2);
            // Closed, and still a shape of about the blended size.
            std::vector<P> b;
            for (const auto& [x, y] : c.begin)
                b.push_back({double(x), double(y)});
            // The blended size is the mean of the begin and end perimeters. For "there and back",
            // (40 + 40 + 20 + 20)/2 = 60, with 20% slack of 12.
            double perimeter = 0, want = 0;
            for (std::size_t k = 0; k < lastPoint; ++k) {
                perimeter += edgeLength(mid, k);
                want +=
                    dist(b[k], b[k + 1]) / 2 + std::hypot(c.end[k + 1].first - c.end[k].first,
                                                          c.end[k + 1].second - c.end[k].second) /
                                                   2;
            }
            EXPECT_NEAR(perimeter, want, 0.2 * want) << c.what;
        }
    }
}

// The end is the hook turned by π/2 about its centroid, so step i of 10 must show the turn
// (i/10)(π/2) = iπ/20. Intrinsic motion has to agree with what rigid motion would give.
TEST(IntrinsicMotion, APureTurnIsTheRigidTurn) {
    const std::vector<P> hook{{50, 40}, {90, 40}, {90, 70}, {70, 80}};
    const P c = centroid(hook);
    std::vector<P> end;
    for (const P& p : hook)
        end.push_back(turned(p, c, kPi / 2));
    Outline b = rounded(hook), e = rounded(end);
    b.push_back(kEnd);
    e.push_back(kEnd);
    const Steps in(b, e, Motion::Intrinsic, 10);
    for (std::int32_t i = 0; i <= 10; ++i) {
        const std::vector<P> got = in.at(i);
        for (std::size_t k = 0; k < hook.size(); ++k) {
            const P want = turned(hook[k], c, i * kPi / 20);
            EXPECT_NEAR(got[k].x, want.x, 1.0) << "step " << i << " point " << k;
            EXPECT_NEAR(got[k].y, want.y, 1.0) << "step " << i << " point " << k;
        }
    }
}

// ---- turning in place -------------------------------------------------------

// The mean of the distinct points of a closed stroke.
P centreOfClosed(const std::vector<P>& ps) {
    // Drops the repeated closing point so the first point is not counted twice.
    return centroid(std::vector<P>(ps.begin(), ps.end() - 1));
}

TEST(TurningInPlace, AWheelAndAStarKeepTheirCentreAtEveryStep) {
    const P axle{80, 60};
    // A wheel of 12 spokes drawn as one closed stroke: round the rim, out
    // to the hub and back at every rim point. Spun a whole turn.
    std::vector<P> wheel;
    for (int k = 0; k < 12; ++k) {
        const P rim = turned({80, 10}, axle, k * kPi / 6);
        wheel.insert(wheel.end(), {rim, axle, rim});
    }
    wheel.push_back(wheel.front());
    // A five-pointed star, closed, turned half a turn about its centre.
    std::vector<P> star;
    for (int k = 0; k <= 10; ++k)
        star.push_back(turned({80, k % 2 == 0 ? 10.0 : 40.0}, axle, (k % 10) * kPi / 5));
    Outline starTurned;
    for (const auto& [x, y] : rounded(star))
        starTurned.emplace_back(160 - x, 120 - y);
    struct Case {
        const char* what;
        Outline begin, end;
        std::int32_t turns;
    };
    const std::vector<Case> cases{
        {"wheel", rounded(wheel), rounded(wheel), 1},
        {"star", rounded(star), starTurned, 0},
    };
    for (const Case& c : cases) {
        Outline begin = c.begin, end = c.end;
        begin.push_back(kEnd);
        end.push_back(kEnd);
        for (const Motion motion : {Motion::Rigid, Motion::Intrinsic}) {
            const std::int32_t N = 24;
            const Steps moved(begin, end, motion, N, c.turns);
            // Asserted rather than expected, because a fallback would make the per-step checks
            // meaningless.
            ASSERT_TRUE(moved.plan.fallbacks().empty()) << c.what;
            for (std::int32_t i = 0; i <= N; ++i) {
                const std::vector<P> got = moved.at(i);
                const P centre =
                    centreOfClosed(std::vector<P>(got.begin(), got.begin() + long(c.begin.size())));
                EXPECT_LE(dist(centre, axle), 1.0)
                    << c.what << " " << motionName(motion) << " step " << i;
                // The wheel's hub stays on its axle.
                if (c.turns != 0) {
                    for (std::size_t k = 1; k < c.begin.size(); k += 3)
                        EXPECT_LE(dist(got[k], axle), 1.0)
                            << c.what << " " << motionName(motion) << " step " << i;
                }
            }
        }
    }
}

// ---- what falls back --------------------------------------------------------

TEST(MotionFallbacks, DegenerateStrokesMoveLinearlyAndAreNamed) {
    using Why = StrokeFallback::Why;
    // Fallbacks are written as {stroke, first, last, movesBy, why}. Strokes count from 1, and
    // first and last are inclusive entry indices. In "pen-up where the end has a point", stroke 1
    // is entries 0–1, entry 2 is the pen-up, and stroke 2 is entries 3–4.
    struct Case {
        std::string what;
        Motion motion;
        Outline begin, end;
        std::vector<StrokeFallback> fallbacks;
    };
    std::vector<Case> cases{
        {"begin points coincide",
         Motion::Rigid,
         {{50, 50}, {50, 50}, {50, 50}, kEnd},
         {{10, 10}, {20, 30}, {40, 10}, kEnd},
         {{1, 0, 2, Motion::Linear, Why::Coincide}}},
        {"end points coincide",
         Motion::Intrinsic,
         {{10, 10}, {20, 30}, {40, 10}, kEnd},
         {{50, 50}, {50, 50}, {50, 50}, kEnd},
         {{1, 0, 2, Motion::Linear, Why::Coincide}}},
        {"pen-up where the end has a point",
         Motion::Rigid,
         {{10, 10}, {20, 10}, kPenUp, {30, 30}, {40, 40}, kEnd},
         {{10, 20}, {20, 20}, {25, 25}, {30, 40}, {40, 50}, kEnd},
         {{1, 0, 1, Motion::Linear, Why::Markers}, {2, 3, 4, Motion::Linear, Why::Markers}}},
        {"a point where the end has a pen-up",
         Motion::Intrinsic,
         {{10, 10}, {20, 10}, {30, 10}, kPenUp, {60, 60}, {70, 80}, kEnd},
         {{10, 20}, kPenUp, {30, 20}, kPenUp, {60, 70}, {80, 80}, kEnd},
         {{1, 0, 2, Motion::Linear, Why::Markers}}},
        {"end marker early in the end",
         Motion::Rigid,
         {{10, 10}, {20, 10}, {30, 20}, kEnd},
         {{10, 20}, {20, 20}, kEnd, kEnd},
         {{1, 0, 2, Motion::Linear, Why::Markers}}},
        {"edge of length zero",
         Motion::Intrinsic,
         {{10, 10}, {20, 10}, {20, 10}, {30, 30}, kEnd},
         {{10, 20}, {20, 20}, {30, 20}, {40, 40}, kEnd},
         {{1, 0, 3, Motion::Rigid, Why::ZeroEdge}}},
        {"mirror image",
         Motion::Rigid,
         {{60, 40}, {80, 60}, {60, 80}, {40, 60}, kEnd},
         {{60, 80}, {80, 60}, {60, 40}, {40, 60}, kEnd},
         {{1, 0, 3, Motion::Linear, Why::Mirror}}},
        {"single points move on their lines, unnamed",
         Motion::Rigid,
         {{10, 10}, kPenUp, {50, 50}, kEnd},
         {{20, 20}, kPenUp, {70, 10}, kEnd},
         {}},
        // An L and its mirror image: any turn leaves half of it unexplained.
        {"mirrored L",
         Motion::Rigid,
         {{50, 20}, {50, 80}, {80, 80}, kEnd},
         {{110, 20}, {110, 80}, {80, 80}, kEnd},
         {{1, 0, 2, Motion::Linear, Why::Mirror}}},
        // Flipped top to bottom, where it would fold into a spiral.
        {"mirrored zig-zag",
         Motion::Rigid,
         {kPenUp, {20, 60}, {40, 40}, {60, 60}, {80, 40}, {100, 60}, kEnd},
         {kPenUp, {20, 40}, {40, 60}, {60, 40}, {80, 60}, {100, 40}, kEnd},
         {{1, 1, 5, Motion::Linear, Why::Mirror}}},
        // A bend that flips over could blend either way round.
        {"a bar folding back on itself",
         Motion::Intrinsic,
         {{20, 60}, {60, 60}, {100, 60}, kEnd},
         {{20, 60}, {60, 60}, {20, 60}, kEnd},
         {{1, 0, 2, Motion::Linear, Why::Reversal}}},
        {"a hook at the end of a long bar flipping over",
         Motion::Intrinsic,
         {{10, 10}, {10, 10}, kPenUp, {20, 60}, {60, 60}, {100, 60}, {140, 60}, {140, 50}, kEnd},
         {{20, 20}, {20, 20}, kPenUp, {20, 60}, {60, 60}, {100, 60}, {140, 60}, {140, 70}, kEnd},
         {{1, 0, 1, Motion::Linear, Why::Coincide}, {2, 3, 7, Motion::Linear, Why::Reversal}}},
    };
    // Every mirror is said for intrinsic motion too.
    for (std::size_t n = cases.size(), k = 0; k < n; ++k) {
        if (cases[k].fallbacks.size() != 1 || cases[k].fallbacks[0].why != Why::Mirror) continue;
        // Copied before `push_back`, since appending may move the elements `cases[k]` refers to.
        Case intrinsic = cases[k];
        intrinsic.what += ", intrinsic";
        intrinsic.motion = Motion::Intrinsic;
        cases.push_back(intrinsic);
    }
    for (const Case& c : cases) {
        const std::int32_t N = 10;
        const Steps moved(c.begin, c.end, c.motion, N);
        const Steps linear(c.begin, c.end, Motion::Linear, N);
        const auto& got = moved.plan.fallbacks();
        ASSERT_EQ(got.size(), c.fallbacks.size()) << c.what;
        for (std::size_t k = 0; k < got.size(); ++k) {
            const StrokeFallback& want = c.fallbacks[k];
            EXPECT_EQ(got[k].stroke, want.stroke) << c.what;
            EXPECT_EQ(got[k].first, want.first) << c.what;
            EXPECT_EQ(got[k].last, want.last) << c.what;
            EXPECT_EQ(got[k].movesBy, want.movesBy) << c.what;
            EXPECT_EQ(got[k].why, want.why) << c.what;
            // Only strokes that fall back to linear motion are compared with the linear run. The
            // rigid fallback of a zero-length edge is checked only by its fields.
            if (want.movesBy != Motion::Linear) continue;
            for (std::int32_t i = 0; i <= N; ++i)
                for (std::size_t j = want.first; j <= want.last; ++j) {
                    EXPECT_EQ(moved.at(i)[j].x, linear.at(i)[j].x) << c.what << " step " << i;
                    EXPECT_EQ(moved.at(i)[j].y, linear.at(i)[j].y) << c.what << " step " << i;
                }
        }
    }
}

// The rule: a turn (with scale) that leaves at least kMirrorLeft of the end's
// spread unexplained, and a reflection that leaves at most half of that.
TEST(MotionFallbacks, AMirrorIsSaidOnlyWhenItFitsClearlyBetterThanAnyTurn) {
    struct Case {
        const char* what;
        Outline begin, end;
        bool said;
    };
    // The threshold for a mirror lies between the turn's leftovers for the two feet, 0.079 and
    // 0.111. In the square-to-rectangle case, the reflection's four fifths is more than half the
    // turn's fifth, so no mirror is said.
    const std::vector<Case> cases{
        // An L of stem 60 mirrored: with a foot of 10 a turn leaves 0.079 of
        // it, with a foot of 12 0.111; the reflection leaves nothing.
        {"foot 10",
         {{50, 20}, {50, 80}, {60, 80}, kEnd},
         {{110, 20}, {110, 80}, {100, 80}, kEnd},
         false},
        {"foot 12",
         {{50, 20}, {50, 80}, {62, 80}, kEnd},
         {{110, 20}, {110, 80}, {98, 80}, kEnd},
         true},
        // A turn leaves a fifth of a square made a rectangle, a reflection
        // four fifths.
        {"square to rectangle",
         {{40, 40}, {80, 40}, {80, 80}, {40, 80}, {40, 40}, kEnd},
         {{90, 20}, {110, 20}, {110, 80}, {90, 80}, {90, 20}, kEnd},
         false},
    };
    for (const Case& c : cases) {
        const MotionPlan plan = Steps(c.begin, c.end, Motion::Rigid, 10).plan;
        EXPECT_EQ(plan.fallbacks().size(), c.said ? 1u : 0u) << c.what;
        if (c.said) {
            EXPECT_EQ(plan.fallbacks()[0].why, StrokeFallback::Why::Mirror) << c.what;
        }
    }
    // Shapes turned and rounded to pixels, half of them mirror-symmetric
    // themselves, are never taken for mirrors.
    std::mt19937 rng(7);
    for (int n = 0; n < 300; ++n) {
        std::vector<P> shape;
        // Between 3 and 8 points, each coordinate from 20 to 79.
        const std::size_t m = 3 + rng() % 6;
        for (std::size_t k = 0; k < m; ++k)
            shape.push_back({double(20 + rng() % 60), double(20 + rng() % 60)});
        // Odd shapes get their points reflected across x = 50 in reverse order, so the stroke runs
        // out and back symmetrically.
        if (n % 2 != 0)
            for (std::size_t k = m; k-- > 0;)
                shape.push_back({100 - shape[k].x, shape[k].y});
        std::vector<P> end;
        // Whole tenths of a degree from 0 to 359.9, converted to radians.
        const double angle = double(rng() % 3600) / 10 * kPi / 180;
        for (const P& p : shape)
            end.push_back(turned(p, {50, 50}, angle));
        Outline b = rounded(shape), e = rounded(end);
        b.push_back(kEnd);
        e.push_back(kEnd);
        for (const Motion motion : {Motion::Rigid, Motion::Intrinsic}) {
            const Steps moved(b, e, motion, 10);
            for (const StrokeFallback& f : moved.plan.fallbacks())
                EXPECT_NE(f.why, StrokeFallback::Why::Mirror) << "shape " << n;
        }
    }
}

TEST(MotionFallbacks, AreDescribedByStrokeAndLine) {
    using Why = StrokeFallback::Why;
    EXPECT_EQ(describeFallbacks({}), "");
    EXPECT_EQ(describeFallbacks({{2, 6, 8, Motion::Linear, Why::Markers},
                                 {3, 10, 14, Motion::Rigid, Why::ZeroEdge}}),
              "stroke 2 (lines 7 to 9) moves linearly: the markers do not line up; "
              "stroke 3 (lines 11 to 15) moves rigidly: an edge has length zero");
    EXPECT_EQ(describeFallbacks({{1, 0, 2, Motion::Linear, Why::Mirror},
                                 {4, 20, 29, Motion::Linear, Why::Reversal}}),
              "stroke 1 (lines 1 to 3) moves linearly: the end is its mirror image; "
              "stroke 4 (lines 21 to 30) moves linearly: a bend flips over, with no clear way "
              "round");
}

TEST(MotionNames, RoundTrip) {
    // Each name must read back as the same motion.
    for (const Motion m : {Motion::Linear, Motion::Rigid, Motion::Intrinsic})
        EXPECT_EQ(motionFromName(motionName(m)), m);
    EXPECT_EQ(motionName(Motion::Intrinsic), "intrinsic");
    // Lookup is case-sensitive, and an unknown or empty name converts to false.
    EXPECT_FALSE(motionFromName("Rigid"));
    EXPECT_FALSE(motionFromName(""));
}

// ---- 32 bits and odd tables -------------------------------------------------

TEST(MotionWrap, PositionsPastTheRangeWrapAsTheLinearSumsDo) {
    // A bar near the top of the range turned half way round: at the middle
    // one end stands 500 past x = 2147483600, past 2^31 - 1.
    const Outline begin{{2147483600, 0}, {2147483600, 1000}, kEnd};
    const Outline end{{2147483600, 1000}, {2147483600, 0}, kEnd};
    const Steps rigid(begin, end, Motion::Rigid, 10);
    const std::vector<P> mid = rigid.at(5);
    EXPECT_EQ(mid[0].x, 2147484100.0 - 4294967296.0);
    EXPECT_EQ(mid[0].y, 500);
    EXPECT_EQ(mid[1].x, 2147483100);
}

TEST(MotionWrap, AnyTablesGiveFiniteStepsWithoutFailing) {
    // Whatever the tables hold (here extremes and leftovers past the end),
    // every motion places every entry and draws; its outline is gathered
    // whole or refused.
    Outline begin{{0, 0},          {2147483647, 2147483647},
                  {0, 2147483647}, kPenUp,
                  {5, 5},          {-2, 7},
                  {5, 5},          {6, 6},
                  kPenUp,          kPenUp,
                  {1, 1}};
    Outline end{{2147483647, 0}, {0, 0}, {1, 2147483647}, kPenUp, {9, 9}, {0, 0},
                {9, 9},          {9, 9}, kPenUp,          {3, 3}, {2, 2}};
    for (const Motion m : {Motion::Rigid, Motion::Intrinsic})
        for (const std::int32_t turns : {-3, 0, 5}) {
            int last = 0;
            // Fresh tables each pass; `keys` also reports `last`.
            const PointTables t = keys(begin, end, &last);
            FrameRunSettings s;
            s.motion = m;
            s.turns = turns;
            // A 160 × 120 canvas, so the extreme coordinates fall far outside it and are clipped.
            RasterCanvas canvas(160, 120);
            // `s.frames` keeps its default here, and every step from 0 to it is drawn.
            for (std::int32_t i = 0; i <= s.frames; ++i) {
                LineList lines;
                try {
                    // With a line list, the step records one line per entry from 0 to `last`,
                    // which the next check counts.
                    drawStep(t, last, i, s, canvas, &lines);
                    EXPECT_EQ(lines.count(), last + 1);
                } catch (const Error& e) {
                    // A point taken below x = 0 is drawn, clipped, but its
                    // outline is not to be written.
                    EXPECT_NE(std::string(e.what()).find("cannot be exported"), std::string::npos);
                    // Drawing the same step without a line list must then succeed: any throw here
                    // fails the test.
                    drawStep(t, last, i, s, canvas);
                }
            }
        }
}

// ---- linear unchanged ---------------------------------------------------------

// FNV-1a over the bytes of the files, in order.
std::uint64_t fnv(const std::vector<std::string>& contents) {
    // Starts from the FNV-1a 64-bit offset basis. The hash is order-sensitive, so the files must
    // be fed in a fixed order.
    std::uint64_t h = 0xcbf29ce484222325u;
    for (const std::string& bytes : contents)
        for (const char c : bytes) {
            // The cast to `unsigned char` makes bytes above 127 hash the same whether `char` is
            // signed or not.
            h ^= static_cast<unsigned char>(c);
            h *= 0x100000001b3u;
        }
    return h;
}

// A square closed on its first point, a pen-up, then a bar from (60, 60) to (100, 60), ending with
// the end marker; lines end in CRLF.
const char* const kSquare = "40,30\r\n120,30\r\n120,90\r\n40,90\r\n40,30\r\n-1,-1\r\n60,60\r\n"
                            "100,60\r\n-3,-3\r\n";
const char* const kDiamond = "80,10\r\n140,60\r\n80,110\r\n20,60\r\n80,10\r\n-1,-1\r\n80,40\r\n"
                             "80,80\r\n-3,-3\r\n";
// Other negative entries, a huge coordinate whose delta wraps.
const char* const kOddBegin =
    "10,10\r\n-2,5\r\n20,0\r\n-1,-1\r\n2000000000,5\r\n30,40\r\n-3,-3\r\n";
const char* const kOddEnd =
    "13,11\r\n0,0\r\n21,-7\r\n-1,-1\r\n-2000000000,90\r\n35,45\r\n-3,-3\r\n";

// Parses the text into lines, then stores them as an outline in the X and Y tables.
void load(const char* text, Table& X, Table& Y) {
    LineList lines;
    lines.load(text);
    storeOutline(lines, "outline", X, Y);
}

// The fixture supplies `dir`, a temporary folder for the files the runs write.
class LinearUnchanged : public test::TempDirTest {};

// The frames and export of runs written before motion existed, as digests:
// at linear motion every byte stays.
TEST_F(LinearUnchanged, RunsWriteTheSameBytesAsBefore) {
    struct Case {
        const char *begin, *end, *prefix;
        std::int32_t N, k, pen;
        Timing timing;
        std::uint64_t digest;
    };
    // Two runs of the same keys at different frame counts, export steps, pen widths and timings,
    // plus the odd keys. Each digest covers every frame file and the export file.
    const Case cases[] = {
        {kSquare, kDiamond, "square-diamond", 10, 5, 2, Timing::Linear, 0x6d41121d2e156a42u},
        {kSquare, kDiamond, "square-diamond", 99, 50, 1, Timing::EaseInOut, 0x334430dde1490a3au},
        {kOddBegin, kOddEnd, "a-b", 17, 3, 3, Timing::Linear, 0xb3729476285ab39eu},
    };
    for (const Case& c : cases) {
        PointTables t;
        load(c.begin, t.BeginX, t.BeginY);
        load(c.end, t.EndX, t.EndY);
        FrameRunSettings s;
        s.frames = c.N;
        s.exportStep = c.k;
        s.exportPrefix = c.prefix;
        // The run writes its frames and export into the temporary folder.
        s.folder = dir.path();
        s.timing = c.timing;
        RasterCanvas preview(160, 120);
        preview.setPenWidth(c.pen);
        LineList exportLines;
        EXPECT_TRUE(runFrames(t, s, preview, exportLines).empty());
        std::vector<std::string> files;
        // Frames 0 to N inclusive give N + 1 files, with the export of step k appended last. The
        // order matters to the digest.
        for (std::int32_t i = 0; i <= c.N; ++i)
            files.push_back(test::readFile(dir / frameName(i)));
        files.push_back(test::readFile(dir / exportName(c.prefix, c.k)));
        EXPECT_EQ(fnv(files), c.digest) << c.prefix << " N " << c.N;
    }
}

TEST_F(LinearUnchanged, AnInBetweenAtAnyShareIsTheSameAsBefore) {
    PointTables t;
    load(kOddBegin, t.BeginX, t.BeginY);
    load(kOddEnd, t.EndX, t.EndY);
    // `drawAt` reads the end tables as deltas, so they are converted first.
    const int last = toDeltas(t);
    FrameRunSettings s;
    s.timing = Timing::EaseOut;
    RasterCanvas canvas(160, 120);
    canvas.setPenWidth(2);
    LineList lines;
    // Draws at share 0.3 directly rather than at a step, with EaseOut timing and a pen width of 2.
    // The digest then covers both the saved lines and the bitmap.
    drawAt(t, last, 0.3, s, canvas, &lines);
    lines.saveToFile(dir / "s.dat");
    writeBmp(canvas, dir / "s.bmp");
    EXPECT_EQ(fnv({test::readFile(dir / "s.dat"), test::readFile(dir / "s.bmp")}),
              0x345bce220b3eb17u);
}

} // namespace
} // namespace vellumo
