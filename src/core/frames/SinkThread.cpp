#include "frames/SinkThread.h"

namespace vellumo {

namespace {

// Steps waiting at most: two canvases in flight besides the one drawn.
constexpr std::size_t kWaiting = 2;

} // namespace

SinkThread::SinkThread(FrameSink sink) : sink_(std::move(sink)) {
    if (std::thread::hardware_concurrency() > 1) thread_ = std::thread([this] { work(); });
}

SinkThread::~SinkThread() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SinkThread::operator()(std::int32_t step, const RasterCanvas& canvas) {
    if (!thread_.joinable()) {
        // In place, a failure waits for finish() all the same.
        if (failed_) return;
        try {
            sink_(step, canvas);
        } catch (...) {
            failed_ = std::current_exception();
        }
        return;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return steps_.size() < kWaiting || failed_; });
    if (failed_) return; // finish() tells
    steps_.emplace_back(step, canvas);
    lock.unlock();
    changed_.notify_all();
}

void SinkThread::finish() {
    if (thread_.joinable()) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return (steps_.empty() && !busy_) || failed_; });
    }
    if (failed_) std::rethrow_exception(failed_);
}

void SinkThread::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !steps_.empty() || stop_; });
        if (stop_) return;
        auto [step, canvas] = std::move(steps_.front());
        steps_.pop_front();
        busy_ = true;
        lock.unlock();
        changed_.notify_all();
        std::exception_ptr error;
        try {
            sink_(step, canvas);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        busy_ = false;
        if (error) {
            failed_ = error;
            steps_.clear();
        }
        changed_.notify_all();
        if (failed_) return;
    }
}

} // namespace vellumo
