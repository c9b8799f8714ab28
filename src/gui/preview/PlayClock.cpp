/*
 * Keeps time with the system's monotonic clock, counted from construction, and a precise
 * single-shot timer whose timeout runs the stored wake once.
 */
#include "preview/PlayClock.h"

#include <algorithm>
#include <utility>

namespace vellumo {

SystemPlayClock::SystemPlayClock() {
    elapsed_.start();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        // The wake is cleared before it runs, so a wake that asks for the next one keeps it.
        if (auto wake = std::exchange(wake_, nullptr)) wake();
    });
}

std::int64_t SystemPlayClock::now() const {
    return elapsed_.nsecsElapsed();
}

void SystemPlayClock::wakeAt(std::int64_t when, std::function<void()> wake) {
    wake_ = std::move(wake);
    // Whole milliseconds, rounded up: never before the frame is due.
    const std::int64_t wait = std::max<std::int64_t>(0, when - now());
    // For example, 1,000,001 ns left waits 2 ms, and a time already past waits 0.
    timer_.start(static_cast<int>((wait + 999'999) / 1'000'000));
}

void SystemPlayClock::cancel() {
    timer_.stop();
    wake_ = nullptr;
}

} // namespace vellumo
