#pragma once
// The alignment grid as data: the begin outline (column 1) and the end
// outline (column 2) side by side, entry n on row n. Row 0 holds the file
// name each column was filled from and is where "Save" writes it; rows 1 to
// 200 hold the entries; the hidden row 201 receives only what a pen-up
// insertion on row 200 pushes below it.
//
// A cell holds a line of the file exactly as read (bytes, no trimming, no
// conversion), so a column saved back gives the same bytes.
//
// Typical use:
//   AlignmentGrid grid;
//   LineList scratch;
//   fillGrid(grid, "cat.dat", "dog.dat", scratch);   // may throw FileError
//   for (const std::string& line : markerReport(grid)) ...
//   insertPenUp(grid, 2, 7);
//   saveColumn(grid, 1, scratch);                    // may throw FileError
// or, for two files at once: checkFiles("cat.dat", "dog.dat").
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "outline/PointTables.h"

namespace vellumo {

class LineList;

namespace matching {

inline constexpr int kBeginColumn = 1;
inline constexpr int kEndColumn = 2;
// Row n shows entry n of a file, as many as an outline can have.
inline constexpr int kLastRow = kTableSize;
// The hidden row below the last one.
inline constexpr int kOverflowRow = kLastRow + 1;
inline constexpr int kRowCount = kOverflowRow + 1;

class AlignmentGrid {
public:
    // Column 1 or 2, row 0 to 201; anything else reads as empty.
    const std::string& cell(int col, int row) const;
    // Outside column 1 or 2 and rows 0 to 201 nothing is stored.
    void setCell(int col, int row, std::string text);

    static bool validColumn(int col) { return col == kBeginColumn || col == kEndColumn; }
    static bool validRow(int row) { return row >= 0 && row < kRowCount; }

private:
    std::array<std::array<std::string, kRowCount>, 2> cells_;
};

// Filling, in steps so that a caller showing the grid can show what stands
// when a later step fails:
// every entry row (1 to 201) of both columns emptied and row 0 set to the
// two names; the hidden row too, so that what a pen-up insertion pushed
// there for earlier files is never saved into these.
void startFill(AlignmentGrid& grid, const std::string& beginName, const std::string& endName);
// The file named in row 0 of the column read whole into scratch, its line k
// put on row k. A name that is no file leaves the column empty, without
// error. A file of more than 200 lines is refused whole (FileError naming
// it) before any row is set: shown cut, a later save would write the cut
// copy over it. An unreadable file throws FileError.
void fillColumn(AlignmentGrid& grid, int col, LineList& scratch);
// startFill, then column 1, then column 2.
void fillGrid(AlignmentGrid& grid, const std::string& beginName, const std::string& endName,
              LineList& scratch);

// The marker report: for every row 1 to 200 where either column holds
// "-1,-1" exactly, "Data No.<n>= OK" when both do, "Data No.<n>= Error"
// when only one does; then the same for "-3,-3" with lines
// "End Data No.<n>= OK" / "End Data No.<n>= Error". Empty when no row holds
// a marker. Rows 0 and 201 are never looked at.
std::vector<std::string> markerReport(const AlignmentGrid& grid);

// Fills a grid from the two files and gives its marker report. Throws
// FileError as fillColumn does.
std::vector<std::string> checkFiles(const std::filesystem::path& beginFile,
                                    const std::filesystem::path& endFile);

// "copy": the entry on row n repeated onto row n + 1, rows n + 1 to 199
// moved one down, the entry on row 200 lost. Row 201 is never touched;
// n = 200 (or beyond) changes nothing. A column other than 1 or 2 changes
// nothing.
void copyEntry(AlignmentGrid& grid, int col, int n);

// "-1,-1": with A on row n - 1, rows n - 1 on read A, "-1,-1", A, then what
// stood on row n and below, two rows further down (past row 200 lost; from
// row 200 the repeated A goes into the hidden row 201). Rows 1 and 2 (and
// anything not above 2) change nothing.
void insertPenUp(AlignmentGrid& grid, int col, int n);

// The column's non-empty cells of rows 1 to 201, in row order.
std::vector<std::string> columnLines(const AlignmentGrid& grid, int col);
// Empties scratch, adds the column's lines and writes scratch to the file
// named in the column's row 0, replacing it (FileError when it cannot).
void saveColumn(const AlignmentGrid& grid, int col, LineList& scratch);
// "Save": both columns, each through scratch as saveColumn writes it, as
// one commit: both files are replaced or neither is, and two columns of
// the same file are refused (FileError naming both), nothing written.
// Scratch holds column 2's lines afterwards.
void saveColumns(const AlignmentGrid& grid, LineList& scratch);

} // namespace matching
} // namespace vellumo
