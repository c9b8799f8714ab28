// Timing curves: positions worked out by hand at t = 0, 1/4, 1/2, 3/4 and 1,
// chosen so that many of them land on a tie (x.5), which rounds to even.
#include <cstdint>
#include <limits>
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

// The window offers the named timings by their display names; each is its own.
TEST(TimingTest, EveryNamedTimingHasItsOwnNameAndDisplayName) {
    const std::vector<Timing> all = namedTimings();
    EXPECT_EQ(all.size(), 4u);
    EXPECT_EQ(all.front(), Timing::Linear);
    std::set<std::string_view> names, shown;
    for (Timing t : all) {
        EXPECT_EQ(timingFromName(timingName(t)), t);
        names.insert(timingName(t));
        shown.insert(timingDisplayName(t));
    }
    EXPECT_EQ(names.size(), all.size());
    EXPECT_EQ(shown.size(), all.size());
    EXPECT_EQ(timingDisplayName(Timing::Linear), "Linear");
    EXPECT_EQ(timingDisplayName(Timing::EaseInOut), "Ease in-out");
}

TEST(TimingTest, ZeroStepsIsTheBegin) {
    EXPECT_EQ(stepPosition(42, 100, 0, 0, Timing::EaseOut), 42);
    EXPECT_EQ(stepPosition(42, 100, 3, 0), 42);
}

} // namespace
} // namespace vellumo
