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
    steps_.push(std::move(s)); // a failure waits for finish()
}

void SinkThread::finish() {
    steps_.finish();
}

} // namespace vellumo
