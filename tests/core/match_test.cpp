#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editing/Shapes.h"
#include "frames/FrameRun.h"
#include "frames/Preview.h"
#include "editing/Transforms.h"
#include "matching/AlignmentGrid.h"
#include "matching/Match.h"
#include "outline/Errors.h"
#include "outline/LineList.h"

namespace vellumo::matching {
namespace {

using Stroke = std::vector<OutlineEntry>;

Stroke fromPoints(const std::vector<editing::Point>& points) {
    Stroke s;
    for (const editing::Point& p : points) s.push_back({p.x, p.y});
    return s;
}

// The editor's "Square": 41 points clockwise from the top-left corner,
// the last equal to the first.
Stroke square() {
    return fromPoints(editing::squarePoints());
}

// The editor's "Circle": 31 points clockwise from the rightmost one.
Stroke circle() {
    return fromPoints(editing::circlePoints());
}

Outline outline(const std::vector<Stroke>& strokes) {
    Outline o;
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        if (i > 0) o.push_back({-1, -1});
        o.insert(o.end(), strokes[i].begin(), strokes[i].end());
    }
    o.push_back({-3, -3});
    return o;
}

// A closed stroke started at its point k, closed again on it.
Stroke rotated(const Stroke& closed, std::size_t k) {
    const std::size_t ring = closed.size() - 1;
    Stroke out;
    for (std::size_t i = 0; i < ring; ++i) out.push_back(closed[(k + i) % ring]);
    out.push_back(out.front());
    return out;
}

// The same by the editor's "Around", pressed k times.
Stroke aroundTimes(const Stroke& closed, int k) {
    LineList lines;
    for (const std::string& line : outlineLines(outline({closed}))) lines.append(line);
    for (int i = 0; i < k; ++i) editing::around(lines);
    std::vector<std::string> text;
    for (int i = 0; i < lines.count(); ++i) text.push_back(lines.line(i));
    return outlineStrokes(outlineFromLines(text))[0];
}

Stroke reversed(const Stroke& s) {
    return Stroke(s.rbegin(), s.rend());
}


// The sum of the distances the points travel, added in order: the measure
// the report prints.
double totalTravel(const Stroke& a, const Stroke& b) {
    double t = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        t += std::hypot(static_cast<double>(b[i].x) - a[i].x, static_cast<double>(b[i].y) - a[i].y);
    return t;
}

bool closedStroke(const Stroke& s) {
    return s.size() >= 2 && s.front() == s.back();
}

// Every way the end stroke may be turned: all starts in both directions for
// a closed stroke, both directions for an open one.
std::vector<Stroke> turnings(const Stroke& e, bool closed) {
    if (!closed) return {e, reversed(e)};
    std::vector<Stroke> all;
    for (std::size_t k = 0; k + 1 < e.size(); ++k) {
        all.push_back(rotated(e, k));
        all.push_back(rotated(reversed(e), k));
    }
    return all;
}

// True when `part` appears in `whole` in order, other points between.
bool inOrderWithin(const Stroke& part, const Stroke& whole) {
    std::size_t j = 0;
    for (const OutlineEntry& p : whole)
        if (j < part.size() && p == part[j]) ++j;
    return j == part.size();
}

// What every match must satisfy, whatever the pair: the begin points all
// stay in order, the counts agree, each end stroke is turned the best way
// (checked over every turning) and stays as it was on a tie.
void checkMatch(const Outline& begin, const Outline& end, const MatchResult& r) {
    ASSERT_TRUE(r.matched) << r.reason;
    const auto b0 = outlineStrokes(begin);
    const auto e0 = outlineStrokes(end);
    const auto b1 = outlineStrokes(r.begin);
    const auto e1 = outlineStrokes(r.end);
    ASSERT_EQ(b1.size(), b0.size());
    ASSERT_EQ(e1.size(), e0.size());
    ASSERT_EQ(r.strokes.size(), b0.size());
    EXPECT_EQ(r.begin.back(), (OutlineEntry{-3, -3}));
    EXPECT_EQ(r.end.back(), (OutlineEntry{-3, -3}));
    for (std::size_t s = 0; s < b0.size(); ++s) {
        SCOPED_TRACE("stroke " + std::to_string(s + 1));
        const StrokeMatch& m = r.strokes[s];
        EXPECT_EQ(b1[s].size(), std::max(b0[s].size(), e0[s].size()));
        EXPECT_EQ(e1[s].size(), b1[s].size());
        EXPECT_TRUE(inOrderWithin(b0[s], b1[s])) << "the begin stroke's own points stay";
        if (m.beginInserted == 0) {
            EXPECT_EQ(b1[s], b0[s]);
        }
        EXPECT_EQ(m.beginInserted + b0[s].size(), b1[s].size());
        EXPECT_EQ(m.endInserted + e0[s].size(), e1[s].size());

        // Closed or not whatever the begin stroke is, judged with the
        // points inserted (turning keeps a closed stroke closed).
        const bool closed = closedStroke(e1[s]);
        EXPECT_EQ(m.closed, closed);
        const double taken = totalTravel(b1[s], e1[s]);
        double best = taken;
        for (const Stroke& c : turnings(e1[s], closed))
            best = std::min(best, totalTravel(b1[s], c));
        EXPECT_LE(taken, best + best * 1e-9) << "the lowest total is taken";
        // The end's own points, in order one way round.
        const bool closed0 = closedStroke(e0[s]);
        const Stroke ringOwn = closed0 ? Stroke(e0[s].begin(), e0[s].end() - 1) : e0[s];
        bool found = false;
        for (const Stroke& c : turnings(e1[s], closed))
            found = found || inOrderWithin(ringOwn, closed ? Stroke(c.begin(), c.end() - 1) : c);
        EXPECT_TRUE(found) << "the end stroke is only re-ordered";
        if (m.endInserted == 0) {
            if (totalTravel(b1[s], e0[s]) <= best + best * 1e-13) {
                EXPECT_EQ(e1[s], e0[s]) << "a tie keeps the stroke as it was";
            }
            // What the report says was done is what was done.
            const std::size_t ring = e0[s].size() - 1;
            const std::size_t by = static_cast<std::size_t>(m.startMovedBy);
            Stroke told = e0[s];
            if (closed) told = m.reversed ? rotated(reversed(e0[s]), (ring - by) % ring)
                                          : rotated(e0[s], by);
            else if (m.reversed) told = reversed(e0[s]);
            EXPECT_EQ(e1[s], told);
            if (!closed) {
                EXPECT_EQ(m.startMovedBy, 0);
            }
        }
    }
}

struct KnownCase {
    const char* name;
    Stroke begin;
    Stroke end;
    int beginInserted;
    int endInserted;
    bool reversed;
    int startMovedBy;
    bool travelsNothing; // the end becomes the begin exactly
};

std::vector<KnownCase> knownCases() {
    std::vector<KnownCase> cases;
    for (std::size_t k : {0, 1, 7, 20, 39}) {
        const int back = static_cast<int>((40 - k) % 40);
        cases.push_back({"square rotated", square(), rotated(square(), k), 0, 0, false, back, true});
        cases.push_back({"square turned by Around", square(),
                         aroundTimes(square(), static_cast<int>(k)), 0, 0, false, back, true});
        cases.push_back({"square reversed and rotated", square(), rotated(reversed(square()), k),
                         0, 0, true, back, true});
    }
    for (std::size_t k : {0, 3, 15, 29}) {
        const int back = static_cast<int>((30 - k) % 30);
        cases.push_back({"circle rotated", circle(), rotated(circle(), k), 0, 0, false, back, true});
        cases.push_back({"circle reversed and rotated", circle(),
                         rotated(reversed(circle()), k), 0, 0, true, back, true});
    }
    // Both run clockwise: the circle keeps its direction and only its start moves;
    // drawn the other way round, it is turned back.
    for (std::size_t k : {0, 11}) {
        cases.push_back({"square against circle", square(), rotated(circle(), k), 0, 10, false,
                         -1, false});
        cases.push_back({"square against reversed circle", square(),
                         rotated(reversed(circle()), k), 0, 10, true, -1, false});
        cases.push_back({"circle against square", circle(), rotated(square(), k), 10, 0, false,
                         -1, false});
    }
    // Open strokes: only the direction can change.
    const Stroke line{{0, 0}, {25, 0}, {50, 0}, {75, 0}, {100, 0}};
    Stroke below;
    for (const auto& p : line) below.push_back({p.x, p.y + 10});
    cases.push_back({"open line", line, below, 0, 0, false, 0, false});
    cases.push_back({"open line drawn back", line, reversed(below), 0, 0, true, 0, false});
    cases.push_back({"open line of 3 against 5", {{0, 0}, {50, 0}, {100, 0}}, reversed(below), 2,
                     0, true, 0, false});
    // A closed begin against an open end is matched as an open pair: the
    // square drawn back without its closing point only turns round.
    const Stroke sq = square();
    cases.push_back({"closed against open", sq, Stroke(sq.rbegin(), sq.rend() - 1), 0, 1, true, 0,
                     false});
    // One point against a stroke: it is repeated.
    cases.push_back({"one point against four", {{50, 50}}, {{0, 0}, {9, 0}, {9, 9}, {0, 9}}, 3, 0,
                     false, 0, false});
    cases.push_back({"four against one point", {{0, 0}, {9, 0}, {9, 9}, {0, 9}}, {{50, 50}}, 0, 3,
                     false, 0, false});
    return cases;
}

TEST(MatchOutlines, KnownPairsAgainstBruteForce) {
    for (const KnownCase& c : knownCases()) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.begin.size()) + " against " +
                     std::to_string(c.end.size()));
        const Outline begin = outline({c.begin});
        const Outline end = outline({c.end});
        const MatchResult r = matchOutlines(begin, end);
        checkMatch(begin, end, r);
        ASSERT_EQ(r.strokes.size(), 1u);
        EXPECT_EQ(r.strokes[0].beginInserted, c.beginInserted);
        EXPECT_EQ(r.strokes[0].endInserted, c.endInserted);
        EXPECT_EQ(r.strokes[0].reversed, c.reversed);
        if (c.startMovedBy >= 0) {
            EXPECT_EQ(r.strokes[0].startMovedBy, c.startMovedBy);
        }
        if (c.travelsNothing) {
            EXPECT_EQ(r.end, begin);
            EXPECT_EQ(r.travelAfter, 0.0);
        }
        // With the same points on both sides, turning only ever shortens.
        if (c.beginInserted == 0 && c.endInserted == 0) {
            EXPECT_LE(r.travelAfter, r.travelBefore + 1e-9);
        }
    }
}

