/*
 * Converts between 32-bit integers and their text in outline files and on command lines. StrToInt
 * throws on what TryStrToInt refuses. TryStrToInt skips leading blanks and either reads a
 * hexadecimal pattern after a prefix or hands the rest to the stricter TryDecimalToInt.
 * wholeNumberRefusal also uses TryDecimalToInt to word its refusals.
 */
#include "outline/IntText.h"

#include "outline/Errors.h"

namespace vellumo {

namespace {

// -1 marks a character that makes the parse fail.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::string IntToStr(std::int32_t value) {
    return std::to_string(value);
}

bool TryStrToInt(std::string_view text, std::int32_t& value) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ')
        ++i;
    if (i == n) return false;

    // Hexadecimal: a prefix and no sign; the digits are a 32-bit pattern.
    std::size_t hex = 0;
    // A "0" not followed by x or X is a decimal digit and falls through; "0x" alone leaves hex at
    // n and is refused.
    if (text[i] == '$' || text[i] == 'x' || text[i] == 'X')
        hex = i + 1;
    else if (text[i] == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        hex = i + 2;
    if (hex != 0) {
        if (hex == n) return false;
        std::uint64_t v = 0;
        for (std::size_t j = hex; j < n; ++j) {
            const int d = hexDigit(text[j]);
            if (d < 0) return false;
            v = v * 16 + static_cast<std::uint64_t>(d);
            // Because v is checked after each digit, it never passes 16 times 2^32 and cannot
            // overflow 64 bits. Leading zeros still pass, and "$FFFFFFFF" gives -1.
            if (v > 0xFFFFFFFFu) // stops early on a very long text, too
                return false;
        }
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
        return true;
    }

    // Blanks end here: "  -5" gives -5, while "- 5" or "5 " fails in the decimal digits.
    return TryDecimalToInt(text.substr(i), value);
}

bool TryDecimalToInt(std::string_view text, std::int32_t& value) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == n) return false;
    constexpr std::uint64_t kMagnitudeLimit = 2147483648u; // of -2147483648
    std::uint64_t v = 0;
    for (std::size_t j = i; j < n; ++j) {
        if (text[j] < '0' || text[j] > '9') return false;
        v = v * 10 + static_cast<std::uint64_t>(text[j] - '0');
        // The bound is 2^31 so that -2147483648 can be read; "+2147483648" is refused below.
        if (v > kMagnitudeLimit) return false;
    }
    if (!negative && v == kMagnitudeLimit) return false;
    // The value is negated in 64 bits, since 2147483648 does not fit an int32.
    value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(v))
                     : static_cast<std::int32_t>(v);
    return true;
}

std::string wholeNumberRefusal(std::string_view text, std::int32_t lo, std::int32_t hi,
                               std::int32_t& value) {
    const std::string range =
        "is not in the range " + std::to_string(lo) + " to " + std::to_string(hi);
    std::int32_t v = 0;
    if (!TryDecimalToInt(text, v)) {
        // Digits beyond 32 bits are a number all the same, only too large.
        const std::string_view digits =
            text.substr(!text.empty() && (text[0] == '+' || text[0] == '-'));
        const bool decimal =
            !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
        return decimal ? range : "is not a whole number in decimal digits";
    }
    if (v < lo || v > hi) return range;
    value = v;
    return {};
}

std::int32_t StrToInt(std::string_view text) {
    std::int32_t value = 0;
    if (!TryStrToInt(text, value)) throw ConversionError(std::string(text));
    return value;
}

} // namespace vellumo
