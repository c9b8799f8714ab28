// Timing curves: positions worked out by hand at t = 0, 1/4, 1/2, 3/4 and 1,
// chosen so that many of them land on a tie (x.5), which rounds to even.
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "frames/Timing.h"

namespace vellumo {
namespace {

struct Row {
    Timing timing;
    std::int32_t begin;
    std::int32_t delta;
    std::vector<std::int32_t> at; // positions at i = 0..4 of N = 4
};

std::string describe(const Row& r) {
    return std::string(timingName(r.timing)) + " begin " + std::to_string(r.begin) + " delta " +
           std::to_string(r.delta);
}

// f(t) at quarters: linear 0 1/4 1/2 3/4 1; ease-in 0 1/16 1/4 9/16 1;
// ease-out 0 7/16 3/4 15/16 1; ease-in-out 0 1/8 1/2 7/8 1.
const std::vector<Row> kRows = {
    // delta 2: 0, 0.5 -> 0, 1, 1.5 -> 2, 2
    {Timing::Linear, 10, 2, {10, 10, 11, 12, 12}},
    {Timing::Linear, 10, -2, {10, 10, 9, 8, 8}},
    {Timing::Linear, 10, 8, {10, 12, 14, 16, 18}},
    // delta 8: 0, 0.5 -> 0, 2, 4.5 -> 4, 8
    {Timing::EaseIn, 10, 8, {10, 10, 12, 14, 18}},
    {Timing::EaseIn, 10, -8, {10, 10, 8, 6, 2}},
    // delta 8: 0, 3.5 -> 4, 6, 7.5 -> 8, 8
    {Timing::EaseOut, 10, 8, {10, 14, 16, 18, 18}},
    {Timing::EaseOut, 10, -8, {10, 6, 4, 2, 2}},
    // delta 8: 0, 1, 4, 7, 8; delta 4: 0, 0.5 -> 0, 2, 3.5 -> 4, 4
    {Timing::EaseInOut, 10, 8, {10, 11, 14, 17, 18}},
    {Timing::EaseInOut, 10, 4, {10, 10, 12, 14, 14}},
    {Timing::EaseInOut, 10, -4, {10, 10, 8, 6, 6}},
    // delta 12: 1/2 of it exactly at the middle, from either side of the kink
    {Timing::EaseInOut, 0, 12, {0, 2, 6, 10, 12}},
};

TEST(TimingTest, PositionsAtQuartersByHand) {
    for (const Row& r : kRows) {
        for (std::int32_t i = 0; i <= 4; ++i) {
            EXPECT_EQ(stepPosition(r.begin, r.delta, i, 4, r.timing), r.at[i])
                << describe(r) << " step " << i << " of 4";
            EXPECT_EQ(positionAt(r.begin, r.delta, i / 4.0, r.timing), r.at[i])
                << describe(r) << " at " << i / 4.0;
        }
    }
}

TEST(TimingTest, LinearIsTheFrameRunsWorkedExample) {
    // N = 10 from 10 to 15 and from 20 to 15.
    const std::vector<std::int32_t> up{10, 10, 11, 12, 12, 12, 13, 14, 14, 14, 15};
    const std::vector<std::int32_t> down{20, 20, 19, 18, 18, 18, 17, 16, 16, 16, 15};
    for (std::int32_t i = 0; i <= 10; ++i) {
        EXPECT_EQ(stepPosition(10, 5, i, 10), up[i]) << i;
        EXPECT_EQ(stepPosition(20, -5, i, 10, Timing::Linear), down[i]) << i;
    }
    EXPECT_EQ(stepPosition(11, 1, 5, 10), 11); // 0.5 rounds to 0
}

TEST(TimingTest, EveryCurveRunsFromBeginToEnd) {
    for (Timing t : {Timing::Linear, Timing::EaseIn, Timing::EaseOut, Timing::EaseInOut}) {
        for (std::int32_t N : {1, 10, 37, 99}) {
            EXPECT_EQ(stepPosition(-7, 151, 0, N, t), -7) << timingName(t) << " N " << N;
            EXPECT_EQ(stepPosition(-7, 151, N, N, t), 144) << timingName(t) << " N " << N;
        }
    }
}

TEST(TimingTest, SumsWrapIn32Bits) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    for (Timing t : {Timing::Linear, Timing::EaseIn, Timing::EaseOut, Timing::EaseInOut}) {
        EXPECT_EQ(stepPosition(kMax, 1, 4, 4, t), kMin) << timingName(t);
        EXPECT_EQ(positionAt(kMin, -1, 1.0, t), kMax) << timingName(t);
    }
    // Linear takes i x delta as a 32-bit product, as the frame run always
    // has: 4 x 2^30 wraps to 0. The curves scale the delta in floating point.
    EXPECT_EQ(stepPosition(5, 1 << 30, 4, 4, Timing::Linear), 5);
    EXPECT_EQ(stepPosition(5, 1 << 30, 4, 4, Timing::EaseIn), 5 + (1 << 30));
    // From the top to the bottom of the range: the delta itself has wrapped
    // to 1, as the frame run's subtraction leaves it.
    EXPECT_EQ(stepPosition(kMax, 1, 2, 4, Timing::EaseIn), kMax);
    EXPECT_EQ(stepPosition(kMax, 1, 3, 4, Timing::EaseIn), kMin); // 9/16 rounds to 1
}

TEST(TimingTest, NamesRoundTripAndNothingElseIsATiming) {
    for (Timing t : {Timing::Linear, Timing::EaseIn, Timing::EaseOut, Timing::EaseInOut})
        EXPECT_EQ(timingFromName(timingName(t)), t);
    EXPECT_EQ(timingName(Timing::EaseInOut), "ease-in-out");
    for (const char* bad : {"", "Linear", "ease_in", "ease-in ", "easein", "in-out"})
        EXPECT_FALSE(timingFromName(bad).has_value()) << '"' << bad << '"';
}

// Exact ties of the polynomial curves, each worked out by hand; floating
// point put every one of them on the wrong side.
TEST(TimingTest, PolynomialTiesAtStepsRoundHalfToEvenExactly) {
    struct Tie {
        Timing timing;
        std::int32_t i, N, delta, moved;
    };
    const Tie ties[] = {
        {Timing::EaseIn, 1, 10, 50, 0},       // 50 x 1/100 = 0.5
        {Timing::EaseIn, 1, 10, -50, 0},      // -0.5
        {Timing::EaseIn, 7, 10, 150, 74},     // 150 x 49/100 = 73.5
        {Timing::EaseIn, 7, 10, -150, -74},   // -73.5
        {Timing::EaseIn, 5, 12, 72, 12},      // 72 x 25/144 = 12.5
        {Timing::EaseOut, 1, 10, 50, 10},     // 50 x 19/100 = 9.5
        {Timing::EaseOut, 7, 10, 50, 46},     // 50 x 91/100 = 45.5
        {Timing::EaseOut, 2, 12, 18, 6},      // 18 x 44/144 = 5.5
        {Timing::EaseInOut, 1, 10, 25, 0},    // 25 x 2/100 = 0.5
        {Timing::EaseInOut, 1, 10, 125, 2},   // 2.5
        {Timing::EaseInOut, 7, 10, 75, 62},   // 75 x 82/100 = 61.5
        {Timing::EaseInOut, 7, 10, -75, -62}, // -61.5
    };
    for (const Tie& t : ties) {
        EXPECT_EQ(stepPosition(100, t.delta, t.i, t.N, t.timing), 100 + t.moved)
            << timingName(t.timing) << " step " << t.i << " of " << t.N << " delta " << t.delta;
        EXPECT_EQ(sharePosition(100, t.delta, Share{t.i, t.N}, t.timing), 100 + t.moved)
            << timingName(t.timing) << " share " << t.i << "/" << t.N;
    }
}

// The exact curves against the obvious rational arithmetic, every step of
// every run the window allows, a spread of deltas.
TEST(TimingTest, PolynomialStepsAgainstExactFractions) {
    auto exact = [](std::int64_t num, std::int64_t den) { // den > 0, half to even
        std::int64_t q = num / den;
        std::int64_t r = num % den;
        if (r < 0) {
            q -= 1;
            r += den;
        }
        if (2 * r > den || (2 * r == den && q % 2 != 0)) ++q;
        return q;
    };
    for (std::int32_t N = 10; N <= 99; ++N) {
        const std::int64_t NN = std::int64_t{N} * N;
        for (std::int32_t i = 0; i <= N; ++i) {
            for (std::int32_t d : {1, 2, 3, 25, 50, 72, 150, 199, -7, -50, -160, 99991}) {
                const std::int64_t in = exact(std::int64_t{d} * i * i, NN);
                const std::int64_t out = exact(std::int64_t{d} * i * (2 * N - i), NN);
                const std::int64_t inOut = 2 * i < N ? exact(2 * std::int64_t{d} * i * i, NN)
                                                     : exact(std::int64_t{d} * (NN - 2 * std::int64_t{N - i} * (N - i)), NN);
                ASSERT_EQ(stepPosition(0, d, i, N, Timing::EaseIn), in) << i << "/" << N << " " << d;
                ASSERT_EQ(stepPosition(0, d, i, N, Timing::EaseOut), out) << i << "/" << N << " " << d;
                ASSERT_EQ(stepPosition(0, d, i, N, Timing::EaseInOut), inOut)
                    << i << "/" << N << " " << d;
            }
        }
    }
}

// Style sheets' ease, cubic-bezier(0.25,0.1,0.25,1), at parameters s = 1/4,
// 1/2 and 3/4 worked by hand: x(s) = 3(1-s)²s x1 + 3(1-s)s² x2 + s³, the same
// for y. At s = 1/2: x = 0.09375 + 0.09375 + 0.125 = 0.3125 and y = 0.0375 +
// 0.375 + 0.125 = 0.5375.
TEST(TimingTest, CubicBezierAtPointsWorkedByHand) {
    const std::optional<Timing> ease = timingFromName("cubic-bezier(0.25,0.1,0.25,1)");
    ASSERT_TRUE(ease.has_value());
    EXPECT_EQ(ease->kind(), Timing::Kind::CubicBezier);
    struct Point {
        const char* curve;
        Share t;         // x(s)
        double y;        // y(s)
        std::int32_t at; // 128000 x y(s)
    };
    const Point points[] = {
        {"cubic-bezier(0.25,0.1,0.25,1)", {5, 32}, 0.1984375, 25400},  // s = 1/4, x = 0.15625
        {"cubic-bezier(0.25,0.1,0.25,1)", {5, 16}, 0.5375, 68800},     // s = 1/2, x = 0.3125
        {"cubic-bezier(0.25,0.1,0.25,1)", {9, 16}, 0.8578125, 109800}, // s = 3/4, x = 0.5625
        // Overshoot: cubic-bezier(0,0,0.5,2) at s = 3/4: x = 3 x 1/4 x 9/16 x 1/2 +
        // 27/64 = 81/128, y = 3 x 1/4 x 9/16 x 2 + 27/64 = 1.265625, past the end.
        {"cubic-bezier(0,0,0.5,2)", {81, 128}, 1.265625, 162000},
        // And before the start: cubic-bezier(0.5,-1,0.5,1) at s = 1/4: x =
        // 27/128 + 9/128 + 1/64 = 19/64, y = -27/64 + 9/64 + 1/64 = -0.265625.
        {"cubic-bezier(0.5,-1,0.5,1)", {19, 64}, -0.265625, -34000},
    };
    for (const Point& p : points) {
        const Timing t = timingFromName(p.curve).value();
        const double x = static_cast<double>(p.t.num) / static_cast<double>(p.t.den);
        EXPECT_NEAR(timingCurve(t, x), p.y, 1e-12) << p.curve << " at " << x;
        EXPECT_EQ(sharePosition(0, 128000, p.t, t), p.at) << p.curve << " at " << x;
        EXPECT_EQ(positionAt(0, 128000, x, t), p.at) << p.curve << " at " << x;
    }
    // The ends are the ends, and linear's control points give linear.
    const Timing straight = timingFromName("cubic-bezier(0,0,1,1)").value();
    for (std::int32_t i = 0; i <= 10; ++i)
        EXPECT_EQ(stepPosition(7, 100, i, 10, straight), 7 + 10 * i) << i;
    EXPECT_EQ(stepPosition(7, 100, 0, 10, *ease), 7);
    EXPECT_EQ(stepPosition(7, 100, 10, 10, *ease), 107);
}

// A Bézier whose control points lie on the diagonal is y = x exactly: it
// places every point as linear does, halves included, in every form, and
// keeps its own name.
TEST(TimingTest, AnExactlyLinearBezierPlacesAsLinear) {
    for (const char* name :
         {"cubic-bezier(0,0,1,1)", "cubic-bezier(0.3,0.3,0.8,0.8)", "cubic-bezier(1,1,0,0)"}) {
        const Timing t = timingFromName(name).value();
        EXPECT_TRUE(t.exactlyLinear()) << name;
        EXPECT_EQ(timingName(t), name);
        std::vector<std::int32_t> deltas;
        for (std::int32_t d = -150; d <= 150; ++d)
            deltas.push_back(d);
        deltas.insert(deltas.end(), {std::numeric_limits<std::int32_t>::max(),
                                     std::numeric_limits<std::int32_t>::min() + 1});
        for (const std::int32_t N : {10, 20, 40})
            for (std::int32_t i = 0; i <= N; ++i)
                for (const std::int32_t d : deltas) {
                    ASSERT_EQ(stepPosition(7, d, i, N, t), stepPosition(7, d, i, N, Timing::Linear))
                        << name << " " << i << "/" << N << " delta " << d;
                    ASSERT_EQ(sharePosition(7, d, Share{i, N}, t),
                              sharePosition(7, d, Share{i, N}, Timing::Linear))
                        << name << " " << i << "/" << N << " delta " << d;
                    ASSERT_EQ(positionAt(7, d, double(i) / N, t),
                              positionAt(7, d, double(i) / N, Timing::Linear))
                        << name << " " << i << "/" << N << " delta " << d;
                }
    }
    // Off the diagonal by a hair, a curve of its own.
    EXPECT_FALSE(timingFromName("cubic-bezier(0,0,1,0.999)")->exactlyLinear());
    EXPECT_FALSE(timingFromName("cubic-bezier(0.25,0.1,0.25,1)")->exactlyLinear());
    EXPECT_FALSE(Timing::EaseIn.exactlyLinear());
    EXPECT_TRUE(Timing::Linear.exactlyLinear());
}

// steps(n) as style sheets' steps(n, end): flat, then a jump at each n-th.
TEST(TimingTest, StepsJumpAtEachNthOfTheWay) {
    const Timing four = timingFromName("steps(4)").value();
    // Run of 8: the jumps fall on steps 2, 4, 6 and 8.
    const std::int32_t expected[] = {0, 0, 25, 25, 50, 50, 75, 75, 100};
    for (std::int32_t i = 0; i <= 8; ++i)
        EXPECT_EQ(stepPosition(0, 100, i, 8, four), expected[i]) << i;
    // Just before a jump and on it.
    EXPECT_EQ(sharePosition(0, 100, Share{2499, 10000}, four), 0);
    EXPECT_EQ(sharePosition(0, 100, Share{25, 100}, four), 25);
    EXPECT_EQ(sharePosition(0, 100, Share{99999, 100000}, four), 75);
    EXPECT_EQ(sharePosition(0, 100, Share{1, 1}, four), 100);
    EXPECT_EQ(timingCurve(four, 0.5), 0.5);
    EXPECT_EQ(timingCurve(four, 0.49), 0.25);
    EXPECT_EQ(timingFromName("steps(1)")->stepCount(), 1);
    EXPECT_EQ(stepPosition(0, 100, 9, 10, timingFromName("steps(1)").value()), 0);
}

TEST(TimingTest, SpacingIsTheChartAndFitsOneFrameCount) {
    const Timing chart = timingFromName("spacing(0.1,0.5,1.25)").value();
    EXPECT_TRUE(chart.fitsFrames(4));
    for (std::int32_t N : {3, 5, 10})
        EXPECT_FALSE(chart.fitsFrames(N)) << N;
    EXPECT_EQ(timingMisfit(chart, 4), "");
    EXPECT_EQ(timingMisfit(chart, 10),
              "spacing gives 3 fractions; a run of 10 frames needs 9 (steps 1 to 9)");
    EXPECT_EQ(timingMisfit(Timing::EaseIn, 10), "");
    // At its own steps: the fractions, exactly (1.25 of 2 is a tie, 2.5 -> 2).
    const std::int32_t at[] = {0, 1, 5, 12, 10};
    for (std::int32_t i = 0; i <= 4; ++i)
        EXPECT_EQ(stepPosition(0, 10, i, 4, chart), at[i]) << i;
    EXPECT_EQ(stepPosition(0, 2, 3, 4, chart), 2); // 2.5 -> 2
    EXPECT_EQ(stepPosition(0, 6, 3, 4, chart), 8); // 7.5 -> 8
    // Between them, straight lines: half way from step 2 (0.5) to 3 (1.25).
    EXPECT_EQ(sharePosition(0, 800, Share{5, 8}, chart), 700);
    EXPECT_NEAR(timingCurve(chart, 0.625), 0.875, 1e-12);
    // Fractions may go back and leave 0..1.
    const Timing back = timingFromName("spacing(-1,2,0.5)").value();
    EXPECT_EQ(stepPosition(10, 100, 1, 4, back), -90);
    EXPECT_EQ(stepPosition(10, 100, 2, 4, back), 210);
}

TEST(TimingTest, NewFormsReadAndWriteBack) {
    struct Form {
        const char* text;
        const char* name; // timingName of what was read
    };
    const Form forms[] = {
        {"cubic-bezier(0.25,0.1,0.25,1)", "cubic-bezier(0.25,0.1,0.25,1)"},
        {"cubic-bezier( 0.42, 0 , 1,1 )", "cubic-bezier(0.42,0,1,1)"},
        {"cubic-bezier(0,-0.5,1,1.5)", "cubic-bezier(0,-0.5,1,1.5)"},
        {"steps(5)", "steps(5)"},
        {"steps(007)", "steps(7)"},
        {"steps(3, end)", "steps(3)"},
        {"spacing(0.1,0.30,0.6)", "spacing(0.1,0.3,0.6)"},
        {"spacing(-1, 2,0.000001)", "spacing(-1,2,0.000001)"},
        {"spacing(1e-1)", "spacing(0.1)"},
    };
    for (const Form& f : forms) {
        const std::optional<Timing> t = timingFromName(f.text);
        ASSERT_TRUE(t.has_value()) << f.text;
        EXPECT_EQ(timingName(*t), f.name) << f.text;
        EXPECT_EQ(timingFromName(timingName(*t)), t) << f.text;
    }
    for (const char* bad :
         {"cubic-bezier(1.5,0,1,1)", "cubic-bezier(-0.1,0,1,1)", "cubic-bezier(0,0,1)",
          "cubic-bezier(0,0,1,1,1)", "cubic-bezier(0,0,1,nan)", "cubic-bezier(0,0,1,inf)",
          "cubic-bezier 0,0,1,1", "cubic-bezier(0,0,1,1", "cubic-bezier()", "steps(0)",
          "steps(-2)", "steps(0x4)", "steps(2.5)", "steps()", "steps(4, start)", "spacing()",
          "spacing(0.5,)", "spacing(2.01)", "spacing(-1.5)", "spacing(0.1234567)",
          "spacing(half)", "Spacing(0.5)", "steps (4)"})
        EXPECT_FALSE(timingFromName(bad).has_value()) << bad;
}

TEST(TimingTest, DecimalsAreReadAsTheFractionsTheyWrite) {
    struct Row {
        const char* text;
        std::optional<Share> share;
    };
    const Row rows[] = {
        {"0.7", Share{7, 10}},
        {"0.70", Share{7, 10}},
        {".5", Share{5, 10}},
        {"1.", Share{1, 1}},
        {"1", Share{1, 1}},
        {"+0.25", Share{25, 100}},
        {"-0", Share{0, 1}},
        {"0.000", Share{0, 1}},
        {"1e-1", Share{1, 10}},
        {"2.5E-1", Share{25, 100}},
        {"0.0001e2", Share{1, 100}},
        {"0.00000000000001", Share{1, 100000000000000}},
        {"0.000000000000001", std::nullopt}, // more decimals than allowed
        {"0.123456789012345000", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"e1", std::nullopt},
        {"1e", std::nullopt},
        {"0x1", std::nullopt},
        {" 0.5", std::nullopt},
        {"0.5 ", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1/2", std::nullopt},
        {"0.5.1", std::nullopt},
        {"1e99999999999", std::nullopt},
    };
    for (const Row& r : rows)
        EXPECT_EQ(readDecimal(r.text, 14), r.share) << '"' << r.text << '"';
}

// A terminating decimal of i/N and the fraction itself give the same
// position for every timing, every such i/N of the runs the window allows.
TEST(TimingTest, DecimalSharesAgreeWithTheStepsTheyWrite) {
    const std::vector<Timing> timings{Timing::Linear,
                                      Timing::EaseIn,
                                      Timing::EaseOut,
                                      Timing::EaseInOut,
                                      timingFromName("cubic-bezier(0.25,0.1,0.25,1)").value(),
                                      timingFromName("steps(3)").value()};
    int compared = 0;
    for (std::int32_t N = 10; N <= 99; ++N) {
        for (std::int32_t i = 0; i <= N; ++i) {
            // i/N in decimal by long division, when it ends.
            std::string text = std::to_string(i / N) + ".";
            std::int64_t r = i % N;
            for (int digits = 0; r != 0 && digits < 14; ++digits) {
                r *= 10;
                text += static_cast<char>('0' + r / N);
                r %= N;
            }
            if (r != 0) continue;
            const std::optional<Share> share = readDecimal(text, 14);
            ASSERT_TRUE(share.has_value()) << text;
            for (const Timing& t : timings)
                for (std::int32_t d : {1, 3, 10, 50, 75, 150, -99, 1234567})
                    ASSERT_EQ(sharePosition(5, d, *share, t), stepPosition(5, d, i, N, t))
                        << text << " = " << i << "/" << N << " " << timingName(t) << " " << d;
            ++compared;
        }
    }
    EXPECT_GT(compared, 400);
}

// The window offers the named timings by their display names; each is its own.
TEST(TimingTest, EveryNamedTimingHasItsOwnNameAndDisplayName) {
    const std::vector<Timing> all = namedTimings();
    EXPECT_EQ(all.size(), 4u);
    EXPECT_EQ(all.front(), Timing::Linear);
    std::set<std::string> names, shown;
    for (const Timing& t : all) {
        EXPECT_EQ(timingFromName(timingName(t)), t);
        names.insert(timingName(t));
        shown.insert(timingDisplayName(t));
    }
    EXPECT_EQ(names.size(), all.size());
    EXPECT_EQ(shown.size(), all.size());
    EXPECT_EQ(timingDisplayName(Timing::Linear), "Linear");
    EXPECT_EQ(timingDisplayName(Timing::EaseInOut), "Ease in-out");
}

// What is typed where a timing is chosen: the window's names in any case,
// the command line's forms, blanks around; nothing else.
TEST(TimingTest, TypedTextReadsTheShownNamesAndTheForms) {
    const struct {
        const char* text;
        std::optional<Timing> timing;
    } cases[] = {
        {"Ease in", Timing::EaseIn},
        {"  ease IN-out\t", Timing::EaseInOut},
        {"ease-out", Timing::EaseOut},
        {"LINEAR", Timing::Linear},
        {" cubic-bezier(0.25, 0.1, 0.25, 1) ", Timing::cubicBezier(0.25, 0.1, 0.25, 1)},
        {"steps(4, end)", Timing::steps(4)},
        {"spacing(0.5)", timingFromName("spacing(0.5)")},
        {"Easein", std::nullopt},
        {"Ease  in", std::nullopt},
        {"cubic-bezier(2,0,0,1)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timingFromTyped(c.text), c.timing) << c.text;
}

TEST(TimingTest, ZeroStepsIsTheBegin) {
    EXPECT_EQ(stepPosition(42, 100, 0, 0, Timing::EaseOut), 42);
    EXPECT_EQ(stepPosition(42, 100, 3, 0), 42);
}

} // namespace
} // namespace vellumo