TEST(MatchOutlines, SquareAgainstCircleStartsNearTheSquaresCorner) {
    const MatchResult r = matchOutlines(outline({square()}), outline({circle()}));
    ASSERT_TRUE(r.matched) << r.reason;
    const Stroke e = outlineStrokes(r.end)[0];
    ASSERT_EQ(e.size(), 41u);
    EXPECT_EQ(e.front(), e.back());
    // The square starts at its top-left corner; the circle's start moves to
    // its upper left too, a quarter of the way round from where it began.
    EXPECT_LT(e.front().x, 60);
    EXPECT_LT(e.front().y, 40);
    EXPECT_GT(r.strokes[0].startMovedBy, 0);
    EXPECT_LT(r.travelAfter, r.travelBefore);
}

TEST(MatchOutlines, RandomClosedAndOpenPairsAgainstBruteForce) {
    std::mt19937 rng(12);
    std::uniform_int_distribution<int> coord(0, 160);
    std::uniform_int_distribution<int> size(1, 14);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<Stroke> b(1 + round % 3);
        std::vector<Stroke> e(b.size());
        for (std::size_t s = 0; s < b.size(); ++s) {
            for (int i = size(rng); i > 0; --i) b[s].push_back({coord(rng), coord(rng)});
            for (int i = size(rng); i > 0; --i) e[s].push_back({coord(rng), coord(rng)});
            if (round % 2 == 0 && b[s].size() > 1) b[s].push_back(b[s].front());
            if (round % 2 == 0 && e[s].size() > 1) e[s].push_back(e[s].front());
        }
        checkMatch(outline(b), outline(e), matchOutlines(outline(b), outline(e)));
    }
}

