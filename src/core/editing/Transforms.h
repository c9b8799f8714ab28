#pragma once
// Reworking the editor's outline as a whole: the one-pixel moves with their
// edge refusals, closing it ("1st Dat") and moving its starting point
// ("Around").
#include <cstdint>

#include "frames/FrameSize.h"
#include "outline/PointTables.h"

namespace vellumo {

class LineList;

namespace editing {

// The editor canvas is the frame size, whatever the size fields are set to.
inline constexpr std::int32_t kCanvasLastX = kFrameWidth - 1;
inline constexpr std::int32_t kCanvasLastY = kFrameHeight - 1;

enum class Axis { X, Y };

// Whether a table holds v, scanning from index 0 up to and including the
// first entry of -3 (the end marker's value ends a walk over either table).
bool tableHas(const Table& t, std::int32_t v);

// The edge a step moves towards: the last pixel for s = -1 (right, down),
// 0 for any other step.
std::int32_t edgeFor(Axis axis, std::int32_t s);

// Every value >= 0 before the first -3 less s; markers and any other
// negative value stay where they are.
void shiftTable(Table& t, std::int32_t s);

// A one-pixel move: the lines converted into the tables (x, y), then, unless
// a point lies on the edge it would move towards, every coordinate >= 0 of
// the axis less s and the lines rewritten from the tables. s = 1 moves left
// or up, -1 right or down. Returns whether it moved. A line that does not
// convert ends it with ConversionError, the lines unchanged.
bool shiftOutline(LineList& lines, Table& x, Table& y, Axis axis, std::int32_t s);

// "1st Dat": the first line appended again as the last, when there are at
// least two lines (after the end marker too). Returns whether it appended.
bool closeOutline(LineList& lines);

// True when no line is exactly "-1,-1".
bool isUndivided(const LineList& lines);

enum class AroundResult {
    Rotated,
    // A pen-up marker: the outline is left as it is (the end marker
    // appended first stays).
    Divided,
    // The end marker only on line 0: nothing before it to rotate.
    NothingToRotate,
};

// "Around": appends "-3,-3" when no line is exactly that; then, unless the
// outline is divided, lines 0 to m - 1 before the first end marker at an
// index of at least 1 become the old lines 1 to m - 1 followed by the old
// line 1. A closed outline p0 p1 p2 p0 becomes p1 p2 p0 p1.
AroundResult around(LineList& lines);

} // namespace editing
} // namespace vellumo
