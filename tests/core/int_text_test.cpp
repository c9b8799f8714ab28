/*
 * Tests the conversions between integer text and 32-bit values. TryStrToInt and StrToInt read
 * decimal or hex text, where hex takes a `$`, `0x` or `x` prefix in either case. IntToStr writes a
 * value back, roundHalfEven rounds doubles into wrapped 32-bit values, the wrap functions do
 * two's-complement arithmetic, and TryDecimalToInt accepts plain decimal only. One parameterised
 * table drives both reading forms at once. A failed read must leave the output alone and throw a
 * ConversionError that keeps the whole text, with a message that quotes it briefly and escapes
 * invisible bytes.
 */
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "outline/Errors.h"
#include "outline/Int32.h"
#include "outline/IntText.h"

namespace vellumo {
namespace {

// One table row; an empty `value` means both the try form and the throwing form must fail.
struct ConversionCase {
    std::string text;
    std::optional<std::int32_t> value; // none: the text is no integer
};

// gtest names each parameter with this printer; cutting at 40 characters keeps the
// 100000-character rows from flooding the output.
std::ostream& operator<<(std::ostream& os, const ConversionCase& c) {
    return os << '"' << (c.text.size() > 40 ? c.text.substr(0, 40) + "..." : c.text) << '"';
}

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, FollowsTheIntegerTextRules) {
    const auto& c = GetParam();
    // 12345 is a sentinel: on failure it must survive, proving the try form writes nothing unless
    // it succeeds.
    std::int32_t v = 12345;
    EXPECT_EQ(TryStrToInt(c.text, v), c.value.has_value());
    if (c.value) {
        EXPECT_EQ(v, *c.value);
        // The throwing form must agree with the try form on every accepted text.
        EXPECT_EQ(StrToInt(c.text), *c.value);
    } else {
        EXPECT_EQ(v, 12345) << "a failed conversion leaves the value alone";
        try {
            StrToInt(c.text);
            ADD_FAILURE() << "no ConversionError";
        } catch (const ConversionError& e) {
            // The error carries the exact input, embedded NUL and 100000-character texts included.
            EXPECT_EQ(e.text(), c.text);
        }
    }
}

// 100000 sevens overflow, while 100000 zeros followed by 42 read as 42, so leading zeros never
// count toward overflow.
const std::string kDigits100k(100000, '7');
const std::string kZeros100k = std::string(100000, '0') + "42";

// The rows fix these rules: leading spaces pass, but trailing spaces and tabs fail. Signs apply to
// decimal only, so "-$A" fails. Hex is read as 32 raw bits, so "$FFFFFFFF" gives -1 and
// "$80000000" gives the minimum, while "$100000000" needs 33 bits and fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, Conversion,
    ::testing::Values(
        ConversionCase{"7", 7}, ConversionCase{" 7", 7}, ConversionCase{"   7", 7},
        ConversionCase{"+7", 7}, ConversionCase{"-7", -7}, ConversionCase{"007", 7},
        ConversionCase{"-0", 0}, ConversionCase{"0", 0}, ConversionCase{"$A", 10},
        ConversionCase{"$a", 10}, ConversionCase{"0x14", 20}, ConversionCase{"0X14", 20},
        ConversionCase{"X1f", 31}, ConversionCase{"x1F", 31}, ConversionCase{"$FFFFFFFF", -1},
        ConversionCase{"$80000000", std::numeric_limits<std::int32_t>::min()},
        ConversionCase{"$000000010", 16}, ConversionCase{"2147483647", 2147483647},
        ConversionCase{"-2147483648", std::numeric_limits<std::int32_t>::min()},
        ConversionCase{kZeros100k, 42},
        // Not integers.
        ConversionCase{"-$A", {}}, ConversionCase{"+$A", {}}, ConversionCase{"-0x14", {}},
        ConversionCase{"2147483648", {}}, ConversionCase{"-2147483649", {}},
        ConversionCase{"$100000000", {}}, ConversionCase{"", {}}, ConversionCase{" ", {}},
        ConversionCase{"7 ", {}}, ConversionCase{"\t7", {}}, ConversionCase{"7\t", {}},
        ConversionCase{"1.5", {}}, ConversionCase{"+", {}}, ConversionCase{"-", {}},
        ConversionCase{"$", {}}, ConversionCase{"0x", {}}, ConversionCase{"x", {}},
        ConversionCase{"$G", {}}, ConversionCase{"1e3", {}}, ConversionCase{"- 7", {}},
        ConversionCase{"--7", {}}, ConversionCase{"7,8", {}}, ConversionCase{"\xff", {}},
        ConversionCase{std::string("7\0", 2), {}}, ConversionCase{kDigits100k, {}}));

TEST(IntToStr, WritesDigitsWithoutPlusOrLeadingZeros) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-5), "-5");
    EXPECT_EQ(IntToStr(40), "40");
    EXPECT_EQ(IntToStr(std::numeric_limits<std::int32_t>::min()), "-2147483648");
    EXPECT_EQ(IntToStr(std::numeric_limits<std::int32_t>::max()), "2147483647");
}

// The counter is 64-bit so that stepping past the maximum ends the loop instead of overflowing. A
// step of 9999991 visits 430 values across the whole range.
TEST(IntToStr, ReadsBackToTheSameValue) {
    for (std::int64_t v = std::numeric_limits<std::int32_t>::min();
         v <= std::numeric_limits<std::int32_t>::max(); v += 9999991) {
        const auto x = static_cast<std::int32_t>(v);
        EXPECT_EQ(StrToInt(IntToStr(x)), x);
    }
}

