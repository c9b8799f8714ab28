#include "editing/Redraw.h"

#include "outline/Entry.h"
#include "outline/LineList.h"
#include "raster/RasterCanvas.h"

namespace vellumo::editing {

// Unlike the frame run, any line beginning with "-" lifts the pen, not only
// the pen-up marker.
void drawEditorLines(const LineList& lines, RasterCanvas& canvas) {
    const int n = lines.count();
    for (int i = 0; i < n; ++i) {
        const std::string line = lines.line(i);
        const std::int32_t x = entryX(line);
        const std::int32_t y = entryY(line);
        if (x < 0) continue;
        if (i == 0 || lines.line(i - 1).starts_with('-')) canvas.MoveTo(x, y);
        canvas.LineTo(x, y);
    }
}

} // namespace vellumo::editing
