/*
 * Turns a timing into a position along a run. Each curve is evaluated either exactly, as an
 * integer fraction, or in doubles, and the scaled delta is rounded half to even before it is added
 * to begin. stepPosition handles a step of N frames itself when the timing is exactly linear and
 * hands every other case to sharePosition. sharePosition uses the exact fraction from exactCurve
 * for every kind but a Bézier off the diagonal, which goes to positionAt and the double curve of
 * timingCurve. The kNames table ties the four named timings to their text and shown names, and the
 * naming functions turn timings into text and back.
 */
#include "frames/Timing.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "outline/Int32.h"
#include "outline/IntText.h"

namespace vellumo {

namespace {

// Wide enough for delta × den² at the largest share this file allows
// (2^31 × 2 × 10^28 < 2^127).
__extension__ typedef __int128 Wide;

// One row of the named-timing table: the timing, the text name that timingName writes and
// timingFromName reads, and the name the window shows.
struct Named {
    const Timing* timing;
    std::string_view name;
    std::string_view displayName;
};
// The order here is the order namedTimings offers them; lookups by kind stop at the first row
// whose timing has the same kind.
constexpr std::array<Named, 4> kNames{{{&Timing::Linear, "linear", "Linear"},
                                       {&Timing::EaseIn, "ease-in", "Ease in"},
                                       {&Timing::EaseOut, "ease-out", "Ease out"},
                                       {&Timing::EaseInOut, "ease-in-out", "Ease in-out"}}};

constexpr std::int64_t kSpacingDen = 1'000'000;            // 10^kSpacingDecimals

// An exact value of a curve: num / den, den > 0.
struct Exact {
    Wide num;
    Wide den;
};

// n / d (d > 0) rounded half to even, wrapped into 32 bits.
std::int32_t roundExact(Wide n, Wide d) {
    // C++ division truncates toward zero, so a negative remainder is turned into a floor quotient
    // with r in [0, d) before rounding. For example, 5/2 gives q 2, r 1, a tie kept at the even 2;
    // 7/2 gives q 3, r 1, rounded to 4; -5/2 first gives q -2, r -1, floored to q -3, r 1, and the
    // tie goes to -2.
    Wide q = n / d;
    Wide r = n % d;
    if (r < 0) { // floor
        q -= 1;
        r += d;
    }
    if (2 * r > d || (2 * r == d && (q & 1) != 0)) q += 1;
    // Going through uint32 keeps the low 32 bits of the quotient, so a result beyond the int32
    // range wraps rather than saturates.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(q));
}

// Exponents of zero or below give 1; readDecimal keeps e small enough that 10^e fits in 64 bits.
std::int64_t pow10(int e) {
    std::int64_t p = 1;
    while (e-- > 0)
        p *= 10;
    return p;
}

// The coordinate of a Bézier from 0 through a and b to 1 at parameter s.
double bezierCoordinate(double a, double b, double s) {
    // The start and end points are 0 and 1, so the first Bernstein term drops out and the last is
    // s³; at s = 0.5 with a = b = 0.5 this gives 0.1875 + 0.1875 + 0.125 = 0.5.
    const double u = 1 - s;
    return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
}

// The Bézier's y where its x is t. x rises with s when x1 and x2 lie in
// [0, 1], so halving the interval finds s to the last bit.
double bezierCurve(const std::array<double, 4>& p, double t) {
    // Outside (0, 1) the curve is pinned to its end points, whatever y1 and y2 are.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    double lo = 0;
    double hi = 1;
    double s = t;
    // The 200 rounds only bound the loop. It stops earlier once the midpoint equals a bound,
    // meaning no double lies between them, or once x hits t exactly.
    for (int k = 0; k < 200; ++k) {
        s = lo + (hi - lo) / 2;
        if (s <= lo || s >= hi) break;
        const double x = bezierCoordinate(p[0], p[2], s);
        if (x == t) break;
        (x < t ? lo : hi) = s;
    }
    // y is taken at the last midpoint tried, inside the final interval around the s whose x is t.
    return bezierCoordinate(p[1], p[3], s);
}

// A spacing fraction over the common denominator kSpacingDen.
Wide spacingValue(const std::vector<Share>& f, std::int64_t k) {
    // k counts steps of the chart: 0 and M are the run's ends with values 0 and kSpacingDen, and
    // steps 1..M-1 read fractions[k-1].
    const std::int64_t M = static_cast<std::int64_t>(f.size()) + 1;
    if (k <= 0) return 0;
    if (k >= M) return kSpacingDen;
    const Share& s = f[static_cast<std::size_t>(k - 1)];
    // Timing::spacing admits only denominators that divide kSpacingDen, so this scaling is exact:
    // {7, 10} becomes 7 × 100000 = 700000.
    return static_cast<Wide>(s.num) * (kSpacingDen / s.den);
}

// f(num / den) exactly, for every timing but the Bézier.
Exact exactCurve(const Timing& timing, Share share) {
    // Each case returns a fraction over a positive denominator when q is positive. For example,
    // ease-out at {1, 4} gives 1 × 7 over 16, which is 1 - (3/4)².
    const Wide p = share.num;
    const Wide q = share.den;
    switch (timing.kind()) {
    case Timing::Kind::Linear:
    // An exactly linear Bézier also lands here and shares linear's {p, q}; sharePosition sends
    // every other Bézier to the double path before calling this.
    case Timing::Kind::CubicBezier:
        break;
    case Timing::Kind::EaseIn:
        return {p * p, q * q};
    case Timing::Kind::EaseOut:
        return {p * (2 * q - p), q * q};
    case Timing::Kind::EaseInOut:
        if (2 * p < q) return {2 * p * p, q * q};
        return {q * q - 2 * (q - p) * (q - p), q * q};
    case Timing::Kind::Steps: {
        const Wide n = timing.stepCount();
        // This is the floor of t·n for p >= 0, capped at n so a share past the end stays at 1:
        // steps(4) at {3, 8} gives k = 12 / 8 = 1, so 1/4.
        Wide k = p * n / q;
        if (k > n) k = n;
        return {k, n};
    }
    case Timing::Kind::Spacing: {
        // The chart's points joined by straight lines: between steps k and
        // k + 1 of M, rem / q of the way.
        const std::vector<Share>& f = timing.fractions();
        const Wide M = static_cast<Wide>(f.size()) + 1;
        // k is the step at or before t·M, and rem / q is the part beyond it. With the single
        // fraction 1/2 (M = 2) at {1, 4}: k = 0, rem = 2, a = 0, b = 500000, giving 1000000 /
        // 4000000 = 1/4.
        const Wide k = p * M / q;
        const Wide rem = p * M - k * q;
        const Wide a = spacingValue(f, static_cast<std::int64_t>(k));
        const Wide b = spacingValue(f, static_cast<std::int64_t>(k + 1));
        return {a * q + (b - a) * rem, q * kSpacingDen};
    }
    }
    // Linear and Bézier leave the switch and get the identity.
    return {p, q};
}

} // namespace

std::string decimalText(Share s) {
    // The magnitude is taken in unsigned arithmetic, so the most negative int64 still negates.
    std::string text = s.num < 0 ? "-" : "";
    const std::uint64_t n = s.num < 0 ? 0 - static_cast<std::uint64_t>(s.num)
                                      : static_cast<std::uint64_t>(s.num);
    const auto d = static_cast<std::uint64_t>(s.den);
    text += std::to_string(n / d);
    // Adding d puts a leading 1 in front of the remainder, padded to the width of d, and substr
    // drops it: {7, 100} gives 107, so "07" and "0.07". The padding comes out right only when d is
    // a power of ten, as readDecimal produces.
    std::string frac = std::to_string(n % d + d).substr(1); // zero-padded
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    // A whole number such as {-5, 1} leaves frac empty and prints with no point.
    if (!frac.empty()) text += "." + frac;
    return text;
}

namespace {

std::string doubleText(double v) {
    char buf[32];
    // std::to_chars with no precision writes the shortest text that reads back to the same double,
    // so readDouble recovers stored Bézier values exactly.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::string_view trimmed(std::string_view s) {
    // Only spaces are removed here, not tabs; timingFromTyped strips tabs around the whole text
    // itself.
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// The comma-separated values of "name(a,b,...)", or nothing when the text
// has another form.
std::optional<std::vector<std::string_view>> arguments(std::string_view text,
                                                       std::string_view name) {
    // The size test also keeps text[name.size()] in range when the text is just the name.
    if (!text.starts_with(name) || text.size() < name.size() + 2 || text[name.size()] != '(' ||
        text.back() != ')')
        return std::nullopt;
    std::string_view inside = text.substr(name.size() + 1, text.size() - name.size() - 2);
    std::vector<std::string_view> args;
    // Empty parentheses and doubled commas yield empty arguments, which readDouble and readDecimal
    // refuse; "steps( 4 , end)" splits into "4" and "end".
    for (;;) {
        const std::size_t comma = inside.find(',');
        args.push_back(trimmed(inside.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        inside.remove_prefix(comma + 1);
    }
    return args;
}

std::optional<double> readDouble(std::string_view s) {
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be consumed and the value must be finite; from_chars takes no leading
    // '+', so "+1" is refused.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

std::optional<Share> readDecimal(std::string_view text, int maxDecimals) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::string digits;
    int fraction = 0;
    bool point = false;
    bool any = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            any = true;
            // Leading zeros are not stored, so digits holds only significant digits, but after the
            // point each one still shifts the scale: "0.05" stores "5" with fraction 2.
            if (digits.empty() && c == '0') {
                if (point) ++fraction; // a leading zero after the point still scales
                continue;
            }
            digits += c;
            if (point) ++fraction;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // A sign or a point with no digit, such as "-" or ".", is no decimal; "5." and ".5" are.
    if (!any) return std::nullopt;
    long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool minus = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) minus = text[i++] == '-';
        const std::size_t first = i;
        for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
            exponent = exponent * 10 + (text[i] - '0');
            // Capping the exponent keeps the long from overflowing; such text is refused outright.
            if (exponent > 10000) return std::nullopt;
        }
        if (i == first) return std::nullopt;
        if (minus) exponent = -exponent;
    }
    if (i != n) return std::nullopt;
    // All-zero input, with any sign or exponent, is {0, 1}.
    if (digits.empty()) return Share{0, 1};
    // value = digits × 10^(exponent - fraction), trailing zeros moved into
    // the power.
    long power = exponent - fraction;
    // Worked example: "0.70" stores "70" with fraction 2, so power -2; the trailing zero moves
    // over, leaving "7" and power -1, so {7, 10}. "1.5e2" gives "15" and power 1, so {150, 1}.
    while (digits.back() == '0') {
        digits.pop_back();
        ++power;
    }
    // At most 18 digits after scaling keeps the numerator below 10^18, under the int64 limit, so
    // neither stoll nor the multiplication overflows.
    if (digits.size() + static_cast<std::size_t>(power > 0 ? power : 0) > 18) return std::nullopt;
    // Trailing zeros were already moved out, so "0.1000000" counts as one decimal, not seven.
    if (power < -maxDecimals) return std::nullopt;
    std::int64_t num = std::stoll(digits);
    std::int64_t den = 1;
    if (power >= 0) num *= pow10(static_cast<int>(power));
    else den = pow10(static_cast<int>(-power));
    return Share{negative ? -num : num, den};
}

std::optional<Timing> Timing::cubicBezier(double x1, double y1, double x2, double y2) {
    for (double v : {x1, y1, x2, y2})
        if (!std::isfinite(v)) return std::nullopt;
    // x must stay in [0, 1] so that x(s) rises with s and the bisection in bezierCurve finds a
    // single s; y is left free.
    if (x1 < 0 || x1 > 1 || x2 < 0 || x2 > 1) return std::nullopt;
    Timing t(Kind::CubicBezier);
    t.bezier_ = {x1, y1, x2, y2};
    return t;
}

std::optional<Timing> Timing::steps(std::int32_t n) {
    // n >= 1 keeps the divisions by n in exactCurve and timingCurve away from zero.
    if (n < 1) return std::nullopt;
    Timing t(Kind::Steps);
    t.steps_ = n;
    return t;
}

std::optional<Timing> Timing::spacing(std::vector<Share> fractions) {
    // At least one fraction makes M at least 2. A denominator that divides kSpacingDen lets
    // spacingValue scale exactly, and num within [-den, 2·den] keeps each fraction in [-1, 2].
    if (fractions.empty()) return std::nullopt;
    for (const Share& f : fractions) {
        if (f.den < 1 || f.den > kSpacingDen || kSpacingDen % f.den != 0) return std::nullopt;
        if (f.num < -f.den || f.num > 2 * f.den) return std::nullopt;
    }
    Timing t(Kind::Spacing);
    t.spacing_ = std::move(fractions);
    return t;
}

bool Timing::exactlyLinear() const {
    // y(s) = x(s) for every s only when the control points' y equal their x.
    return kind_ == Kind::Linear ||
           (kind_ == Kind::CubicBezier && bezier_[1] == bezier_[0] && bezier_[3] == bezier_[2]);
}

bool Timing::fitsFrames(std::int32_t N) const {
    // N frames take N - 1 fractions, so three fractions fit only N = 4.
    return kind_ != Kind::Spacing || static_cast<std::int64_t>(spacing_.size()) + 1 == N;
}

double timingCurve(const Timing& timing, double t) {
    switch (timing.kind()) {
    case Timing::Kind::Linear:
        return t;
    case Timing::Kind::EaseIn:
        return t * t;
    case Timing::Kind::EaseOut:
        return 1 - (1 - t) * (1 - t);
    case Timing::Kind::EaseInOut:
        return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Timing::Kind::CubicBezier:
        return timing.exactlyLinear() ? t : bezierCurve(timing.bezier(), t);
    case Timing::Kind::Steps: {
        // t = 1 must give 1 exactly; below it, floor(t·n)/n stays under 1: steps(4) at 0.99 gives
        // 3/4.
        if (t >= 1) return 1;
        const double n = timing.stepCount();
        return std::floor(t * n) / n;
    }
    case Timing::Kind::Spacing: {
        const std::vector<Share>& f = timing.fractions();
        const double M = static_cast<double>(f.size()) + 1;
        if (t <= 0) return 0;
        if (t >= 1) return 1;
        // This is the same interpolation as exactCurve, in doubles. With fractions 0.25 and 0.75
        // (M = 3) at t = 0.5: x = 1.5, k = 1, a = 0.25, b = 0.75, giving 0.5.
        const double x = t * M;
        const auto k = static_cast<std::int64_t>(std::floor(x));
        const double a = static_cast<double>(spacingValue(f, k)) / kSpacingDen;
        const double b = static_cast<double>(spacingValue(f, k + 1)) / kSpacingDen;
        return a + (b - a) * (x - static_cast<double>(k));
    }
    }
    return t;
}

std::string timingName(const Timing& timing) {
    // A named kind returns its text name; the other three kinds spell out their values in the
    // forms timingFromName reads.
    for (const Named& n : kNames)
        if (n.timing->kind() == timing.kind()) return std::string(n.name);
    switch (timing.kind()) {
    case Timing::Kind::CubicBezier: {
        std::string text = "cubic-bezier(";
        for (std::size_t i = 0; i < 4; ++i)
            text += (i > 0 ? "," : "") + doubleText(timing.bezier()[i]);
        return text + ")";
    }
    case Timing::Kind::Steps:
        return "steps(" + IntToStr(timing.stepCount()) + ")";
    case Timing::Kind::Spacing: {
        std::string text = "spacing(";
        for (std::size_t i = 0; i < timing.fractions().size(); ++i)
            text += (i > 0 ? "," : "") + decimalText(timing.fractions()[i]);
        return text + ")";
    }
    default:
        return std::string(kNames[0].name);
    }
}

std::optional<Timing> timingFromName(std::string_view name) {
    // Names are matched exactly and with case; only then are the three forms with values tried.
    for (const Named& n : kNames)
        if (n.name == name) return *n.timing;
    if (const auto args = arguments(name, "cubic-bezier")) {
        // Each value is checked by readDouble and then by cubicBezier, which also refuses x
        // outside [0, 1].
        if (args->size() != 4) return std::nullopt;
        std::array<double, 4> v{};
        for (std::size_t i = 0; i < 4; ++i) {
            const std::optional<double> d = readDouble((*args)[i]);
            if (!d) return std::nullopt;
            v[i] = *d;
        }
        return Timing::cubicBezier(v[0], v[1], v[2], v[3]);
    }
    if (const auto args = arguments(name, "steps")) {
        // A second argument is accepted only as "end" or "jump-end" and is then dropped, giving
        // plain steps(n).
        if (args->size() > 2) return std::nullopt;
        if (args->size() == 2 && (*args)[1] != "end" && (*args)[1] != "jump-end")
            return std::nullopt;
        std::int32_t n = 0;
        if (!TryDecimalToInt((*args)[0], n)) return std::nullopt;
        return Timing::steps(n);
    }
    if (const auto args = arguments(name, "spacing")) {
        std::vector<Share> fractions;
        for (std::string_view a : *args) {
            // Each fraction is read exactly with at most kSpacingDecimals decimals, so its
            // denominator is a power of ten dividing kSpacingDen; Timing::spacing still checks the
            // range and that there is at least one.
            const std::optional<Share> f = readDecimal(a, Timing::kSpacingDecimals);
            if (!f) return std::nullopt;
            fractions.push_back(*f);
        }
        return Timing::spacing(std::move(fractions));
    }
    return std::nullopt;
}

std::string timingMisfit(const Timing& timing, std::int32_t N) {
    // Non-spacing timings always fit, so only a spacing chart's fractions are counted. Example:
    // two fractions with N = 4 gives "spacing gives 2 fractions; a run of 4 frames needs 3 (steps
    // 1 to 3)".
    if (timing.fitsFrames(N)) return {};
    const std::size_t count = timing.fractions().size();
    return "spacing gives " + std::to_string(count) + (count == 1 ? " fraction" : " fractions") +
           "; a run of " + std::to_string(N) + " frames needs " + std::to_string(N - 1) +
           " (steps 1 to " + std::to_string(N - 1) + ")";
}

std::optional<Timing> timingFromTyped(std::string_view text) {
    // Unlike trimmed, this strips tabs as well as spaces.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // Casting to unsigned char before std::tolower keeps bytes above 127 valid arguments.
    const auto sameLetters = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) ==
                          std::tolower(static_cast<unsigned char>(y));
               });
    };
    // Display names match in any case ("ease IN-out" finds Ease in-out); text names fall through
    // to timingFromName, where case matters.
    for (const Named& n : kNames)
        if (sameLetters(text, n.displayName)) return *n.timing;
    return timingFromName(text);
}

