// Feeds arbitrary bytes to the reader of drawings, all in memory: the XML
// parser with its entities, the attributes' grammars, the fit, the cutting
// of curves and the simplification within the outline's 200 entries.
//
// Input: one byte choosing the tolerance, then the drawing. The same bytes
// also go to the path data, transform and number grammars on their own.
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "import/PathData.h"
#include "import/SvgImport.h"
#include "outline/PointTables.h"

namespace {

using namespace vellumo;
using namespace vellumo::drawing;
using vellumo::fuzz::check;

// What every outline brought in promises: at most 200 entries, strokes of
// at least two points inside the frame with a pen-up marker between two,
// the end marker last and only there.
void checkOutline(const ImportedDrawing& d, double tolerance) {
    const Outline& o = d.outline;
    check(o.size() >= 3 && o.size() <= static_cast<std::size_t>(kTableSize));
    check(o.back().isEnd());
    std::size_t run = 0;
    std::size_t strokes = 0;
    for (std::size_t i = 0; i + 1 < o.size(); ++i) {
        if (o[i].isPenUp()) {
            check(run >= 2 && o[i].y == kPenUpX);
            run = 0;
            continue;
        }
        check(o[i].x >= 0 && o[i].x <= 160 && o[i].y >= 0 && o[i].y <= 120);
        if (run++ == 0) ++strokes;
    }
    check(run >= 2 && strokes == d.strokes);
    check(d.raised ? d.tolerance >= tolerance : d.tolerance == tolerance);
}

template <typename F> void grammar(F read) {
    try {
        read();
    } catch (const DrawingFault&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const double tolerance = 0.1 + (data[0] % 50) / 10.0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    grammar([&] { parsePathData(text, 10000); });
    grammar([&] { parseTransform(text); });
    grammar([&] { parseNumbers(text); });
    grammar([&] { parseLength(text); });
    try {
        checkOutline(importDrawing(text, "fuzz.svg", {160, 120, tolerance}), tolerance);
    } catch (const DrawingError&) {
    }
    return 0;
}
