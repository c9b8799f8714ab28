#pragma once
// Entries of an outline: one per line, "x,y", with the pen-up marker
// "-1,-1" and the end marker "-3,-3".
#include <cstdint>
#include <string>
#include <string_view>

namespace vellumo {

class LineList;

inline constexpr std::string_view kPenUpMarker = "-1,-1";
inline constexpr std::string_view kEndMarker = "-3,-3";
inline constexpr std::int32_t kPenUpX = -1;
inline constexpr std::int32_t kEndX = -3;

// x is the conversion of the text before the first ",", y of the text after
// it. Callers convert x first and store it before converting y.
std::int32_t entryX(std::string_view line);
std::int32_t entryY(std::string_view line);
// Reads the entry of a line into x and y: x is stored before y is
// converted, so when only y fails x keeps its new value.
void readEntry(std::string_view line, std::int32_t& x, std::int32_t& y);
// The same for line `number` (from 1) of a file: a failure is placed on the
// file and the line, unless no file is named.
void readEntry(std::string_view line, const std::string& file, int number, std::int32_t& x,
               std::int32_t& y);

// "x,y" in the written form.
std::string entryLine(std::int32_t x, std::int32_t y);

// The cleaning step: every blank (char 32) removed from every line, then
// the empty lines deleted from the last to the first.
void cleanLines(LineList& lines);

} // namespace vellumo