// Random strokes of 1 to 14 points, closed or not on either side, in one
// to three pairs of strokes.
std::vector<Stroke> randomStrokes(std::mt19937& rng, std::size_t count, bool mayClose) {
    std::uniform_int_distribution<int> coord(0, 160);
    std::uniform_int_distribution<int> size(1, 14);
    std::vector<Stroke> strokes(count);
    for (Stroke& st : strokes) {
        for (int i = size(rng); i > 0; --i) st.push_back({coord(rng), coord(rng)});
        if (mayClose && st.size() > 1 && rng() % 2 == 0) st.push_back(st.front());
    }
    return strokes;
}

// Pairs of equal counts: nothing is inserted, so what turning did is all
// the figures show, and it never adds travel.
TEST(MatchOutlines, TravelAfterIsNeverAboveBeforeForEqualCounts) {
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> coord(0, 160);
    int turned = 0;
    for (int round = 0; round < 1000; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<Stroke> b = randomStrokes(rng, 1 + round % 3, true);
        std::vector<Stroke> e;
        for (const Stroke& st : b) {
            Stroke other;
            for (std::size_t i = 0; i < st.size(); ++i) other.push_back({coord(rng), coord(rng)});
            if (closedStroke(st) != closedStroke(other) && rng() % 2 == 0 && other.size() > 1)
                other.back() = other.front();
            e.push_back(other);
        }
        const MatchResult r = matchOutlines(outline(b), outline(e));
        ASSERT_TRUE(r.matched) << r.reason;
        EXPECT_LE(r.travelAfter, r.travelBefore);
        EXPECT_EQ(r.travelBefore, travel(outline(b), outline(e)));
        EXPECT_EQ(r.travelAfter, travel(r.begin, r.end));
        for (const StrokeMatch& m : r.strokes)
            turned += m.reversed || m.startMovedBy > 0;
    }
    EXPECT_GT(turned, 500); // the table does exercise turning
}

