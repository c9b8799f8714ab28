#pragma once
// How the editor canvas shows the editor's lines.
namespace vellumo {

class LineList;
class RasterCanvas;

namespace editing {

// Each line with x >= 0 is a point; a point on line 0 or after a line that
// begins with "-" starts a new stroke, every other one draws the segment
// from the point before it up to, not including, itself. A line that does
// not convert ends the drawing there with ConversionError, what was drawn
// before it staying.
void drawLines(RasterCanvas& canvas, const LineList& lines);

} // namespace editing
} // namespace vellumo
