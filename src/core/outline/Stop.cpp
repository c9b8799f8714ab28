#include "outline/Stop.h"

#include <atomic>
#include <string>

namespace vellumo {

namespace {

// 0: no request; -1: asked for by hand; else the signal. Lock-free, so a
// signal handler may store it.
std::atomic<int> request{0};
static_assert(std::atomic<int>::is_always_lock_free);

std::string stoppedText(int signal) {
    return signal > 0 ? "stopped by signal " + std::to_string(signal) : std::string("stopped");
}

} // namespace

Stopped::Stopped(int signal) : std::runtime_error(stoppedText(signal)), signal_(signal) {}

void requestStop(int signal) noexcept {
    int none = 0;
    request.compare_exchange_strong(none, signal > 0 ? signal : -1);
}

bool stopRequested() noexcept {
    return request.load() != 0;
}

int stopSignal() noexcept {
    const int r = request.load();
    return r > 0 ? r : 0;
}

void clearStopRequest() noexcept {
    request.store(0);
}

void throwIfStopRequested() {
    if (stopRequested()) throw Stopped(stopSignal());
}

} // namespace vellumo
