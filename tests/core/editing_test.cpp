/*
 * Tests the outline editing helpers: the fixed and random shape generators, shifting an outline
 * one step with a refusal at the canvas edge, closing and rotating an outline, the pen-up check,
 * and the redraw onto a raster canvas. Each case builds a LineList with listOf and reads it back
 * with linesOf, so before and after compare as plain string vectors. The parameterized suites
 * Moves and Around take each case's name field as the test name, and in Moves an empty expected
 * list stands for a refused shift.
 */
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editing/Redraw.h"
#include "editing/Shapes.h"
#include "editing/Transforms.h"
#include "outline/Errors.h"
#include "outline/LineList.h"
#include "outline/PointTables.h"
#include "raster/RasterCanvas.h"

namespace vellumo::editing {
namespace {

using Lines = std::vector<std::string>;

Lines linesOf(const LineList& list) {
    Lines out;
    for (int i = 0; i < list.count(); ++i)
        out.push_back(list.line(i));
    return out;
}

// Appends each string in order; an empty vector gives an empty list.
LineList listOf(const Lines& lines) {
    LineList list;
    for (const auto& l : lines)
        list.append(l);
    return list;
}

// "x,y x,y ..." as points.
std::vector<Point> pointsOf(const std::string& spaced) {
    std::vector<Point> out;
    std::size_t at = 0;
    // Splits on single spaces, then splits each item at its first comma and converts both halves
    // with std::stoi, so "-3,40" gives {-3, 40}. Setting at to end + 1 skips the space, and after
    // the last item at passes size(), which ends the loop.
    while (at < spaced.size()) {
        std::size_t end = spaced.find(' ', at);
        if (end == std::string::npos) end = spaced.size();
        const std::string item = spaced.substr(at, end - at);
        const std::size_t comma = item.find(',');
        out.push_back({std::stoi(item.substr(0, comma)), std::stoi(item.substr(comma + 1))});
        at = end + 1;
    }
    return out;
}

// Each expected outline ends on its first point again (130,60 for the circle, 30,10 for the
// square, 128,45 for the star), so every shape comes back closed.
TEST(Shapes, CircleSquareAndStarPoints) {
    EXPECT_EQ(circlePoints(),
              pointsOf("130,60 129,70 126,80 120,89 113,97 105,103 95,108 85,110 75,110 65,108 "
                       "55,103 47,97 40,89 34,80 31,70 30,60 31,50 34,40 40,31 47,23 55,17 "
                       "65,12 75,10 85,10 95,12 105,17 113,23 120,31 126,40 129,50 130,60"));
    EXPECT_EQ(squarePoints(),
              pointsOf("30,10 40,10 50,10 60,10 70,10 80,10 90,10 100,10 110,10 120,10 130,10 "
                       "130,20 130,30 130,40 130,50 130,60 130,70 130,80 130,90 130,100 130,110 "
                       "120,110 110,110 100,110 90,110 80,110 70,110 60,110 50,110 40,110 "
                       "30,110 30,100 30,90 30,80 30,70 30,60 30,50 30,40 30,30 30,20 30,10"));
    EXPECT_EQ(starPoints(), pointsOf("128,45 51,100 80,10 109,100 32,45 128,45"));
}

// The draws come from the source given, x before y: a fixed seed gives a
// fixed outline, and the same draws made by hand give the same points.
TEST(Shapes, RandomPointsFromAFixedSeed) {
    std::mt19937 source(2024);
    const std::vector<Point> points = randomPoints(source);
    // One call yields 31 points.
    ASSERT_EQ(points.size(), 31u);
    std::mt19937 again(2024);
    // The hand-made draws run 0 to 99 and the expected points add 30 to x and 10 to y, so points
    // lie in x 30..129 and y 10..109.
    std::uniform_int_distribution<std::int32_t> draw(0, 99);
    for (const Point& p : points) {
        const std::int32_t x = draw(again);
        const std::int32_t y = draw(again);
        EXPECT_EQ(p, (Point{x + 30, y + 10}));
    }
    std::mt19937 third(2024);
    EXPECT_EQ(randomPoints(third), points);
    // The first call advanced third, so a second call on the same source yields a different
    // outline.
    EXPECT_NE(randomPoints(third), points) << "the source moves on";
}

TEST(Shapes, RandomPointsStayInTheirSquare) {
    std::mt19937 source(7);
    bool lowX = false, highX = false, lowY = false, highY = false;
    // 400 rounds of 31 points give 12400 draws per axis; seeing all four edge values shows both
    // ends of each range are inclusive.
    for (int round = 0; round < 400; ++round)
        for (const Point& p : randomPoints(source)) {
            ASSERT_TRUE(p.x >= 30 && p.x <= 129 && p.y >= 10 && p.y <= 109);
            lowX |= p.x == 30;
            highX |= p.x == 129;
            lowY |= p.y == 10;
            highY |= p.y == 109;
        }
    EXPECT_TRUE(lowX && highX && lowY && highY) << "every edge of the square is reached";
}

TEST(Shapes, ReplaceWithPointsEmptiesFirst) {
    LineList lines = listOf({"typed", "text"});
    // The two typed lines are cleared first, then each point becomes one "x,y" line, with a
    // negative coordinate keeping its minus sign.
    replaceWithPoints(lines, {{1, 2}, {-3, 40}});
    EXPECT_EQ(linesOf(lines), (Lines{"1,2", "-3,40"}));
}

// One shift case: the axis and step to apply, the lines before the shift, and the lines expected
// after it.
struct MoveCase {
    const char* name;
    Axis axis;
    std::int32_t step;
    Lines before;
    Lines after; // empty: refused, lines unchanged
};

class Moves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(Moves, ShiftOrRefuseAtTheEdge) {
    const MoveCase& c = GetParam();
    LineList lines = listOf(c.before);
    PointTables t;
    // t.BeginX and t.BeginY are the PointTables arrays that shiftOutline fills while it scans;
    // MovesTables below checks what they hold.
    const bool moved = shiftOutline(lines, t.BeginX, t.BeginY, c.axis, c.step);
    // A true result must match a non-empty expected list, and a refusal must leave the list
    // exactly as it was built.
    EXPECT_EQ(moved, !c.after.empty());
    EXPECT_EQ(linesOf(lines), c.after.empty() ? c.before : c.after);
}

// A pen-up line, a point and the end marker; the marker lines are never shifted, only the point
// between them, so "30,30" moved up becomes "30,29".
const Lines kTail{"-1,-1", "30,30", "-3,-3"};

// Appends tail to a copy of head, so with({"10,1", "20,20"}) gives those two lines followed by the
// three of kTail.
Lines with(Lines head, const Lines& tail = kTail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Step 1 lowers the coordinate (up on Y, left on X) and step -1 raises it. A point at 0 refuses
// step 1 and a point at the far edge (x 159, y 119) refuses step -1, in either case leaving every
// line as it was. For example "10,118" moved down gives "10,119", while "10,119" moved down is
// refused. The written_form case shows the leading zeros of "07,08" are dropped when the line is
// written back.
const MoveCase kMoveCases[] = {
    {"up_refused_at_0", Axis::Y, 1, with({"10,0", "20,20"}), {}},
    {"up", Axis::Y, 1, with({"10,1", "20,20"}), {"10,0", "20,19", "-1,-1", "30,29", "-3,-3"}},
    {"down_refused_at_119", Axis::Y, -1, with({"10,119", "20,20"}), {}},
    {"down", Axis::Y, -1, with({"10,118"}), {"10,119", "-1,-1", "30,31", "-3,-3"}},
    {"left_refused_at_0", Axis::X, 1, with({"0,10", "20,20"}), {}},
    {"left", Axis::X, 1, with({"1,10"}), {"0,10", "-1,-1", "29,30", "-3,-3"}},
    {"right_refused_at_159", Axis::X, -1, with({"159,10", "20,20"}), {}},
    {"right", Axis::X, -1, with({"158,10"}), {"159,10", "-1,-1", "31,30", "-3,-3"}},
    // Beyond the edge a point neither refuses nor is held back.
    {"right_beyond_the_edge", Axis::X, -1, {"160,10", "-3,-3"}, {"161,10", "-3,-3"}},
    {"down_beyond_the_edge", Axis::Y, -1, {"10,120", "-3,-3"}, {"10,121", "-3,-3"}},
    // Other edges do not refuse: a point at x 0 still goes right.
    {"right_from_0", Axis::X, -1, {"0,0", "-3,-3"}, {"1,0", "-3,-3"}},
    {"up_at_119", Axis::Y, 1, {"159,119", "-3,-3"}, {"159,118", "-3,-3"}},
    // y = -3 ends the scan and the shift of y; what follows comes back
    // unchanged, and lines after the end marker are gone.
    {"y_end_stops_up", Axis::Y, 1, {"10,10", "5,-3", "30,0", "-3,-3", "after"},
     {"10,9", "5,-3", "30,0", "-3,-3"}},
    {"written_form", Axis::Y, 1, {"07,08", "-3,-3"}, {"7,7", "-3,-3"}},
};

// Names each instance after its case, so a failure reports a name such as
// Cases/Moves.up_refused_at_0.
INSTANTIATE_TEST_SUITE_P(Cases, Moves, ::testing::ValuesIn(kMoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MovesFailing, LinesThatDoNotConvertAreLeftAsTheyWere) {
    // The first list has no end marker and the second has an x that does not convert; both must
    // throw ConversionError and leave the lines untouched.
    for (const Lines& before : {Lines{"1,1", "2,2"}, Lines{"1,1", "x,2", "-3,-3"}}) {
        LineList lines = listOf(before);
        PointTables t;
        EXPECT_THROW(shiftOutline(lines, t.BeginX, t.BeginY, Axis::Y, 1), ConversionError);
        EXPECT_EQ(linesOf(lines), before);
    }
}

// The shift is refused because of "10,0", yet the scan has already stored the later entries:
// BeginX[1] holds 20 and BeginX[2] holds the marker's -3.
TEST(MovesTables, TheTablesHoldTheEntriesAlsoWhenRefused) {
    LineList lines = listOf({"10,0", "20,20", "-3,-3"});
    PointTables t;
    EXPECT_FALSE(shiftOutline(lines, t.BeginX, t.BeginY, Axis::Y, 1));
    EXPECT_EQ(t.BeginX[1], 20);
    EXPECT_EQ(t.BeginX[2], -3);
}

// A single line is not closed (false, list unchanged); with three lines the first line is appended
// after all of them, the end marker included.
TEST(Close, FirstLineAppendedFromTwoLinesOn) {
    LineList one = listOf({"10,10"});
    EXPECT_FALSE(closeOutline(one));
    EXPECT_EQ(linesOf(one), Lines{"10,10"});
    LineList three = listOf({"10,10", "20,10", "-3,-3"});
    EXPECT_TRUE(closeOutline(three));
    EXPECT_EQ(linesOf(three), (Lines{"10,10", "20,10", "-3,-3", "10,10"}));
}

// The lines before the call, the lines expected after it, and the AroundResult that around must
// return.
struct AroundCase {
    const char* name;
    Lines before;
    Lines after;
    AroundResult result;
};

class Around : public ::testing::TestWithParam<AroundCase> {};

TEST_P(Around, MovesTheStartingPoint) {
    LineList lines = listOf(GetParam().before);
    EXPECT_EQ(around(lines), GetParam().result);
    EXPECT_EQ(linesOf(lines), GetParam().after);
}

// around drops the first point and, when the outline is closed, repeats the new first point as the
// closing one: p0 p1 p2 p3 p0 becomes p1 p2 p3 p0 p1. A missing "-3,-3" is appended. An outline
// holding "-1,-1" is reported Divided and only gains the marker. "-3, -3" written with a blank is
// rotated like an ordinary line and is not taken as the marker.
const AroundCase kAroundCases[] = {
    {"closed", {"p0", "p1", "p2", "p3", "p0", "-3,-3"}, {"p1", "p2", "p3", "p0", "p1", "-3,-3"},
     AroundResult::Rotated},
    {"not_closed", {"p0", "p1", "p2", "-3,-3"}, {"p1", "p2", "p1", "-3,-3"}, AroundResult::Rotated},
    {"one_point", {"p0", "-3,-3"}, {"-3,-3", "-3,-3"}, AroundResult::Rotated},
    {"end_marker_appended", {"p0", "p1", "p2", "p0"}, {"p1", "p2", "p0", "p1", "-3,-3"},
     AroundResult::Rotated},
    {"divided", {"p0", "-1,-1", "p1"}, {"p0", "-1,-1", "p1", "-3,-3"}, AroundResult::Divided},
    {"blank_in_marker", {"p0", "p1", "-3, -3"}, {"p1", "-3, -3", "p1", "-3,-3"},
     AroundResult::Rotated},
    {"lines_after_the_marker_stay", {"p0", "p1", "-3,-3", "q"}, {"p1", "p1", "-3,-3", "q"},
     AroundResult::Rotated},
    {"empty", {}, {"-3,-3"}, AroundResult::NothingToRotate},
    {"marker_first", {"-3,-3", "p0"}, {"-3,-3", "p0"}, AroundResult::NothingToRotate},
};

INSTANTIATE_TEST_SUITE_P(Cases, Around, ::testing::ValuesIn(kAroundCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Five distinct points with the first repeated as the closing point; each call moves the start on
// by one, so five calls bring back the start.
TEST(AroundRepeated, KTimesOnAClosedOutlineOfKPointsGivesItBack) {
    const Lines start{"1,1", "2,2", "3,3", "4,4", "5,5", "1,1", "-3,-3"};
    LineList lines = listOf(start);
    for (int k = 0; k < 5; ++k)
        around(lines);
    EXPECT_EQ(linesOf(lines), start);
}

// Only the exact text "-1,-1" counts as a pen-up; forms with blanks do not, and an empty list
// counts as undivided.
TEST(Undivided, OnlyAnExactPenUpMarkerDivides) {
    EXPECT_TRUE(isUndivided(listOf({})));
    EXPECT_TRUE(isUndivided(listOf({"-1, -1", " -1,-1", "-3,-3"})));
    EXPECT_FALSE(isUndivided(listOf({"1,1", "-1,-1"})));
}

// The redraw, against the same strokes drawn by hand on a white canvas.
struct RedrawCase {
    const char* what;
    Lines lines;
    std::vector<std::vector<Point>> strokes;
};

TEST(Redraw, EveryLineBeginningWithAMinusLiftsThePen) {
    const RedrawCase cases[] = {
        {"one stroke", {"10,10", "50,10", "50,50"}, {{{10, 10}, {50, 10}, {50, 50}}}},
        {"pen-up marker", {"10,10", "50,10", "-1,-1", "50,50", "90,50"},
         {{{10, 10}, {50, 10}}, {{50, 50}, {90, 50}}}},
        // Unlike the frame run, which joins across any other negative x.
        {"another negative x", {"10,10", "50,10", "-2,7", "50,50", "90,50"},
         {{{10, 10}, {50, 10}}, {{50, 50}, {90, 50}}}},
        {"a point with a negative y draws and does not lift",
         {"10,10", "30,-5", "60,60", "90,60"}, {{{10, 10}, {30, -5}, {60, 60}, {90, 60}}}},
        {"a marker first", {"-3,-3", "20,20", "40,20"}, {{{20, 20}, {40, 20}}}},
        {"a single point sets nothing at width 1", {"30,30"}, {{{30, 30}}}},
    };
    // Each case draws on two fresh 160x120 canvases, one through drawEditorLines and one by hand,
    // and the pixels must match exactly.
    for (const RedrawCase& c : cases) {
        RasterCanvas drawn(160, 120);
        drawEditorLines(listOf(c.lines), drawn);
        RasterCanvas expected(160, 120);
        for (const auto& stroke : c.strokes) {
            // MoveTo the first point, then LineTo every point including the first, so a lone point
            // yields a MoveTo and a LineTo to the same spot.
            expected.MoveTo(stroke[0].x, stroke[0].y);
            for (const Point& p : stroke)
                expected.LineTo(p.x, p.y);
        }
        EXPECT_TRUE(drawn.pixels() == expected.pixels()) << c.what;
    }
}

// Drawing stops at "7;7" with ConversionError; the stroke from 10,10 to 50,10 is already on the
// canvas and 50,50 is never reached.
TEST(Redraw, ALineThatDoesNotConvertEndsItWithWhatCameBeforeDrawn) {
    RasterCanvas drawn(160, 120);
    EXPECT_THROW(drawEditorLines(listOf({"10,10", "50,10", "7;7", "50,50"}), drawn),
                 ConversionError);
    RasterCanvas expected(160, 120);
    expected.MoveTo(10, 10);
    expected.LineTo(50, 10);
    EXPECT_TRUE(drawn.pixels() == expected.pixels());
}

} // namespace
} // namespace vellumo::editing
