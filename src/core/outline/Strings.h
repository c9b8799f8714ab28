#pragma once
// String routines of the outline format.
#include <cstdint>
#include <string>
#include <string_view>

namespace vellumo {

// Mode "-": the text before the first Sep; mode "+": the text after it.
// When Sep does not occur, "+" starts at position length(Sep) (1-based), so a
// one-character separator gives the whole text. Any other mode gives "".
std::string SplitPart(std::string_view Data, std::string_view Sep, std::string_view Mode);

// Replaces the first occurrence of Old (none when Old is empty).
std::string ReplaceFirst(std::string_view Data, std::string_view Old, std::string_view New);

// Replaces Old until none is left, each search from the start; an empty Old
// changes nothing. When New contains Old, repeating would never end, so each
// occurrence of the text as given is replaced once, from left to right.
std::string ReplaceAll(std::string_view Data, std::string_view Old, std::string_view New);

// Written form of Number with zeros before it up to Width characters (at
// most six zeros); never shortens.
std::string ZeroPad(std::int32_t Number, std::int32_t Width);

} // namespace vellumo
