/*
 * Tests for turning CR LF text of "x,y" lines into the BeginX and BeginY tables, by loading a file
 * or converting a LineList, and for writing the tables back into a LineList. Each fixture test
 * starts with both tables filled with kOld, so untouchedFrom can show how far a call wrote. The
 * fixture's load writes the text to a temporary file, then hands it to loadOutline along with a
 * scratch LineList. Failures must raise ConversionError or FileError and keep every entry stored
 * before the failure.
 */
#include <algorithm>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "outline/Errors.h"
#include "outline/LineList.h"
#include "outline/PointTables.h"

namespace vellumo {
namespace {

using test::crlf;

// No test line uses this value, so any entry still equal to it was not written; EndX and EndY are
// not filled, and the tests expect them to stay zero.
constexpr std::int32_t kOld = 4242; // what every entry holds before a test

class Tables : public test::TempDirTest {
protected:
    Tables() {
        t.BeginX.fill(kOld);
        t.BeginY.fill(kOld);
    }
    // Writes the text to a file and loads it into BeginX/BeginY.
    void load(const std::string& text) {
        test::writeFile(dir / "in.dat", text);
        loadOutline(scratch, dir / "in.dat", t.BeginX, t.BeginY);
    }
    // Entries from `from` on still hold the old value.
    bool untouchedFrom(std::size_t from) const {
        // The argument must not exceed the table size; 0 checks that neither table was written at
        // all.
        return std::all_of(t.BeginX.begin() + from, t.BeginX.end(),
                           [](auto v) { return v == kOld; }) &&
               std::all_of(t.BeginY.begin() + from, t.BeginY.end(),
                           [](auto v) { return v == kOld; });
    }
    PointTables t;
    LineList scratch;
};

// Each call to pointTables returns the same object, and all four of its tables start at zero.
TEST(PointTablesProcessWide, StartAtZero) {
    const PointTables& p = pointTables();
    for (const Table* table : {&p.BeginX, &p.BeginY, &p.EndX, &p.EndY})
        EXPECT_TRUE(std::all_of(table->begin(), table->end(), [](auto v) { return v == 0; }));
    EXPECT_EQ(&pointTables(), &p);
}

TEST_F(Tables, LoadingStoresEveryLineAndNothingBeyond) {
    load(crlf({"1,2", "3,4", "5,6", "7,8", "9,10"}));
    EXPECT_EQ(t.BeginX[0], 1);
    EXPECT_EQ(t.BeginY[4], 10);
    EXPECT_TRUE(untouchedFrom(5));
    EXPECT_EQ(t.EndX[0], 0) << "the other pair is not touched";
}

// Loading a file does not stop at the -3 end marker: all four lines are stored, unlike
// linesToTables.
TEST_F(Tables, LoadingGoesOnPastTheEndMarker) {
    load(crlf({"1,1", "-3,-3", "5,6", "7,8"}));
    EXPECT_EQ(t.BeginX[1], -3);
    EXPECT_EQ(t.BeginX[3], 7);
    EXPECT_EQ(t.BeginY[3], 8);
    EXPECT_TRUE(untouchedFrom(4));
}

TEST_F(Tables, LoadingAnEmptyFileChangesNothing) {
    load("");
    EXPECT_TRUE(untouchedFrom(0));
}

struct PartialCase {
    std::string text;
    std::size_t stored;  // whole entries stored before the failure
    bool xOfFailingLine; // X of the failing line stored too
};

// The X of a line is stored before its Y is read. For "10,20" then "30,a", entry 0 is complete,
// BeginX[1] becomes 30 and BeginY[1] keeps kOld, so stored is 1 and xOfFailingLine is true.
TEST_F(Tables, AFailingLineKeepsWhatCameBefore) {
    const PartialCase cases[] = {
        {crlf({"1,1", "2,2", "", "4,4"}), 2, false}, {crlf({"10,20", "30,a"}), 1, true},
        {crlf({"10,10", "-3,-3", ""}), 2, false}, // one more CR LF at the end
        {crlf({"10,10", " 7 ,8"}), 1, false},        {"10,10\r\n20,20\r\n\t", 2, false},
    };
    for (const auto& c : cases) {
        t.BeginX.fill(kOld);
        t.BeginY.fill(kOld);
        EXPECT_THROW(load(c.text), ConversionError) << testing::PrintToString(c.text);
        // The entry at `stored` is checked separately below, so the untouched range starts one
        // past it.
        EXPECT_TRUE(untouchedFrom(c.stored + 1));
        EXPECT_NE(t.BeginX[c.stored - 1], kOld);
        EXPECT_EQ(t.BeginX[c.stored] != kOld, c.xOfFailingLine);
        EXPECT_EQ(t.BeginY[c.stored], kOld);
    }
}

// Line i reads "i,i+1", so pointLines(200) ends with "199,200".
std::string pointLines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += std::to_string(i) + "," + std::to_string(i + 1) + "\r\n";
    return text;
}

TEST_F(Tables, TwoHundredLinesFill) {
    load(pointLines(200));
    EXPECT_EQ(t.BeginX[199], 199);
    EXPECT_EQ(t.BeginY[199], 200);
}

// The line count is checked before any conversion. The error carries the file path, and its
// message names both the file and the limit of 200.
TEST_F(Tables, MoreThanTwoHundredLinesAreRefusedBeforeAnyIsStored) {
    try {
        load(pointLines(201));
        FAIL() << "no error";
    } catch (const FileError& e) {
        const std::string msg = e.what();
        EXPECT_EQ(e.file(), (dir / "in.dat").string());
        EXPECT_NE(msg.find("in.dat"), std::string::npos) << msg;
        EXPECT_NE(msg.find("200"), std::string::npos) << msg;
    }
    EXPECT_TRUE(untouchedFrom(0));
}

// Ten mebibytes of digits with no line break fail as a file; a hundred thousand digits fail as a
// conversion; random bytes may fail either way, so only the base Error is caught.
TEST_F(Tables, NoiseAndHugeFilesFailCleanly) {
    EXPECT_THROW(load(std::string(10 * 1024 * 1024, '1')), FileError);
    EXPECT_TRUE(untouchedFrom(0));
    EXPECT_THROW(load(std::string(100000, '9') + ",1\r\n"), ConversionError);
    EXPECT_TRUE(untouchedFrom(0));

    std::mt19937 rng(3);
    std::string noise(65536, '\0');
    for (auto& ch : noise)
        ch = static_cast<char>(rng());
    try {
        load(noise);
        ADD_FAILURE() << "noise loaded";
    } catch (const Error&) {
    }
    EXPECT_THROW(loadOutline(scratch, dir / "missing.dat", t.BeginX, t.BeginY), FileError);
}

LineList listOf(const std::string& text) {
    LineList l;
    l.load(text);
    return l;
}

// Conversion stops right after storing the line whose x is -3, so the line that follows it is
// never read.
TEST_F(Tables, LinesToTablesStopsAfterTheEndMarker) {
    linesToTables(listOf(crlf({"10,10", "20,20", "-3,-3", "5,5"})), t.BeginX, t.BeginY);
    EXPECT_EQ(t.BeginX[2], -3);
    EXPECT_TRUE(untouchedFrom(3));

    t.BeginX.fill(kOld);
    t.BeginY.fill(kOld);
    linesToTables(listOf(crlf({"1,1", "-3,7", "5,5"})), t.BeginX, t.BeginY);
    EXPECT_EQ(t.BeginY[1], 7) << "x = -3 ends it, whatever y";
    EXPECT_TRUE(untouchedFrom(2));
}

// With no end marker, both lines are stored before reading past the last one throws, and the
// LineList itself is left unchanged.
TEST_F(Tables, LinesToTablesWithoutEndMarkerFailsPastTheLastLine) {
    const LineList lines = listOf(crlf({"10,10", "20,20"}));
    EXPECT_THROW(linesToTables(lines, t.BeginX, t.BeginY), ConversionError);
    EXPECT_EQ(t.BeginX[1], 20);
    EXPECT_TRUE(untouchedFrom(2));
    EXPECT_EQ(lines.text(), crlf({"10,10", "20,20"}));
}

// Here more than 200 lines is not an error, as it is for a file: only the first 200 are taken.
TEST_F(Tables, LinesToTablesTakesAtMostTwoHundred) {
    EXPECT_NO_THROW(linesToTables(listOf(pointLines(250)), t.BeginX, t.BeginY));
    EXPECT_EQ(t.BeginX[199], 199);
}

TEST_F(Tables, TablesToLinesWritesUpToTheEndMarker) {
    t.BeginX[0] = 10, t.BeginX[1] = 20, t.BeginX[2] = -3;
    t.BeginY[0] = 10, t.BeginY[1] = 20, t.BeginY[2] = -3;
    LineList lines = listOf("old text");
    int changes = 0;
    lines.onChange = [&] { ++changes; };
    tablesToLines(t.BeginX, t.BeginY, lines);
    EXPECT_EQ(lines.text(), crlf({"10,10", "20,20", "-3,-3"}));
    // "old text" is removed without firing onChange; each of the three written lines fires it
    // once.
    EXPECT_EQ(changes, 3) << "each append is a change, the emptying is not";
}

// Every entry still holds kOld, so nothing ends the walk and all kTableSize entries become lines.
TEST_F(Tables, TablesToLinesWithoutEndMarkerWritesAll) {
    LineList lines;
    tablesToLines(t.BeginX, t.BeginY, lines);
    EXPECT_EQ(lines.count(), kTableSize);
    EXPECT_EQ(lines.line(199), "4242,4242");
}

// Leading zeros and spaces are dropped on conversion, so writing back gives the plain decimal
// form.
TEST_F(Tables, RoundTripWritesTheCleanForm) {
    LineList lines = listOf(crlf({"07,08", " 9, 10", "-3,-3"}));
    linesToTables(lines, t.BeginX, t.BeginY);
    tablesToLines(t.BeginX, t.BeginY, lines);
    EXPECT_EQ(lines.text(), crlf({"7,8", "9,10", "-3,-3"}));
}

// A line that does not convert names the file, the line counted from 1, what
// the line reads and the text that failed, with what cannot be seen escaped.
TEST_F(Tables, ConversionErrorNamesFileAndLine) {
    // The expected what() text is the quoted path, a comma and a space, then each case's message.
    const std::string name = (dir / "in.dat").string();
    const struct {
        std::string text;
        int line;
        std::string failing;
        std::string message;
    } cases[] = {
        {crlf({"1,1", "2,2", "7 ,8"}), 3, "7 ", "line 3 (\"7 ,8\"): \"7 \" is not an integer."},
        {crlf({"1,1", "12"}), 2, "", "line 2 (\"12\"): \"\" is not an integer."},
        {crlf({"1,1", "2,3,4"}), 2, "3,4", "line 2 (\"2,3,4\"): \"3,4\" is not an integer."},
        {"\xEF\xBB\xBF" "10,10\r\n", 1, "\xEF\xBB\xBF" "10",
         "line 1 (\"\\xEF\\xBB\\xBF10,10\"): \"\\xEF\\xBB\\xBF10\" is not an integer."},
        {"1,1\r\n\r\n2,2\r\n", 2, "", "line 2 (\"\"): \"\" is not an integer."},
    };
    for (const auto& c : cases) {
        try {
            load(c.text);
            ADD_FAILURE() << c.message;
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), "\"" + name + "\", " + c.message);
            EXPECT_EQ(e.file(), name);
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.text(), c.failing);
        }
    }
}

} // namespace
} // namespace vellumo
