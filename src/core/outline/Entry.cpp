#include "outline/Entry.h"

#include <vector>

#include "outline/Errors.h"
#include "outline/IntText.h"
#include "outline/LineList.h"
#include "outline/Strings.h"

namespace vellumo {

std::int32_t entryX(std::string_view line) {
    return StrToInt(SplitPart(line, ",", "-"));
}

std::int32_t entryY(std::string_view line) {
    return StrToInt(SplitPart(line, ",", "+"));
}

void readEntry(std::string_view line, std::int32_t& x, std::int32_t& y) {
    x = entryX(line);
    y = entryY(line);
}

void readEntry(std::string_view line, const std::string& file, int number, std::int32_t& x,
               std::int32_t& y) {
    try {
        readEntry(line, x, y);
    } catch (const ConversionError& e) {
        if (file.empty()) throw;
        throw ConversionError(e, file, number, std::string(line));
    }
}

std::string entryLine(std::int32_t x, std::int32_t y) {
    return IntToStr(x) + "," + IntToStr(y);
}

// In one pass rather than line by line, so that a long list is cleaned in
// linear time. The result is that of replacing every line by its cleaned
// form and then deleting the empty lines from the last to the first: in
// that order, emptying the last line of a text without a final break, with
// an emptied line before it, leaves the text ending with a break.
void cleanLines(LineList& lines) {
    const int c = lines.count();
    if (c == 0) return;
    std::vector<std::string> kept;
    kept.reserve(static_cast<std::size_t>(c));
    bool lastEmpty = false;
    bool beforeLastEmpty = false;
    for (int i = 0; i < c; ++i) {
        std::string cleaned = ReplaceAll(lines.line(i), " ", "");
        beforeLastEmpty = lastEmpty;
        lastEmpty = cleaned.empty();
        if (!cleaned.empty()) kept.push_back(std::move(cleaned));
    }
    bool endsWithBreak = lines.endsWithLineBreak();
    if (!endsWithBreak && lastEmpty && beforeLastEmpty) endsWithBreak = true;
    lines.assignLines(std::move(kept), endsWithBreak);
}

} // namespace vellumo
