/*
 * Turns a count of finished frames into text, and limits how often a ProgressMeter tells its sink.
 * The meter reads its clock once at construction for the start. advance records every count but
 * calls the sink only when kInterval has passed since the last call. end sends one last report
 * marked ended, from the destructor if it was not called before.
 */
#include "outline/Progress.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace vellumo {

namespace {

std::chrono::nanoseconds steadyNow() {
    return std::chrono::steady_clock::now().time_since_epoch();
}

// "45 s", "2 min 5 s", "1 h 3 min": a time to wait, to the second, in
// the two largest units.
std::string duration(double seconds) {
    // Rounded up, so 0.2 s left shows as 1 s, not 0; 125.3 becomes 126, shown as 2 min 6 s.
    const auto s = static_cast<long long>(std::ceil(seconds));
    if (s < 60) return std::to_string(s) + " s";
    if (s < 3600) return std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
    return std::to_string(s / 3600) + " h " + std::to_string(s % 3600 / 60) + " min";
}

// Whole numbers from ten on, a tenth below.
std::string rate(double perSecond) {
    char text[32];
    std::snprintf(text, sizeof text, perSecond >= 10 ? "%.0f" : "%.1f", perSecond);
    return text;
}

} // namespace

std::string progressText(const Progress& p) {
    std::string text = std::to_string(p.done) + " of " + std::to_string(p.total) + " frames";
    const double seconds = std::chrono::duration<double>(p.elapsed).count();
    // With nothing done or no time passed there is no rate, which also keeps the division below
    // from dividing by zero.
    if (p.done == 0 || seconds <= 0) return text;
    const double perSecond = static_cast<double>(p.done) / seconds;
    text += ", " + rate(perSecond) + (p.files ? " files" : " frames") + " a second";
    if (p.done >= p.total) return text + ", finishing";
    // Assumes the rate so far holds: 1234 done in 49.36 s is 25 a second, and 3618 left / 25 =
    // 144.72, shown as 2 min 25 s.
    return text + ", " + duration(static_cast<double>(p.total - p.done) / perSecond) + " left";
}

ProgressMeter::ProgressMeter(ProgressSink sink, std::size_t total, bool files, Clock clock)
    : sink_(std::move(sink)), clock_(clock ? std::move(clock) : Clock(steadyNow)), start_(clock_()),
      told_(start_), total_(total), files_(files) {}

ProgressMeter::~ProgressMeter() {
    end();
}

Progress ProgressMeter::at(std::chrono::nanoseconds t) const {
    Progress p;
    p.done = done_;
    p.total = total_;
    p.elapsed = t - start_;
    p.files = files_;
    return p;
}

void ProgressMeter::advance(std::size_t done) {
    done_ = done;
    // The count is kept even when nothing is told, so end() reports the latest one.
    if (ended_ || !sink_) return;
    const std::chrono::nanoseconds t = clock_();
    if (t - told_ < kInterval) return;
    told_ = t;
    sink_(at(t));
}

void ProgressMeter::end() noexcept {
    // exchange sets ended_ and returns its old value in one step, so the destructor's end() after
    // an explicit one returns at once.
    if (std::exchange(ended_, true) || !sink_) return;
    try {
        Progress p = at(clock_());
        p.ended = true;
        sink_(p);
    } catch (...) {
    }
}

} // namespace vellumo