TEST(MatchOutlines, AClosedEndIsStartedAnywhereWhateverTheBeginIs) {
    // An open begin (its last point is not its first) against a closed
    // square drawn from its lower right corner, 100 to the right.
    const Stroke open{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 1}};
    const Stroke closed{{110, 10}, {100, 10}, {100, 0}, {110, 0}, {110, 10}};
    const MatchResult r = matchOutlines(outline({open}), outline({closed}));
    checkMatch(outline({open}), outline({closed}), r);
    EXPECT_TRUE(r.strokes[0].closed);
    EXPECT_EQ(outlineStrokes(r.end)[0],
              (Stroke{{100, 0}, {110, 0}, {110, 10}, {100, 10}, {100, 0}}));
    EXPECT_EQ(r.report()[2], "stroke 1: start moved by 2");
    EXPECT_LT(r.travelAfter, r.travelBefore);
    // The other way round: a closed begin against an open end only turns.
    const MatchResult back = matchOutlines(outline({closed}), outline({open}));
    EXPECT_FALSE(back.strokes[0].closed);
    EXPECT_EQ(back.strokes[0].startMovedBy, 0);
}

// A closed end started elsewhere closes on its new first point: the copy of
// its old first point that closed it goes, one of the new first point comes.
// Every point of the ring stays; counted with the closing one, they differ.
TEST(MatchOutlines, ATurnedClosedEndClosesOnItsNewFirstPoint) {
    const Stroke begin{{1, 4}, {7, 7}};
    const Stroke end{{7, 1}, {6, 3}, {3, 2}, {4, 5}, {6, 5}, {7, 1}};
    const MatchResult r = matchOutlines(outline({begin}), outline({end}));
    checkMatch(outline({begin}), outline({end}), r);
    EXPECT_EQ(r.strokes[0].startMovedBy, 1);
    EXPECT_EQ(outlineStrokes(r.end)[0], (Stroke{{6, 3}, {3, 2}, {4, 5}, {6, 5}, {7, 1}, {6, 3}}));
    const MatchResult again = matchOutlines(r.begin, r.end);
    EXPECT_EQ(again.end, r.end);
}

