#include "outline/Int32.h"

#include <cmath>

namespace vellumo {

std::int32_t roundHalfEven(double v) {
    // Most values are small: truncated by the processor's own conversion,
    // without a call into the maths library, and moved by comparisons rather
    // than branches, which a run of coordinates takes either way at random.
    // v - t is exact below 2^52.
    if (std::fabs(v) < 4.5e15) {
        const auto t = static_cast<std::int64_t>(v);
        const double rest = v - static_cast<double>(t);
        const std::int64_t odd = t & 1;
        const std::int64_t r =
            t + static_cast<std::int64_t>(rest > 0.5) - static_cast<std::int64_t>(rest < -0.5) +
            odd *
                (static_cast<std::int64_t>(rest == 0.5) - static_cast<std::int64_t>(rest == -0.5));
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(r)));
    }
    if (!std::isfinite(v)) return 0;
    // std::round and std::trunc do not depend on the floating-point rounding
    // mode, so neither does this. v - trunc(v) is exact.
    double r = std::round(v);
    if (std::fabs(v - std::trunc(v)) == 0.5) r = 2.0 * std::round(v / 2.0);
    // Wrap into 32 bits without a conversion that could overflow: through
    // 64 bits when r fits them (unsigned conversions wrap), else by fmod.
    if (std::fabs(r) < 9.2e18)
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(r))));
    constexpr double kTwo32 = 4294967296.0;
    double m = std::fmod(r, kTwo32);
    if (m < 0) m += kTwo32;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(m)));
}

} // namespace vellumo
