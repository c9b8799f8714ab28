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

void placeApart(std::thread& worker) {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return;
    const int here = ::sched_getcpu();
    if (here < 0 || here >= CPU_SETSIZE || !CPU_ISSET(here, &set) || CPU_COUNT(&set) < 2) return;
    CPU_CLR(here, &set);
    // At worst the worker shares a processor, as it would have anyway.
    ::pthread_setaffinity_np(worker.native_handle(), sizeof set, &set);
}

} // namespace vellumo
