// Loads a begin and an end outline from arbitrary bytes and draws one step
// of their run into memory, as the frame run and the preview do.
//
// Input: four bytes choosing the step, the number of frames, the pen width
// and the timing with the motion and its whole turns, then the begin outline, optionally a NUL byte
// and the end outline (the begin outline again when there is none).
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "frames/FrameRun.h"
#include "frames/Motion.h"
#include "frames/Timing.h"
#include "outline/Entry.h"
#include "outline/Errors.h"
#include "outline/LineList.h"
#include "outline/PointTables.h"
#include "raster/RasterCanvas.h"

namespace {

using namespace vellumo;
using vellumo::fuzz::check;

void load(std::string_view text, Table& X, Table& Y) {
    LineList scratch;
    scratch.load(text);
    try {
        storeOutline(scratch, "fuzz.dat", X, Y);
    } catch (const Error&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    FrameRunSettings settings;
    settings.frames = 10 + data[1] % 90;
    const std::int32_t step = data[0] % (settings.frames + 1);
    const int penWidth = 1 + data[2] % 3;
    // The named curves and one of each form with values, a spacing chart
    // whose count rarely fits the run among them.
    static const Timing kTimings[] = {
        Timing::Linear,
        Timing::EaseIn,
        Timing::EaseOut,
        Timing::EaseInOut,
        timingFromName("cubic-bezier(0.25,0.1,0.25,1)").value(),
        timingFromName("cubic-bezier(0.5,-1,0.5,2)").value(),
        timingFromName("steps(3)").value(),
        timingFromName("spacing(0.1,-1,2,0.5,0.9)").value(),
    };
    settings.timing = kTimings[data[3] % 8];
    settings.motion = static_cast<Motion>(data[3] / 8 % 3);
    settings.turns = data[3] / 24 % 5 - 2;

    const std::string_view bytes(reinterpret_cast<const char*>(data + 4), size - 4);
    const std::size_t nul = bytes.find('\0');
    const std::string_view begin = bytes.substr(0, nul);
    const std::string_view end = nul == std::string_view::npos ? begin : bytes.substr(nul + 1);

    PointTables tables;
    load(begin, tables.BeginX, tables.BeginY);
    load(end, tables.EndX, tables.EndY);
    const int last = toDeltas(tables);
    check(last >= 0 && last < kTableSize);

    RasterCanvas canvas(settings.width, settings.height);
    canvas.setPenWidth(penWidth);
    LineList gathered;
    try {
        drawStep(tables, last, step, settings, canvas, &gathered);
        check(gathered.count() <= last + 1);
    } catch (const Error&) {
        // A point taken below x = 0 is not gathered; it is still drawn.
        drawStep(tables, last, step, settings, canvas);
    }
    check(fuzz::onlyBlackAndWhite(canvas.pixels()));
    return 0;
}
