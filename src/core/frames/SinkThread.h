#pragma once
// A frame sink run on a thread of its own: a slow sink (a GIF's
// compression) then works beside the run's drawing and file writing instead
// of after each step.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "frames/FrameRun.h"
#include "raster/RasterCanvas.h"

namespace vellumo {

class SinkThread {
public:
    // On a machine of one processor the sink is called in place, its
    // failure kept for finish() as well.
    explicit SinkThread(FrameSink sink);
    // Stops the thread; steps not yet taken are dropped.
    ~SinkThread();
    SinkThread(const SinkThread&) = delete;
    SinkThread& operator=(const SinkThread&) = delete;

    // Hands the sink a copy of the canvas, in the order called. Waits while
    // a few steps are still to be taken, so memory stays bounded.
    void operator()(std::int32_t step, const RasterCanvas& canvas);
    // Waits until the sink has taken every step; throws what it threw.
    void finish();

private:
    void work();

    FrameSink sink_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<std::int32_t, RasterCanvas>> steps_;
    std::exception_ptr failed_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace vellumo