std::string timingDisplayName(const Timing& timing) {
    for (const Named& n : kNames)
        if (n.timing->kind() == timing.kind()) return std::string(n.displayName);
    return timingName(timing);
}

std::vector<Timing> namedTimings() {
    std::vector<Timing> all;
    for (const Named& n : kNames)
        all.push_back(*n.timing);
    return all;
}

std::int32_t stepPosition(std::int32_t begin, std::int32_t delta, std::int32_t i, std::int32_t N,
                          const Timing& timing) {
    if (N == 0) // never from the window (N is 10 to 99); no division by zero
        return begin;
    // num/den is rounded half to even as roundExact does, after flipping signs so den > 0. i = 1,
    // delta = 5, N = 2 gives q 2, r 1: a tie, kept at 2. i = 3, delta = 1, N = 2 gives q 1, r 1: a
    // tie, rounded to 2.
    if (timing.exactlyLinear()) {
        // i x delta in 32 bits over N, rounded half to even: in integers,
        // which is what the division in doubles gave (an int32 over an
        // int32 never lies within a double's error of a half).
        std::int64_t num = wrapMul(i, delta), den = N;
        if (den < 0) {
            num = -num;
            den = -den;
        }
        std::int64_t q = num / den, r = num % den;
        if (r < 0) {
            --q;
            r += den;
        }
        if (2 * r > den || (2 * r == den && q % 2 != 0)) ++q;
        return wrapAdd(begin, static_cast<std::int32_t>(static_cast<std::uint32_t>(q)));
    }
    if (N < 0) { // a share with a positive denominator
        i = -i;
        N = -N;
    }
    return sharePosition(begin, delta, Share{i, N}, timing);
}

