#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "outline/Entry.h"
#include "outline/Errors.h"
#include "outline/LineList.h"

namespace vellumo {
namespace {

struct EntryCase {
    std::string line;
    std::int32_t x, y; // what x and y hold afterwards (both start at 99)
    bool fails;
};

TEST(ReadEntry, ConvertsXThenY) {
    const EntryCase cases[] = {
        {"7,8", 7, 8, false},
        {" 7, 8", 7, 8, false},
        {"+7,+8", 7, 8, false},
        {"007,008", 7, 8, false},
        {"-1,-1", -1, -1, false},
        {"-3,-3", -3, -3, false},
        {"$A,0x14", 10, 20, false},
        {"2147483647,-2147483648", 2147483647, -2147483647 - 1, false},
        // x fails: nothing stored, y never read.
        {"7 ,8", 99, 99, true},
        {"12", 99, 99, true},
        {"", 99, 99, true},
        {"-$A,5", 99, 99, true},
        {"2147483648,0", 99, 99, true},
        // Only y fails: x is stored.
        {"7,8 ", 7, 99, true},
        {"7,\t8", 7, 99, true},
        {"1,2,3", 1, 99, true},
        {"5,", 5, 99, true},
    };
    for (const auto& c : cases) {
        std::int32_t x = 99, y = 99;
        bool failed = false;
        try {
            readEntry(c.line, x, y);
        } catch (const ConversionError&) {
            failed = true;
        }
        EXPECT_EQ(failed, c.fails) << c.line;
        EXPECT_EQ(x, c.x) << c.line;
        EXPECT_EQ(y, c.y) << c.line;
    }
}

TEST(ReadEntry, TheErrorNamesTheFailingPart) {
    try {
        entryY("1,2,3");
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.text(), "2,3");
    }
}

TEST(EntryLine, UsesTheWrittenForm) {
    EXPECT_EQ(entryLine(40, 30), "40,30");
    EXPECT_EQ(entryLine(-5, 0), "-5,0");
    EXPECT_EQ(entryLine(kEndX, -3), kEndMarker);
    EXPECT_EQ(entryLine(kPenUpX, -1), kPenUpMarker);
}

struct CleanCase {
    std::string before, after;
};

TEST(CleanLines, RemovesBlanksThenEmptyLines) {
    const CleanCase cases[] = {
        {" 10 , 20\r\n\r\n   \r\n-1, -1\r\n3 0,4\r\n", "10,20\r\n-1,-1\r\n30,4\r\n"},
        {" 10 , 20\r\n\r\n   \r\n-1, -1\r\n3 0,4", "10,20\r\n-1,-1\r\n30,4"},
        {" 1 0 , 2 0 ", "10,20"},
        {"1,\t2 \r\n", "1,\t2\r\n"}, // tabs stay
        {"  \r\n \r\n\r\n", ""},
        {"   ", ""},
        // A blank last line: the text keeps ending as it did.
        {"1,1\r\n   ", "1,1"},
        {"1,1\r\n   \r\n", "1,1\r\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        LineList list;
        list.load(c.before);
        cleanLines(list);
        EXPECT_EQ(list.text(), c.after) << testing::PrintToString(c.before);
    }
}

// Line by line, as the cleaning is described: every line replaced by its
// cleaned form, then the empty lines deleted from the last to the first.
void cleanLineByLine(LineList& lines) {
    const int c = lines.count();
    for (int i = 0; i < c; ++i) {
        std::string cleaned = lines.line(i);
        std::erase(cleaned, ' ');
        if (cleaned.empty() && i == lines.count() - 1 && !lines.endsWithLineBreak()) {
            lines.remove(i);
            break;
        }
        lines.replace(i, cleaned);
    }
    for (int i = lines.count() - 1; i >= 0; --i)
        if (lines.line(i).empty()) lines.remove(i);
}

// The one-pass cleaning gives what the line-by-line one gives, on texts made
// of blanks, entries and every kind of line break.
TEST(CleanLines, AgreesWithCleaningLineByLine) {
    std::mt19937 source(8);
    const std::string_view pieces[] = {"1,1", " ", "  ", "\r\n", "\n", "\r", "2 ,3", "x"};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(0, 12);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (int n = length(source); n > 0; --n)
            text += pieces[pick(source)];
        LineList fast;
        LineList slow;
        fast.load(text);
        slow.load(text);
        int fastChanges = 0;
        int slowChanges = 0;
        fast.onChange = [&] { ++fastChanges; };
        slow.onChange = [&] { ++slowChanges; };
        cleanLines(fast);
        cleanLineByLine(slow);
        ASSERT_EQ(fast.text(), slow.text()) << testing::PrintToString(text);
        ASSERT_EQ(fastChanges > 0, slowChanges > 0) << testing::PrintToString(text);
        ASSERT_LE(fastChanges, 1);
    }
}

} // namespace
} // namespace vellumo