// The message quotes the text. For a long text it stays under 200 characters, while text() still
// holds all 100000.
TEST(ConversionError, MessageNamesTheTextButStaysShort) {
    try {
        StrToInt("12a");
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_NE(std::string(e.what()).find("\"12a\""), std::string::npos) << e.what();
    }
    try {
        StrToInt(kDigits100k);
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_LT(std::string(e.what()).size(), 200u);
        EXPECT_EQ(e.text().size(), 100000u);
    }
}

struct RoundCase {
    double value;
    std::int32_t rounded;
};

// Out-of-range values wrap modulo 2^32. For example, 2147483648.0 gives the minimum, and 2^32 + 5
// gives 5.
TEST(RoundHalfEven, TiesGoToTheEvenNeighbour) {
    const RoundCase cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {4.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {0.49, 0},
        {0.51, 1},
        {-0.51, -1},
        {2.4999, 2},
        {-7.0, -7},
        {1e9, 1000000000},
        {2147483647.0, 2147483647},
        {-2147483648.0, -2147483647 - 1},
        {2147483648.0, -2147483647 - 1}, // wraps as the program's integers do
        {4294967296.0 + 5, 5},
        {-4294967296.0 - 5, -5},
        // Halves as far out as doubles have them, either side of 4.5e15.
        {4499999999999998.5, -444776450},
        {-4499999999999999.5, 444776448},
        {4503599627370495.5, 0},
        {1e300, 0}, // a multiple of 2^32
    };
    // Streaming the input makes a failing row name its value.
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven(c.value), c.rounded) << c.value;
}

// NaN and both infinities give 0 instead of wrapping.
TEST(RoundHalfEven, NonFiniteValuesGiveZero) {
    EXPECT_EQ(roundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(roundHalfEven(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(roundHalfEven(-std::numeric_limits<double>::infinity()), 0);
}

// Worked values: -2000000000 - 2000000000 = -4000000000, plus 2^32 gives 294967296. Also 10 *
// 294967296 = 2949672960, minus 2^32 gives -1345294336.
TEST(Int32, ArithmeticWrapsAsTwosComplement) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(wrapAdd(kMax, 1), kMin);
    EXPECT_EQ(wrapSub(kMin, 1), kMax);
    EXPECT_EQ(wrapSub(-2000000000, 2000000000), 294967296);
    EXPECT_EQ(wrapMul(10, 294967296), -1345294336);
    EXPECT_EQ(wrapMul(kMin, -1), kMin);
}

// What cannot be seen is shown by its bytes; what can be seen, including
// characters beyond ASCII, is shown as it is; a text not from a file is named
// alone, as before.
TEST(ConversionError, MessageShowsWhatCannotBeSeen) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"\xEF\xBB\xBF" "10", "\"\\xEF\\xBB\\xBF10\" is not an integer."},
        {"1\t", "\"1\\x09\" is not an integer."},
        {"\xC2\xA0" "5", "\"\\xC2\\xA05\" is not an integer."},        // no-break space
        {"5\xE2\x80\x8B", "\"5\\xE2\\x80\\x8B\" is not an integer."},  // zero-width space
        {"\xFF" "7", "\"\\xFF7\" is not an integer."},                 // no UTF-8 at all
        {"\xE2\x80", "\"\\xE2\\x80\" is not an integer."},             // cut sequence
        {"caf\xC3\xA9", "\"caf\xC3\xA9\" is not an integer."},         // visible: kept
        {"", "\"\" is not an integer."},
    };
    for (const auto& c : cases) {
        try {
            StrToInt(c.text);
            ADD_FAILURE() << c.shown;
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), c.shown);
            EXPECT_EQ(e.text(), c.text);
            EXPECT_TRUE(e.file().empty());
            EXPECT_EQ(e.line(), 0);
        }
    }
}

// Numbers typed on a command line: decimal digits as written, nothing else.
TEST(DecimalToInt, DigitsAsWrittenAndNothingElse) {
    // The rows show what TryDecimalToInt accepts: leading zeros are decimal, not octal ("019" is
    // 19), and one sign is allowed. Hex, exponents, spaces and empty text are all refused.
    struct Row {
        const char* text;
        bool ok;
        std::int32_t value;
    };
    const Row rows[] = {
        {"12", true, 12},
        {"012", true, 12},
        {"019", true, 19},
        {"0000000000010", true, 10},
        {"+12", true, 12},
        {"-0", true, 0},
        {"-012", true, -12},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"0x0C", false, 0},
        {"0X0C", false, 0},
        {"$C", false, 0},
        {"x10", false, 0},
        {"1e1", false, 0},
        {"1.0", false, 0},
        {" 12", false, 0},
        {"12 ", false, 0},
        {"", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"+-1", false, 0},
        {"\xD9\xA1", false, 0}, // a digit of another script
    };
    for (const Row& r : rows) {
        // -77 is only checked on success; rows that fail make no claim about v.
        std::int32_t v = -77;
        EXPECT_EQ(TryDecimalToInt(r.text, v), r.ok) << '"' << r.text << '"';
        if (r.ok) {
            EXPECT_EQ(v, r.value) << r.text;
        }
    }
}

// A two-byte UTF-8 character sits at bytes 59 and 60. The message must keep it whole before the
// "...", so the cut moves past it instead of splitting it.
TEST(ConversionError, CutNeverSplitsACharacter) {
    const std::string text = std::string(59, '1') + "\xC3\xA9" + std::string(10, '2');
    try {
        StrToInt(text);
        FAIL();
    } catch (const ConversionError& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find(std::string(59, '1') + "\xC3\xA9..."), std::string::npos) << msg;
    }
}

} // namespace
} // namespace vellumo