std::int32_t sharePosition(std::int32_t begin, std::int32_t delta, Share share,
                           const Timing& timing) {
    // A non-positive denominator gives no position along the way, so begin is returned unchanged.
    if (share.den <= 0) return begin;
    // Only a Bézier off the diagonal needs the double curve; every other timing, a diagonal Bézier
    // included, takes the exact path.
    if (timing.kind() == Timing::Kind::CubicBezier && !timing.exactlyLinear())
        return positionAt(begin, delta,
                          static_cast<double>(share.num) / static_cast<double>(share.den), timing);
    const Exact f = exactCurve(timing, share);
    // The product stays in 128 bits, so a tie is exact: ease-in with delta 8 at {1, 4} is 8 × 1 /
    // 16 = 0.5, rounded to 0; delta 10 gives 0.625, rounded to 1.
    return wrapAdd(begin, roundExact(static_cast<Wide>(delta) * f.num, f.den));
}

std::int32_t positionAt(std::int32_t begin, std::int32_t delta, double t, const Timing& timing) {
    // sharePosition uses this for the Bézier, whose curve is known only in doubles; the scaled
    // value is rounded before the add.
    return wrapAdd(begin, roundHalfEven(static_cast<double>(delta) * timingCurve(timing, t)));
}

} // namespace vellumo