// "Before" is measured with the points inserted and the end as drawn, so
// inserting alone never shows as travel that matching added.
TEST(MatchOutlines, TravelBeforeIsMeasuredWithThePointsInserted) {
    const Outline begin = outline({{{0, 0}, {10, 0}}});
    const Outline end = outline({{{0, 5}, {5, 5}, {10, 5}}});
    const MatchResult r = matchOutlines(begin, end);
    ASSERT_TRUE(r.matched) << r.reason;
    EXPECT_EQ(outlineStrokes(r.begin)[0], (Stroke{{0, 0}, {5, 0}, {10, 0}}));
    EXPECT_EQ(r.travelBefore, 15.0); // not 5 + 7.07 on the outlines as given
    EXPECT_EQ(r.travelAfter, 15.0);
    EXPECT_EQ(r.report(), (std::vector<std::string>{"Travel before: 15.0", "Travel after: 15.0",
                                                    "stroke 1: 1 point inserted into the begin"}));
    std::mt19937 rng(77);
    for (int round = 0; round < 300; ++round) {
        const std::size_t n = 1 + round % 3;
        const MatchResult m = matchOutlines(outline(randomStrokes(rng, n, true)),
                                            outline(randomStrokes(rng, n, true)));
        ASSERT_TRUE(m.matched) << m.reason;
        EXPECT_LE(m.travelAfter, m.travelBefore) << "round " << round;
    }
}

// Matching a matched pair again changes nothing, one-point strokes, closed
// and open ones included.
TEST(MatchOutlines, MatchingTwiceIsMatchingOnce) {
    std::mt19937 rng(5);
    for (int round = 0; round < 1000; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::size_t n = 1 + round % 3;
        std::vector<Stroke> b = randomStrokes(rng, n, true);
        std::vector<Stroke> e = randomStrokes(rng, n, true);
        if (round % 5 == 0) b[0] = {b[0].front()};
        if (round % 5 == 1) e[0] = {e[0].front()};
        const MatchResult once = matchOutlines(outline(b), outline(e));
        ASSERT_TRUE(once.matched) << once.reason;
        const MatchResult twice = matchOutlines(once.begin, once.end);
        ASSERT_TRUE(twice.matched) << twice.reason;
        EXPECT_EQ(twice.begin, once.begin);
        EXPECT_EQ(twice.end, once.end);
        for (std::size_t s = 0; s < twice.strokes.size(); ++s)
            EXPECT_EQ(twice.report()[2 + s], "stroke " + std::to_string(s + 1) + ": unchanged");
    }
    // A one-point end stroke against a closed begin: repeated, it is closed
    // from then on.
    const Outline begin = outline({square()});
    const Outline end = outline({{{80, 60}}});
    const MatchResult once = matchOutlines(begin, end);
    EXPECT_TRUE(once.strokes[0].closed);
    const MatchResult twice = matchOutlines(once.begin, once.end);
    EXPECT_EQ(twice.end, once.end);
}

TEST(MatchOutlines, InsertsOnTheLongestSegmentsFirstSplitEvenly) {
    const Stroke b{{0, 0}, {10, 0}, {40, 0}};
    struct Row {
        int endPoints;
        Stroke expected;
    };
    const Row rows[] = {
        {4, {{0, 0}, {10, 0}, {25, 0}, {40, 0}}},
        {5, {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}},
        // Pieces of 10 everywhere: the earlier segment takes the next one.
        {6, {{0, 0}, {5, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}},
    };
    for (const Row& row : rows) {
        Stroke e;
        for (int i = 0; i < row.endPoints; ++i) e.push_back({i * 10, 50});
        const MatchResult r = matchOutlines(outline({b}), outline({e}));
        ASSERT_TRUE(r.matched) << r.reason;
        EXPECT_EQ(outlineStrokes(r.begin)[0], row.expected) << row.endPoints;
    }
}

TEST(MatchOutlines, InsertedPointsRoundHalfToEven) {
    struct Row {
        Stroke b;
        OutlineEntry inserted;
    };
    const Row rows[] = {
        {{{0, 0}, {1, 1}}, {0, 0}},   // 0.5 -> 0
        {{{1, 1}, {2, 2}}, {2, 2}},   // 1.5 -> 2
        {{{2, 3}, {3, 2}}, {2, 2}},   // 2.5 -> 2
        {{{3, 0}, {0, 7}}, {2, 4}},   // 1.5 -> 2, 3.5 -> 4
        {{{0, 0}, {0, 3}}, {0, 2}},   // 1.5 -> 2
    };
    for (const Row& row : rows) {
        const MatchResult r =
            matchOutlines(outline({row.b}), outline({{{9, 9}, {9, 9}, {9, 9}}}));
        ASSERT_TRUE(r.matched) << r.reason;
        const Stroke got = outlineStrokes(r.begin)[0];
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[1], row.inserted) << row.b[0].x << "," << row.b[0].y;
    }
}

