#include "frames/SinkThread.h"

#include <utility>

namespace vellumo {

SinkThread::SinkThread(FrameSink sink)
    : sink_(std::move(sink)), steps_([this](Step& s) { sink_(s.step, s.canvas); }) {}

void SinkThread::operator()(std::int32_t step, const RasterCanvas& canvas) {
    // A spare canvas is copied into without a new allocation.
    Step s = steps_.spare();
    s.step = step;
    s.canvas = canvas;
    const std::size_t bytes = canvas.pixels().size() * sizeof(Color);
    steps_.push(std::move(s), bytes); // a failure waits for finish()
}

void SinkThread::finish() {
    steps_.finish();
}

} // namespace vellumo
