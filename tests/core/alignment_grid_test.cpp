/*
 * Checks AlignmentGrid and the functions that work on it: two columns, 1 and 2, each with its file
 * name in row 0, shown rows below it and a hidden row last. markerReport is checked row by row for
 * the pen-up marker "-1,-1" and the end marker "-3,-3". copyEntry and insertPenUp are checked to
 * shift one column down while the other stays put. fillGrid, checkFiles and saveColumn are checked
 * against real files in a temporary folder, including the 200-line limit and CR LF line ends.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "matching/AlignmentGrid.h"
#include "outline/Errors.h"
#include "outline/LineList.h"

namespace vellumo::matching {
namespace {

using test::crlf;
using Lines = std::vector<std::string>;

// "1,1", "2,2", ... up to count.
Lines numbered(int count) {
    Lines out;
    for (int i = 1; i <= count; ++i)
        out.push_back(std::to_string(i) + "," + std::to_string(i));
    return out;
}

// Row i + 1 gets lines[i]; row 0, the name row, and any rows past the list keep what they held.
void setColumn(AlignmentGrid& grid, int col, const Lines& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        grid.setCell(col, static_cast<int>(i) + 1, lines[i]);
}

// Rows from..to of a column.
Lines rows(const AlignmentGrid& grid, int col, int from, int to) {
    Lines out;
    for (int r = from; r <= to; ++r)
        out.push_back(grid.cell(col, r));
    return out;
}

// Builds a file's text from its lines, each followed by CR LF.
std::string fileText(const Lines& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

// One markerReport case: the two columns as set from row 1, and the report lines expected in that
// order.
struct ReportCase {
    const char* name;
    Lines begin;
    Lines end;
    Lines report;
};

class MarkerReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(MarkerReport, NamesEveryRowWithAMarker) {
    AlignmentGrid grid;
    setColumn(grid, kBeginColumn, GetParam().begin);
    setColumn(grid, kEndColumn, GetParam().end);
    EXPECT_EQ(markerReport(grid), GetParam().report);
}

// Row is 1-based like the grid's rows; at() throws for a row past the list, so a case cannot
// silently miss its row.
Lines withAt(Lines base, std::size_t row, const std::string& text) {
    base.at(row - 1) = text;
    return base;
}

// Each marker row gives one line: OK when both columns hold the same marker there, and Error
// otherwise, an empty cell included. Pen-up lines come before end lines, so with -3,-3 on row 1
// and -1,-1 on row 2, Data No.2 is reported first. Markers are matched as exact text, so entries
// with spaces count as plain entries.
const ReportCase kReportCases[] = {
    {"both_agree", withAt(withAt(numbered(9), 5, "-1,-1"), 9, "-3,-3"),
     withAt(withAt(numbered(9), 5, "-1,-1"), 9, "-3,-3"), {"Data No.5= OK", "End Data No.9= OK"}},
    {"pen_up_on_different_rows", withAt(numbered(8), 5, "-1,-1"), withAt(numbered(8), 6, "-1,-1"),
     {"Data No.5= Error", "Data No.6= Error"}},
    {"different_markers_on_one_row", withAt(numbered(4), 4, "-1,-1"),
     withAt(numbered(4), 4, "-3,-3"), {"Data No.4= Error", "End Data No.4= Error"}},
    {"ends_on_different_rows", withAt(numbered(10), 10, "-3,-3"),
     withAt(numbered(12), 12, "-3,-3"), {"End Data No.10= Error", "End Data No.12= Error"}},
    {"no_markers", numbered(20), numbered(3), {}},
    {"spaces_make_no_marker", {"-1, -1", "-1,-1 ", " -3,-3"}, {"-1, -1", "-1,-1 ", " -3,-3"}, {}},
    {"only_end_column", {}, {"1,1", "-1,-1", "-3,-3"}, {"Data No.2= Error", "End Data No.3= Error"}},
    {"all_pen_ups_before_all_ends", {"-3,-3", "-1,-1"}, {"-3,-3", "-1,-1"},
     {"Data No.2= OK", "End Data No.1= OK"}},
    {"row_200_counts", withAt(numbered(200), 200, "-3,-3"), withAt(numbered(200), 200, "-3,-3"),
     {"End Data No.200= OK"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, MarkerReport, ::testing::ValuesIn(kReportCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Row 0 and the hidden row lie outside the rows the report looks at, so markers there report
// nothing.
TEST(MarkerReportRows, HeadingAndHiddenRowAreNeverLookedAt) {
    AlignmentGrid grid;
    grid.setCell(kBeginColumn, 0, "-1,-1");
    grid.setCell(kEndColumn, 0, "-3,-3");
    grid.setCell(kBeginColumn, kOverflowRow, "-1,-1");
    EXPECT_TRUE(markerReport(grid).empty());
}

TEST(Grid, CellsOutsideTheGridReadEmptyAndTakeNothing) {
    AlignmentGrid grid;
    // Columns 0 and 3, row -1 and row kRowCount are off the grid: writes there are dropped and
    // reads give empty text, while the hidden row does take a value.
    for (auto [c, r] : {std::pair{0, 1}, {3, 1}, {1, -1}, {1, kRowCount}}) {
        grid.setCell(c, r, "x");
        EXPECT_EQ(grid.cell(c, r), "");
    }
    grid.setCell(2, kOverflowRow, "y");
    EXPECT_EQ(grid.cell(2, kOverflowRow), "y");
}

// Column 1 holds 1,1 ... 200,200 in each edit case; column 2 the same and
// never moves.
struct EditCase {
    const char* name;
    bool penUp;
    // The row the edit acts on; changed is compared from row `from`, last is row kLastRow
    // afterwards, and hidden is the hidden row afterwards.
    int row;
    int from;      // first row compared
    Lines changed; // rows from..from+size-1 afterwards
    std::string last;
    std::string hidden;
};

class Edits : public ::testing::TestWithParam<EditCase> {};

TEST_P(Edits, ActOnOneColumn) {
    const EditCase& e = GetParam();
    AlignmentGrid grid;
    setColumn(grid, 1, numbered(200));
    setColumn(grid, 2, numbered(200));
    if (e.penUp)
        insertPenUp(grid, 1, e.row);
    else
        copyEntry(grid, 1, e.row);
    EXPECT_EQ(rows(grid, 1, e.from, e.from + static_cast<int>(e.changed.size()) - 1), e.changed);
    EXPECT_EQ(grid.cell(1, kLastRow), e.last);
    EXPECT_EQ(grid.cell(1, kOverflowRow), e.hidden);
    // 200 entries and an empty hidden row, compared with rows 1 to kOverflowRow: the hidden row
    // directly follows the 200th, and column 2 must not move.
    Lines other = numbered(200);
    other.push_back("");
    EXPECT_EQ(rows(grid, 2, 1, kOverflowRow), other);
}

// copy_row_1 repeats row 1 and pushes the rest down by one, so row 200 ends up holding 199,199,
// and the old 200,200 is dropped instead of moving into the hidden row. pen_up_row_3 puts -1,-1 at
// row 3 with a repeat of row 2 under it, a shift of two, so row 200 holds 198,198. Rows 1 and 2
// take no pen-up. At row 200 the repeat of 199,199 lands in the hidden row.
const EditCase kEditCases[] = {
    {"copy_row_1", false, 1, 1, {"1,1", "1,1", "2,2", "3,3"}, "199,199", ""},
    {"copy_row_199", false, 199, 198, {"198,198", "199,199", "199,199"}, "199,199", ""},
    {"copy_row_200", false, 200, 199, {"199,199", "200,200"}, "200,200", ""},
    {"copy_past_the_end", false, 201, 199, {"199,199", "200,200"}, "200,200", ""},
    {"pen_up_row_1", true, 1, 1, {"1,1", "2,2", "3,3"}, "200,200", ""},
    {"pen_up_row_2", true, 2, 1, {"1,1", "2,2", "3,3"}, "200,200", ""},
    {"pen_up_row_3", true, 3, 1, {"1,1", "2,2", "-1,-1", "2,2", "3,3", "4,4"}, "198,198", ""},
    {"pen_up_row_199", true, 199, 197, {"197,197", "198,198", "-1,-1", "198,198"}, "198,198", ""},
    {"pen_up_row_200", true, 200, 198, {"198,198", "199,199", "-1,-1"}, "-1,-1", "199,199"},
    // Past the shown rows: the marker goes into the hidden row, the
    // repeated entry nowhere.
    {"pen_up_past_the_end", true, 201, 199, {"199,199", "200,200"}, "200,200", "-1,-1"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Edits, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Edits, CopyBelowTheLastLineMovesOnlyEmptyCells) {
    AlignmentGrid grid;
    setColumn(grid, 1, {"A", "B", "C"});
    // Row 10 is empty, so copying it shifts only empty cells; columnLines skips empty cells and
    // still gives the same three lines.
    copyEntry(grid, 1, 10);
    EXPECT_EQ(columnLines(grid, 1), (Lines{"A", "B", "C"}));
    copyEntry(grid, 1, 1);
    EXPECT_EQ(rows(grid, 1, 1, 5), (Lines{"A", "A", "B", "C", ""}));
}

TEST(Edits, PenUpBelowTheLastLineAddsALoneMarker) {
    AlignmentGrid grid;
    setColumn(grid, 1, {"A", "B", "C"});
    // Row 10 gets the marker and row 11 gets the repeat of row 9, which is empty.
    insertPenUp(grid, 1, 10);
    EXPECT_EQ(rows(grid, 1, 9, 11), (Lines{"", "-1,-1", ""}));
    EXPECT_EQ(columnLines(grid, 1), (Lines{"A", "B", "C", "-1,-1"}));
}

TEST(Edits, SecondPenUpInsertsBeforeTheFirst) {
    AlignmentGrid grid;
    setColumn(grid, 2, {"A", "B", "C", "D"});
    insertPenUp(grid, 2, 3);
    EXPECT_EQ(rows(grid, 2, 1, 7), (Lines{"A", "B", "-1,-1", "B", "C", "D", ""}));
    // Row 3 already holds a marker; the second call again puts a marker at row 3 and a repeat of
    // row 2 at row 4, which pushes the first marker down to row 5.
    insertPenUp(grid, 2, 3);
    EXPECT_EQ(rows(grid, 2, 1, 9),
              (Lines{"A", "B", "-1,-1", "B", "-1,-1", "B", "C", "D", ""}));
}

TEST(Edits, AColumnThatIsNoneChangesNothing) {
    AlignmentGrid grid;
    setColumn(grid, 1, {"A", "B", "C"});
    setColumn(grid, 2, {"A", "B", "C"});
    copyEntry(grid, 0, 1);
    insertPenUp(grid, 3, 3);
    EXPECT_EQ(columnLines(grid, 1), (Lines{"A", "B", "C"}));
    EXPECT_EQ(columnLines(grid, 2), (Lines{"A", "B", "C"}));
}

class Files : public test::TempDirTest {
protected:
    // Full paths as strings, the form the file functions take; scratch is passed to fillGrid and
    // saveColumn, and after a fill it holds the last file read.
    std::string path(const std::string& name) const { return (dir / name).string(); }
    LineList scratch;
};

TEST_F(Files, FillingPutsLinesAsReadAndNamesInRowZero) {
    // A bare LF also ends a line, an empty line becomes an empty cell, spaces stay, and a last
    // line with no line end is kept.
    test::writeFile(dir / "a.dat", "1,1\r\n -1,-1 \n\r\n3,3");
    test::writeFile(dir / "b.dat", crlf({"9,9"}));
    AlignmentGrid grid;
    // Earlier contents, the hidden row included, must be cleared by the fill.
    grid.setCell(1, kOverflowRow, "left over");
    grid.setCell(2, 150, "left over");
    fillGrid(grid, path("a.dat"), path("b.dat"), scratch);
    EXPECT_EQ(grid.cell(1, 0), path("a.dat"));
    EXPECT_EQ(grid.cell(2, 0), path("b.dat"));
    EXPECT_EQ(rows(grid, 1, 1, 5), (Lines{"1,1", " -1,-1 ", "", "3,3", ""}));
    EXPECT_EQ(rows(grid, 2, 1, 2), (Lines{"9,9", ""}));
    EXPECT_EQ(grid.cell(2, 150), "");
    EXPECT_EQ(grid.cell(1, kOverflowRow), "");
    EXPECT_EQ(scratch.text(), crlf({"9,9"})) << "scratch holds the last file read";
}

TEST_F(Files, AMissingFileLeavesItsColumnEmpty) {
    test::writeFile(dir / "b.dat", crlf({"1,1", "-3,-3"}));
    // A missing begin file still lets the end file be checked: its -3,-3 on row 2 has no partner.
    EXPECT_EQ(checkFiles(path("none.dat"), path("b.dat")), (Lines{"End Data No.2= Error"}));
    EXPECT_TRUE(checkFiles(path("none.dat"), "").empty());
    AlignmentGrid grid;
    fillGrid(grid, path("none.dat"), "", scratch);
    EXPECT_EQ(grid.cell(1, 0), path("none.dat"));
    EXPECT_TRUE(columnLines(grid, 1).empty());
    EXPECT_TRUE(columnLines(grid, 2).empty());
}

TEST_F(Files, ADirectoryIsNoFile) {
    std::filesystem::create_directory(dir / "d.dat");
    AlignmentGrid grid;
    fillGrid(grid, path("d.dat"), path("d.dat"), scratch);
    EXPECT_TRUE(columnLines(grid, 1).empty());
}

TEST_F(Files, AFileOfMoreThanTwoHundredLinesIsRefusedWhole) {
    test::writeFile(dir / "a.dat", fileText(numbered(5)));
    test::writeFile(dir / "b.dat", fileText(numbered(201)));
    AlignmentGrid grid;
    // b.dat has 201 lines: the begin column, filled first, keeps its five lines and the end column
    // stays empty; exactly 200 lines are accepted below.
    EXPECT_THROW(fillGrid(grid, path("a.dat"), path("b.dat"), scratch), FileError);
    EXPECT_EQ(columnLines(grid, 1), numbered(5)) << "the begin column was filled first";
    EXPECT_TRUE(columnLines(grid, 2).empty());
    EXPECT_THROW(checkFiles(path("b.dat"), path("a.dat")), FileError);
    test::writeFile(dir / "c.dat", fileText(numbered(200)));
    EXPECT_TRUE(checkFiles(path("c.dat"), path("c.dat")).empty());
}

TEST_F(Files, SavingWritesNonEmptyCellsInRowOrderHiddenRowIncluded) {
    AlignmentGrid grid;
    grid.setCell(1, 0, path("out.dat"));
    grid.setCell(1, 1, "1,1");
    grid.setCell(1, 3, "-1,-1");
    grid.setCell(1, kOverflowRow, "7,7");
    grid.setCell(2, 0, path("other.dat"));
    // Cells go out in row order with empty ones skipped, each followed by CR LF, to the name in
    // row 0.
    saveColumn(grid, 1, scratch);
    EXPECT_EQ(test::readFile(dir / "out.dat"), crlf({"1,1", "-1,-1", "7,7"}));
    EXPECT_FALSE(std::filesystem::exists(dir / "other.dat"));
    // Column 2 holds only its name, so its file is created empty.
    saveColumn(grid, 2, scratch);
    EXPECT_EQ(test::readFile(dir / "other.dat"), "");
}

TEST_F(Files, SavingRightAfterFillingGivesTheFileBackLessEmptyLines) {
    const std::string bytes = "1,1\r\n\r\n2,2\n-3,-3\r\n";
    test::writeFile(dir / "a.dat", bytes);
    AlignmentGrid grid;
    fillGrid(grid, path("a.dat"), path("a.dat"), scratch);
    saveColumn(grid, 1, scratch);
    // The empty line is dropped and the LF-only line end becomes CR LF.
    EXPECT_EQ(test::readFile(dir / "a.dat"), crlf({"1,1", "2,2", "-3,-3"}));
}

TEST_F(Files, SavingToNoNameFails) {
    AlignmentGrid grid;
    grid.setCell(1, 1, "1,1");
    // Row 0 of column 1 is empty, so there is no name to write to.
    EXPECT_THROW(saveColumn(grid, 1, scratch), FileError);
}

} // namespace
} // namespace vellumo::matching
