#include "outline/Entry.h"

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

std::string entryLine(std::int32_t x, std::int32_t y) {
    return IntToStr(x) + "," + IntToStr(y);
}

void cleanLines(LineList& lines) {
    const int c = lines.count();
    for (int i = 0; i < c; ++i) {
        std::string cleaned = ReplaceAll(lines.line(i), " ", "");
        if (cleaned.empty() && i == lines.count() - 1 && !lines.endsWithLineBreak()) {
            // Emptying the last line of a text without a final break would
            // turn the break before it into a final one. The second pass
            // deletes this line anyway; deleting it now keeps the text's end
            // as it was.
            lines.remove(i);
            break;
        }
        lines.replace(i, cleaned);
    }
    for (int i = lines.count() - 1; i >= 0; --i) {
        if (lines.line(i).empty()) lines.remove(i);
    }
}

} // namespace vellumo
