#pragma once
// Timing curves: how far along its way an entry is at a share t of the run.
// A timing is a value: one of the four named polynomial curves, a cubic
// Bézier as style sheets define it, steps, or an animator's spacing chart.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumo {

// A share of the way held exactly as num / den (den > 0): step i of N is
// {i, N}; the decimal 0.7 is {7, 10}.
struct Share {
    std::int64_t num = 0;
    std::int64_t den = 1;
    friend bool operator==(const Share&, const Share&) = default;
};

// Reads a decimal as the exact fraction it writes: an optional sign, digits
// with at most one ".", an optional exponent ("e-3"); "0.7" is {7, 10} and
// "1e-1" is {1, 10}. The denominator is a power of ten with at most
// maxDecimals zeros (trailing zeros of the text do not count) and the
// numerator stays below 10^18; anything else is no decimal.
std::optional<Share> readDecimal(std::string_view text, int maxDecimals);
// A share whose denominator is a power of ten as the decimal readDecimal
// reads back: {7, 10} is "0.7", {-5, 1} is "-5".
std::string decimalText(Share s);

class Timing {
public:
    enum class Kind { Linear, EaseIn, EaseOut, EaseInOut, CubicBezier, Steps, Spacing };

    static const Timing Linear;
    static const Timing EaseIn;
    static const Timing EaseOut;
    static const Timing EaseInOut;

    // The most decimals a spacing fraction may have.
    static constexpr int kSpacingDecimals = 6;

    constexpr Timing() = default;
    // cubic-bezier(x1,y1,x2,y2): x1 and x2 in [0, 1], y1 and y2 finite.
    static std::optional<Timing> cubicBezier(double x1, double y1, double x2, double y2);
    // steps(n), n >= 1: a jump at each n-th of the way, the first at 1/n.
    static std::optional<Timing> steps(std::int32_t n);
    // spacing(f1, ..., fN-1): the share of the way at steps 1..N-1 of a run
    // of N, each in [-1, 2] with a power-of-ten denominator of at most
    // kSpacingDecimals zeros; at least one.
    static std::optional<Timing> spacing(std::vector<Share> fractions);

    Kind kind() const { return kind_; }
    // f(t) = t exactly: linear, or a Bézier whose control points lie on the
    // diagonal (x1 = y1 and x2 = y2), which then places every point as
    // linear does, byte for byte.
    bool exactlyLinear() const;
    const std::array<double, 4>& bezier() const { return bezier_; }
    std::int32_t stepCount() const { return steps_; }
    const std::vector<Share>& fractions() const { return spacing_; }

    // A spacing chart fits a run of exactly its fractions + 1 frames; every
    // other timing fits any run.
    bool fitsFrames(std::int32_t N) const;

    friend bool operator==(const Timing&, const Timing&) = default;

private:
    constexpr explicit Timing(Kind kind) : kind_(kind) {}

    Kind kind_ = Kind::Linear;
    std::array<double, 4> bezier_{};
    std::int32_t steps_ = 0;
    std::vector<Share> spacing_;
};

inline constexpr Timing Timing::Linear{Timing::Kind::Linear};
inline constexpr Timing Timing::EaseIn{Timing::Kind::EaseIn};
inline constexpr Timing Timing::EaseOut{Timing::Kind::EaseOut};
inline constexpr Timing Timing::EaseInOut{Timing::Kind::EaseInOut};

// f(t) for t in 0..1: t, t², 1 - (1 - t)², 2t² below ½ then 1 - 2(1 - t)²;
// the Bézier's y where its x is t; floor(t n) / n (1 at t = 1); the chart's
// fractions joined by straight lines (0 at 0, 1 at 1).
double timingCurve(const Timing& timing, double t);

// "linear", "ease-in", "ease-out", "ease-in-out", "cubic-bezier(a,b,c,d)",
// "steps(n)", "spacing(f1,...)": the form timingFromName reads back.
std::string timingName(const Timing& timing);
// Also reads blanks around the numbers of the three forms with values, and
// "steps(n, end)" as steps(n).
std::optional<Timing> timingFromName(std::string_view name);
// What is typed where a timing is chosen: a name timingFromName reads or a
// name the window shows ("Ease in", any case), blanks around it ignored.
std::optional<Timing> timingFromTyped(std::string_view text);
// The forms a timing is written in, for a message about a text that is none.
inline constexpr std::string_view kTimingForms =
    "linear, ease-in, ease-out, ease-in-out, cubic-bezier(x1,y1,x2,y2) with x1 and x2 from 0 to "
    "1, steps(n) with n at least 1, or spacing(f1,...,fN-1) with each f from -1 to 2";
// "Linear", "Ease in", "Ease out", "Ease in-out": the names the window shows;
// a timing with values shows its name.
std::string timingDisplayName(const Timing& timing);
// Every named timing, in the order they are offered.
std::vector<Timing> namedTimings();

// Why a timing does not fit a run of N frames (a spacing chart with the
// wrong count), or empty.
std::string timingMisfit(const Timing& timing, std::int32_t N);

// The position of an entry at step i of N: begin + R(delta × f(i/N)), R
// rounding half to even, the sum wrapping in 32 bits. Linear is computed as
// the frame run always has: the product i × delta a 32-bit product, the
// division in floating point. The polynomial curves, steps and spacing are
// computed exactly in integers, so a tie is a true tie.
std::int32_t stepPosition(std::int32_t begin, std::int32_t delta, std::int32_t i, std::int32_t N,
                          const Timing& timing = Timing::Linear);

// The same at an exact share of the way (0 <= num <= den, den <= 10^14), with
// no 32-bit product: begin + R(delta × f(num/den)), exact but for the Bézier.
std::int32_t sharePosition(std::int32_t begin, std::int32_t delta, Share share,
                           const Timing& timing);

// The same at any share t of the way (0 <= t <= 1): begin + R(delta × f(t)).
std::int32_t positionAt(std::int32_t begin, std::int32_t delta, double t, const Timing& timing);

} // namespace vellumo