TEST(MatchOutlines, SeveralStrokesArePairedInOrder) {
    const Stroke line{{10, 100}, {60, 100}, {110, 100}};
    const Stroke lineBack{{112, 104}, {84, 104}, {60, 104}, {36, 104}, {8, 104}};
    const Outline begin = outline({square(), line, {{80, 60}}});
    const Outline end = outline({rotated(square(), 7), lineBack, {{81, 61}}});
    const MatchResult r = matchOutlines(begin, end);
    checkMatch(begin, end, r);
    EXPECT_EQ(r.report(),
              (std::vector<std::string>{r.report()[0], r.report()[1], "stroke 1: start moved by 33",
                                        "stroke 2: 2 points inserted into the begin; reversed",
                                        "stroke 3: unchanged"}));
    const auto b = outlineStrokes(r.begin);
    EXPECT_EQ(b[1], (Stroke{{10, 100}, {35, 100}, {60, 100}, {85, 100}, {110, 100}}));
    EXPECT_EQ(outlineStrokes(r.end)[0], square());
    // The markers stand on the same entries in both.
    ASSERT_EQ(r.begin.size(), r.end.size());
    for (std::size_t i = 0; i < r.begin.size(); ++i)
        EXPECT_EQ(r.begin[i].x < 0, r.end[i].x < 0) << i;
}

TEST(MatchOutlines, TravelFiguresBeforeAndAfter) {
    const Outline begin = outline({{{0, 0}, {10, 0}}});
    const Outline end = outline({{{10, 3}, {0, 4}}});
    const MatchResult r = matchOutlines(begin, end);
    ASSERT_TRUE(r.matched);
    EXPECT_NEAR(r.travelBefore, std::sqrt(109.0) + std::sqrt(116.0), 1e-9);
    EXPECT_NEAR(r.travelAfter, 7.0, 1e-9);
    EXPECT_EQ(r.report(), (std::vector<std::string>{"Travel before: 21.2", "Travel after: 7.0",
                                                    "stroke 1: reversed"}));
    EXPECT_NEAR(travel(r.begin, r.end), r.travelAfter, 1e-9);
}

TEST(MatchOutlines, ReportNamesEveryActionOfAStroke) {
    // The begin square has 41 points; the end, 29 of them drawn the other
    // way round from its point 5, gets 12 more.
    Stroke few;
    for (std::size_t i = 0; i < 40; i += 1)
        if (i % 10 != 3 && i % 10 != 7 && i % 10 != 5) few.push_back(square()[i]);
    few.push_back(few.front());
    const Stroke end = rotated(reversed(few), 5);
    const MatchResult r = matchOutlines(outline({{{1, 1}}, square()}), outline({{{1, 1}}, end}));
    checkMatch(outline({{{1, 1}}, square()}), outline({{{1, 1}}, end}), r);
    ASSERT_EQ(r.report().size(), 4u);
    EXPECT_EQ(r.report()[2], "stroke 1: unchanged");
    EXPECT_EQ(r.report()[3].rfind("stroke 2: 12 points inserted into the end; reversed; start "
                                  "moved by ",
                                  0),
              0u)
        << r.report()[3];
    EXPECT_EQ(outlineStrokes(r.end)[1], square()) << "the inserted points are the missing ones";
}

