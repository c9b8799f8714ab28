#pragma once
// Two things timed in turns, for a ratio that both sides of it see the same
// load of the machine and the same state of the disk for.
#include <chrono>
#include <functional>

#include <benchmark/benchmark.h>

namespace vellumo::bench {

// Times `measured` and `baseline` in turns within each iteration, so that
// both see the same load on the machine and the same state of the disk, and
// gives both times and "ratio", the first over the second, wall clock.
// `between`, when given, runs after each pair, untimed.
template <typename Measured, typename Baseline>
void inTurns(benchmark::State& state, const char* measuredName, Measured measured,
             const char* baselineName, Baseline baseline,
             const std::function<void()>& between = {}) {
    using Clock = std::chrono::steady_clock;
    Clock::duration a{}, b{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        measured();
        const auto t1 = Clock::now();
        baseline();
        const auto t2 = Clock::now();
        a += t1 - t0;
        b += t2 - t1;
        if (between) {
            state.PauseTiming();
            between();
            state.ResumeTiming();
        }
    }
    const auto ms = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() /
               static_cast<double>(state.iterations());
    };
    state.counters[measuredName] = ms(a);
    state.counters[baselineName] = ms(b);
    state.counters["ratio"] = ms(a) / ms(b);
}

} // namespace vellumo::bench
