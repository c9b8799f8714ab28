#include "frames/StepQueue.h"

#include <pthread.h>
#include <sched.h>

namespace vellumo {

bool severalProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return std::thread::hardware_concurrency() > 1;
    return CPU_COUNT(&set) > 1;
}

int processorNow() {
    return ::sched_getcpu();
}

bool watchForChange(const std::atomic<std::uint64_t>& changes, std::uint64_t seen,
                    const std::atomic<int>& otherAt, int here,
                    std::chrono::steady_clock::time_point until) {
    for (;;) {
        if (here >= 0 && otherAt.load(std::memory_order_relaxed) == here) return false;
        // The clock is read every few dozen looks, each a pause long.
        for (int i = 0; i < 64; ++i) {
            if (changes.load(std::memory_order_relaxed) != seen) return true;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        if (std::chrono::steady_clock::now() >= until) return false;
    }
}

namespace {

// The processors the calling thread may use and the one it runs on, when
// it may use another.
bool hereAndAll(cpu_set_t& all, int& here) {
    CPU_ZERO(&all);
    if (::pthread_getaffinity_np(::pthread_self(), sizeof all, &all) != 0) return false;
    here = ::sched_getcpu();
    return here >= 0 && here < CPU_SETSIZE && CPU_ISSET(here, &all) && CPU_COUNT(&all) >= 2;
}

} // namespace

void KeptApart::startApart(std::thread& worker) {
    cpu_set_t others;
    int here = -1;
    if (!hereAndAll(others, here)) return;
    CPU_CLR(here, &others);
    ::pthread_setaffinity_np(worker.native_handle(), sizeof others, &others);
}

void KeptApart::place(std::thread& worker) {
    if (tried_) return;
    tried_ = true;
    cpu_set_t set;
    int here = -1;
    if (!hereAndAll(set, here)) return;
    const pthread_t self = ::pthread_self();
    cpu_set_t others = set;
    CPU_CLR(here, &others);
    // At worst the two share a processor, as they would have anyway.
    if (::pthread_setaffinity_np(worker.native_handle(), sizeof others, &others) != 0) return;
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(here, &only);
    if (::pthread_setaffinity_np(self, sizeof only, &only) != 0) return;
    placed_ = true;
    caller_ = self;
    callerAt_ = here;
    callerWas_ = set;
}

void KeptApart::release() {
    if (!placed_ || !::pthread_equal(::pthread_self(), caller_)) return;
    placed_ = false;
    cpu_set_t now;
    CPU_ZERO(&now);
    // Another queue's placement since is that one's to undo.
    if (::pthread_getaffinity_np(caller_, sizeof now, &now) != 0 || CPU_COUNT(&now) != 1 ||
        !CPU_ISSET(callerAt_, &now))
        return;
    ::pthread_setaffinity_np(caller_, sizeof callerWas_, &callerWas_);
}

} // namespace vellumo
