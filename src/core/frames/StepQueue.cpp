#include "frames/StepQueue.h"

#include <sched.h>

namespace vellumo {

bool severalProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return std::thread::hardware_concurrency() > 1;
    return CPU_COUNT(&set) > 1;
}

} // namespace vellumo
