#include "frames/Timing.h"

#include <array>

#include "outline/Int32.h"

namespace vellumo {

namespace {

struct Named {
    Timing timing;
    std::string_view name;
    std::string_view displayName;
};
constexpr std::array<Named, 4> kNames{{{Timing::Linear, "linear", "Linear"},
                                       {Timing::EaseIn, "ease-in", "Ease in"},
                                       {Timing::EaseOut, "ease-out", "Ease out"},
                                       {Timing::EaseInOut, "ease-in-out", "Ease in-out"}}};

} // namespace

double timingCurve(Timing timing, double t) {
    switch (timing) {
    case Timing::Linear:
        return t;
    case Timing::EaseIn:
        return t * t;
    case Timing::EaseOut:
        return 1 - (1 - t) * (1 - t);
    case Timing::EaseInOut:
        return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

std::string_view timingName(Timing timing) {
    for (const Named& n : kNames)
        if (n.timing == timing) return n.name;
    return kNames[0].name;
}

std::optional<Timing> timingFromName(std::string_view name) {
    for (const Named& n : kNames)
        if (n.name == name) return n.timing;
    return std::nullopt;
}

std::string_view timingDisplayName(Timing timing) {
    for (const Named& n : kNames)
        if (n.timing == timing) return n.displayName;
    return kNames[0].displayName;
}

std::vector<Timing> namedTimings() {
    std::vector<Timing> all;
    for (const Named& n : kNames)
        all.push_back(n.timing);
    return all;
}

std::int32_t stepPosition(std::int32_t begin, std::int32_t delta, std::int32_t i, std::int32_t N,
                          Timing timing) {
    if (N == 0) // never from the window (N is 10 to 99); no division by zero
        return begin;
    if (timing == Timing::Linear) {
        const double share = static_cast<double>(wrapMul(i, delta)) / static_cast<double>(N);
        return wrapAdd(begin, roundHalfEven(share));
    }
    return positionAt(begin, delta, static_cast<double>(i) / static_cast<double>(N), timing);
}

std::int32_t positionAt(std::int32_t begin, std::int32_t delta, double t, Timing timing) {
    return wrapAdd(begin, roundHalfEven(static_cast<double>(delta) * timingCurve(timing, t)));
}

} // namespace vellumo
