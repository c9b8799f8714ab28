#pragma once
// Timing curves: how far along its way an entry is at a share t of the run.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vellumo {

enum class Timing { Linear, EaseIn, EaseOut, EaseInOut };

// f(t) for t in 0..1: t, t², 1 - (1 - t)², and 2t² below ½ then
// 1 - 2(1 - t)².
double timingCurve(Timing timing, double t);

// "linear", "ease-in", "ease-out", "ease-in-out": the names the command
// line takes.
std::string_view timingName(Timing timing);
std::optional<Timing> timingFromName(std::string_view name);
// "Linear", "Ease in", "Ease out", "Ease in-out": the names the window shows.
std::string_view timingDisplayName(Timing timing);
// Every named timing, in the order they are offered.
std::vector<Timing> namedTimings();

// The position of an entry at step i of N: begin + R(delta × f(i/N)), R
// rounding half to even, the sum wrapping in 32 bits. Linear is computed as
// the frame run always has: the product i × delta a 32-bit product, the
// division in floating point.
std::int32_t stepPosition(std::int32_t begin, std::int32_t delta, std::int32_t i, std::int32_t N,
                          Timing timing = Timing::Linear);

// The same at any share t of the way (0 <= t <= 1): begin + R(delta × f(t)).
std::int32_t positionAt(std::int32_t begin, std::int32_t delta, double t, Timing timing);

} // namespace vellumo
