#pragma once
// A frame sink run on a thread of its own: a slow sink (a GIF's
// compression) then works beside the run's drawing and file writing instead
// of after each step.
#include <cstdint>

#include "frames/FrameRun.h"
#include "frames/StepQueue.h"
#include "raster/RasterCanvas.h"

namespace vellumo {

class SinkThread {
public:
    // On a machine of one processor the sink is called in place, its
    // failure kept for finish() as well. Dropped, it stops its thread after
    // the step being taken; the steps still waiting are dropped too.
    explicit SinkThread(FrameSink sink);
    SinkThread(const SinkThread&) = delete;
    SinkThread& operator=(const SinkThread&) = delete;

    // Hands the sink a copy of the canvas, in the order called. Waits while
    // a few steps are still to be taken, so memory stays bounded. Steps
    // handed after the sink failed are dropped.
    void operator()(std::int32_t step, const RasterCanvas& canvas);
    // Waits until the sink has taken every step; throws what it threw.
    void finish();

private:
    struct Step {
        std::int32_t step = 0;
        RasterCanvas canvas;
    };
    FrameSink sink_;
    // Last, so destroyed first: its thread stops before the sink goes.
    StepQueue<Step> steps_;
};

} // namespace vellumo
