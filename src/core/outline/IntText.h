#pragma once
// The integer text rules of outline files.
#include <cstdint>
#include <string>
#include <string_view>

namespace vellumo {

// Written form: decimal digits, "-" for negatives, no "+" and no leading zeros.
std::string IntToStr(std::int32_t value);

// Conversion: blanks (char 32 only) first, an optional sign, one or more
// decimal digits and nothing after them, within the signed 32-bit range; or,
// without a sign, "$", "x", "X", "0x" or "0X" and hexadecimal digits fitting
// 32 bits, taken as a signed 32-bit pattern. Anything else throws
// ConversionError naming the text.
std::int32_t StrToInt(std::string_view text);

// The same rules without throwing: false when the text is no integer.
bool TryStrToInt(std::string_view text, std::int32_t& value);

// A number as a person or a script writes it on a command line: an optional
// sign and decimal digits, leading zeros allowed ("012" is 12, "-0" is 0),
// within the signed 32-bit range. No blanks, no hexadecimal, no octal.
bool TryDecimalToInt(std::string_view text, std::int32_t& value);

// Why a number written for an option (on the command line, in a sheet) is
// refused: "is not a whole number in decimal digits" (as TryDecimalToInt
// reads them) or "is not in the range lo to hi"; empty, with value set, when
// it is taken.
std::string wholeNumberRefusal(std::string_view text, std::int32_t lo, std::int32_t hi,
                               std::int32_t& value);

} // namespace vellumo
