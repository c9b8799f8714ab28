#pragma once
// The editor's redraw: its lines drawn on its canvas as they stand.
namespace vellumo {

class LineList;
class RasterCanvas;

namespace editing {

// Every line whose x is a point (x >= 0) draws to itself with the canvas's
// pen; the first line, and a line after one that begins with "-", starts a
// new stroke there. Lines with a negative x draw nothing. The text is read as
// it stands, so a line that does not convert ends the drawing with
// ConversionError, what came before it drawn.
void drawEditorLines(const LineList& lines, RasterCanvas& canvas);

} // namespace editing
} // namespace vellumo
