// Feeds arbitrary bytes through what every outline file passes, all in
// memory: the integer conversion, the line list, reading entries, the
// cleaning step and the loading into the tables with its entry limit.
//
// Input: the begin outline, optionally a NUL byte and the end outline (the
// begin outline again when there is none).
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "outline/Entry.h"
#include "outline/Errors.h"
#include "outline/IntText.h"
#include "outline/LineList.h"
#include "outline/PointTables.h"

namespace {

using namespace vellumo;
using vellumo::fuzz::check;

// The conversion reads back its own written form.
void checkRoundTrip(std::string_view text) {
    std::int32_t v = 0;
    if (!TryStrToInt(text, v)) return;
    std::int32_t back = 0;
    check(TryStrToInt(IntToStr(v), back) && back == v);
}

// The conversion agrees with itself, throwing exactly when it fails, and
// reads back its own written form. Throwing is slow: once an input.
void checkConversion(std::string_view text) {
    std::int32_t v = 0;
    const bool ok = TryStrToInt(text, v);
    try {
        check(StrToInt(text) == v && ok);
        check(StrToInt(IntToStr(v)) == v);
    } catch (const ConversionError& e) {
        check(!ok && e.text() == text);
    }
}

// An entry read from a line either fails or, written back, reads the same.
void checkEntry(std::string_view line) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    try {
        readEntry(line, x, y);
    } catch (const ConversionError&) {
        return;
    }
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;
    readEntry(entryLine(x, y), x2, y2);
    check(x2 == x && y2 == y);
}

// The list reads back its own text the same, and every line holds no break.
void checkList(const LineList& list) {
    LineList again;
    again.load(list.text());
    check(again.text() == list.text() && again.count() == list.count());
    for (int i = 0; i < list.count(); ++i)
        check(list.line(i).find_first_of("\r\n") == std::string::npos);
}

// Loads as "Work" does; a failure ends the loading with what was stored.
void load(LineList& scratch, std::string_view text, Table& X, Table& Y) {
    scratch.load(text);
    for (int i = 0; i < scratch.count() && i < 8; ++i)
        checkRoundTrip(scratch.line(i));
    for (int i = 0; i < scratch.count() && i < 2; ++i)
        checkEntry(scratch.line(i));
    try {
        storeOutline(scratch, "fuzz.dat", X, Y);
        check(scratch.count() <= kTableSize);
    } catch (const Error&) {
    }
}

// What the line operations do to the text, checked against the lines.
void editList(LineList list, std::string_view bytes) {
    const int before = list.count();
    list.append(bytes.substr(0, 16));
    check(list.count() >= before);
    if (list.count() > 0) {
        list.replace(0, "1,1");
        check(list.line(0) == "1,1");
        const int n = list.count();
        list.remove(n - 1);
        // An empty line left last without a break after it goes too.
        check(list.count() == n - 1 || list.count() == n - 2);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkConversion(bytes);

    const std::size_t nul = bytes.find('\0');
    const std::string_view begin = bytes.substr(0, nul);
    const std::string_view end = nul == std::string_view::npos ? begin : bytes.substr(nul + 1);

    PointTables tables;
    LineList scratch;
    load(scratch, begin, tables.BeginX, tables.BeginY);
    load(scratch, end, tables.EndX, tables.EndY);
    checkList(scratch);
    editList(scratch, begin);

    LineList cleaned = scratch;
    cleanLines(cleaned);
    for (int i = 0; i < cleaned.count(); ++i)
        check(!cleaned.line(i).empty() && cleaned.line(i).find(' ') == std::string::npos);
    return 0;
}