TEST(MatchOutlines, RefusalsSayWhyAndChangeNothing) {
    const Stroke a{{1, 1}, {2, 2}};
    struct Row {
        const char* name;
        Outline begin;
        Outline end;
        std::vector<std::string> said;
    };
    Outline noEnd = outline({a});
    noEnd.pop_back();
    Outline odd = outline({a});
    odd.insert(odd.begin() + 1, {-2, 5});
    std::vector<Stroke> big{Stroke(150, {1, 1}), Stroke(10, {2, 2})};
    const Row rows[] = {
        {"stroke counts", outline({a, a}), outline({a, a, a}), {"2 strokes", "3 strokes"}},
        {"one stroke against two", outline({a}), outline({a, a}), {"1 stroke ", "2 strokes"}},
        {"empty begin stroke", outline({{}, a}), outline({a, a}),
         {"Stroke 1 of the begin outline has no points"}},
        {"empty end stroke", outline({a, a}), outline({a, {}}),
         {"Stroke 2 of the end outline has no points"}},
        {"no end marker", noEnd, outline({a}), {"The begin outline has no end marker."}},
        {"neither point nor marker", outline({a}), odd, {"Entry 2 of the end outline (-2,5)"}},
        {"over 200 entries", outline(big), outline({Stroke(10, {3, 3}), Stroke(49, {4, 4})}),
         {"201 entries", "200"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const MatchResult r = matchOutlines(row.begin, row.end);
        EXPECT_FALSE(r.matched);
        EXPECT_EQ(r.begin, row.begin);
        EXPECT_EQ(r.end, row.end);
        EXPECT_TRUE(r.strokes.empty());
        ASSERT_EQ(r.report().size(), 1u);
        for (const std::string& s : row.said)
            EXPECT_NE(r.reason.find(s), std::string::npos) << r.reason;
        EXPECT_NE(r.reason.find("Nothing was changed."), std::string::npos) << r.reason;
    }
}

TEST(MatchOutlines, FillsUpToTheEntryLimitExactly) {
    const std::vector<Stroke> b{Stroke(150, {1, 1}), Stroke(10, {2, 2})};
    const std::vector<Stroke> e{Stroke(10, {3, 3}), Stroke(48, {4, 4})};
    const MatchResult r = matchOutlines(outline(b), outline(e));
    ASSERT_TRUE(r.matched) << r.reason;
    EXPECT_EQ(r.begin.size(), 200u);
    EXPECT_EQ(r.end.size(), 200u);
}

TEST(MatchOutlines, EmptyStrokesOnBothSidesStayAsTheyAre) {
    const Stroke a{{1, 1}, {5, 5}};
    const Outline begin = outline({{}, a});
    const MatchResult r = matchOutlines(begin, outline({{}, reversed(a)}));
    ASSERT_TRUE(r.matched) << r.reason;
    EXPECT_EQ(r.begin, begin);
    EXPECT_EQ(r.end, begin);
    EXPECT_EQ(matchOutlines(outline({{}}), outline({{}})).matched, true);
}

TEST(MatchOutlines, FromLines) {
    const std::vector<std::string> begin{"010,10", " 20,10", "-1,-1", "5,5", "-3,-3", "after,x"};
    const std::vector<std::string> end{"20,11", "10,11", "-1,7", "6,6", "-3,-3"};
    const MatchResult r = matchOutlines(begin, end);
    ASSERT_TRUE(r.matched) << r.reason;
    EXPECT_EQ(outlineLines(r.begin),
              (std::vector<std::string>{"10,10", "20,10", "-1,-1", "5,5", "-3,-3"}));
    EXPECT_EQ(outlineLines(r.end),
              (std::vector<std::string>{"10,11", "20,11", "-1,-1", "6,6", "-3,-3"}));
    EXPECT_THROW(matchOutlines(std::vector<std::string>{"1,1", "x,1", "-3,-3"}, end),
                 ConversionError);
    // Lines of a named file: the failure is placed on its line.
    try {
        outlineFromLines({"1,1", "2 ,2", "-3,-3"}, "a.dat");
        ADD_FAILURE() << "no ConversionError";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.file(), "a.dat");
        EXPECT_EQ(e.line(), 2);
    }
}

// The grid's columns as "Save" takes them: gaps closed, the hidden row
// read; rewritten from row 1 with everything below emptied.
TEST(MatchColumns, RewritesBothColumnsFromRowOne) {
    AlignmentGrid grid;
    grid.setCell(1, 0, "a.dat");
    grid.setCell(2, 0, "b.dat");
    const char* begin[] = {"0,0", "", "10,0", "-3,-3", "7,7"};
    for (int r = 1; r <= 5; ++r) grid.setCell(1, r, begin[r - 1]);
    grid.setCell(2, 199, "10,5");
    grid.setCell(2, 200, "0,5");
    grid.setCell(2, kOverflowRow, "-3,-3");
    const MatchResult r = matchColumns(grid);
    ASSERT_TRUE(r.matched) << r.reason;
    EXPECT_EQ(r.strokes[0].reversed, true);
    EXPECT_EQ(columnLines(grid, 1), (std::vector<std::string>{"0,0", "10,0", "-3,-3"}));
    EXPECT_EQ(columnLines(grid, 2), (std::vector<std::string>{"0,5", "10,5", "-3,-3"}));
    EXPECT_EQ(grid.cell(2, 3), "-3,-3");
    EXPECT_EQ(grid.cell(1, 0), "a.dat");
    EXPECT_EQ(grid.cell(2, 0), "b.dat");
}

TEST(MatchColumns, LeavesTheGridAsItWasWhenTheyCannotMatch) {
    AlignmentGrid grid;
    const char* begin[] = {"0,0", "-1,-1", "10,0", "-3,-3", "7,7"};
    for (int r = 1; r <= 5; ++r) grid.setCell(1, r, begin[r - 1]);
    grid.setCell(2, 2, "5,5");
    grid.setCell(2, 4, "-3,-3");
    const AlignmentGrid before = grid;
    const MatchResult r = matchColumns(grid);
    EXPECT_FALSE(r.matched);
    for (int c = 1; c <= 2; ++c)
        for (int row = 0; row < kRowCount; ++row) EXPECT_EQ(grid.cell(c, row), before.cell(c, row));
    grid.setCell(2, 3, "5 ,5");
    EXPECT_THROW(matchColumns(grid), ConversionError);
}

TEST(CorrespondingPairs, StrokesInOrderPointsByPlace) {
    const Outline begin = outline({{{0, 0}, {1, 0}, {2, 0}}, {{5, 5}}});
    const Outline end = outline({{{0, 9}, {1, 9}}, {{6, 6}, {7, 7}}, {{8, 8}}});
    const std::vector<PointPair> pairs = correspondingPairs(begin, end);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[1].from, (OutlineEntry{1, 0}));
    EXPECT_EQ(pairs[1].to, (OutlineEntry{1, 9}));
    EXPECT_EQ(pairs[2].from, (OutlineEntry{5, 5}));
    EXPECT_EQ(pairs[2].to, (OutlineEntry{6, 6}));
    EXPECT_NEAR(travel(begin, end), 18 + std::sqrt(2.0), 1e-9);
}

