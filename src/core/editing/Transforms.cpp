#include "editing/Transforms.h"

#include <string_view>

#include "outline/Entry.h"
#include "outline/Int32.h"
#include "outline/LineList.h"

namespace vellumo::editing {

namespace {

// The end marker's -3 ends a walk over either table, x or y.
constexpr std::int32_t kEndValue = kEndX;

int indexOfLine(const LineList& lines, std::string_view wanted, int from) {
    for (int i = from; i < lines.count(); ++i)
        if (lines.line(i) == wanted) return i;
    return -1;
}

} // namespace

bool tableHas(const Table& t, std::int32_t v) {
    for (const std::int32_t value : t) {
        if (value == v) return true;
        if (value == kEndValue) return false;
    }
    return false;
}

std::int32_t edgeFor(Axis axis, std::int32_t s) {
    if (s != -1) return 0;
    return axis == Axis::X ? kCanvasLastX : kCanvasLastY;
}

void shiftTable(Table& t, std::int32_t s) {
    for (std::int32_t& value : t) {
        if (value == kEndValue) return;
        if (value >= 0) value = wrapSub(value, s);
    }
}

bool shiftOutline(LineList& lines, Table& x, Table& y, Axis axis, std::int32_t s) {
    linesToTables(lines, x, y);
    Table& moved = axis == Axis::X ? x : y;
    if (tableHas(moved, edgeFor(axis, s))) return false;
    shiftTable(moved, s);
    tablesToLines(x, y, lines);
    return true;
}

bool closeOutline(LineList& lines) {
    if (lines.count() < 2) return false;
    lines.append(lines.line(0));
    return true;
}

// Whole texts are compared: a pen-up marker typed with a blank does not count.
bool isUndivided(const LineList& lines) {
    return indexOfLine(lines, kPenUpMarker, 0) < 0;
}

// The lines before the end marker move up by one and the old second line is
// repeated before the marker, so a closed outline stays closed.
AroundResult around(LineList& lines) {
    if (indexOfLine(lines, kEndMarker, 0) < 0) lines.append(kEndMarker);
    if (!isUndivided(lines)) return AroundResult::Divided;
    const int m = indexOfLine(lines, kEndMarker, 1);
    if (m < 0) return AroundResult::NothingToRotate;
    for (int j = 0; j < m; ++j)
        lines.replace(j, lines.line(j + 1));
    lines.replace(m - 1, lines.line(0));
    return AroundResult::Rotated;
}

} // namespace vellumo::editing