// Once matched, the markers of the two outlines stand on the same rows, so
// the frame run moves each begin point to the end point the matching paired
// it with: the preview's "Points" lines are the match view's lines.
TEST(CorrespondingPairs, AreThePreviewsTravelLinesOnceMatched) {
    const MatchResult m =
        matchOutlines(outline({square(), {{40, 60}, {80, 60}}}),
                      outline({rotated(reversed(circle()), 7), {{122, 64}, {100, 64}, {38, 64}}}));
    ASSERT_TRUE(m.matched) << m.reason;
    PointTables tables;
    for (std::size_t j = 0; j < m.begin.size(); ++j) {
        tables.BeginX[j] = m.begin[j].x;
        tables.BeginY[j] = m.begin[j].y;
        tables.EndX[j] = m.end[j].x;
        tables.EndY[j] = m.end[j].y;
    }
    const int last = toDeltas(tables);
    const std::vector<TravelLine> lines = travelLines(tables, last);
    const std::vector<PointPair> pairs = correspondingPairs(m.begin, m.end);
    ASSERT_EQ(lines.size(), pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_EQ((OutlineEntry{lines[i].beginX, lines[i].beginY}), pairs[i].from) << i;
        EXPECT_EQ((OutlineEntry{lines[i].endX, lines[i].endY}), pairs[i].to) << i;
    }
}

} // namespace
} // namespace vellumo::matching
