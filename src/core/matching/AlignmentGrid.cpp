/*
 * Holds two outline files side by side in a grid of text cells, reports where their pen-up and end
 * markers line up, edits a column's rows and writes the columns back. Filling goes startFill, then
 * fillColumn for each column. Both read the file names from row 0. One LineList serves as scratch
 * for loading and saving, so its contents change with each fill or save. Edits only shift text
 * between rows, and saving drops empty cells.
 */
#include "matching/AlignmentGrid.h"

#include <string_view>

#include "outline/Entry.h"
#include "outline/FileIo.h"
#include "outline/IntText.h"
#include "outline/LineList.h"

namespace vellumo::matching {

namespace {

// cell() returns this for any column or row outside the grid, so it can hand back a reference that
// outlives the call.
const std::string kEmpty;

// Callers check the range first, so the value is never negative here.
std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

// One line for every row where either column holds the marker: OK when both
// do. Texts are compared whole, so " -1,-1" is no marker.
void reportMarker(const AlignmentGrid& grid, std::string_view marker, std::string_view prefix,
                  std::vector<std::string>& report) {
    for (int n = 1; n <= kLastRow; ++n) {
        const std::string& b = grid.cell(kBeginColumn, n);
        const std::string& e = grid.cell(kEndColumn, n);
        const bool beginHas = b == marker;
        // A row where both columns hold the marker counts only under beginHas. It gives one "= OK"
        // line, not an OK and an Error.
        const bool endHas = e == marker && b != e;
        if (!beginHas && !endHas) continue;
        std::string label(prefix);
        label += "Data No.";
        label += IntToStr(n);
        if (beginHas) report.push_back(label + (e == b ? "= OK" : "= Error"));
        if (endHas) report.push_back(label + "= Error");
    }
}

} // namespace

const std::string& AlignmentGrid::cell(int col, int row) const {
    if (!validColumn(col) || !validRow(row)) return kEmpty;
    // Columns are numbered 1 and 2, stored at array index 0 and 1.
    return cells_[at(col - 1)][at(row)];
}

void AlignmentGrid::setCell(int col, int row, std::string text) {
    if (!validColumn(col) || !validRow(row)) return;
    cells_[at(col - 1)][at(row)] = std::move(text);
}

void startFill(AlignmentGrid& grid, const std::string& beginName, const std::string& endName) {
    for (int r = 1; r <= kOverflowRow; ++r) {
        grid.setCell(kBeginColumn, r, {});
        grid.setCell(kEndColumn, r, {});
    }
    grid.setCell(kBeginColumn, 0, beginName);
    grid.setCell(kEndColumn, 0, endName);
}

void fillColumn(AlignmentGrid& grid, int col, LineList& scratch) {
    const std::filesystem::path name = grid.cell(col, 0);
    if (!FileExists(name)) return;
    scratch.loadFromFile(name);
    // This check runs before the loop, so a refused file leaves this column as startFill emptied
    // it.
    checkEntryLimit(scratch.count(), name.string());
    for (int k = 1; k <= scratch.count(); ++k)
        grid.setCell(col, k, scratch.line(k - 1));
}

void fillGrid(AlignmentGrid& grid, const std::string& beginName, const std::string& endName,
              LineList& scratch) {
    startFill(grid, beginName, endName);
    fillColumn(grid, kBeginColumn, scratch);
    fillColumn(grid, kEndColumn, scratch);
}

std::vector<std::string> markerReport(const AlignmentGrid& grid) {
    std::vector<std::string> report;
    reportMarker(grid, kPenUpMarker, "", report);
    reportMarker(grid, kEndMarker, "End ", report);
    return report;
}

std::vector<std::string> checkFiles(const std::filesystem::path& beginFile,
                                    const std::filesystem::path& endFile) {
    AlignmentGrid grid;
    LineList scratch;
    fillGrid(grid, beginFile.string(), endFile.string(), scratch);
    return markerReport(grid);
}

void copyEntry(AlignmentGrid& grid, int col, int n) {
    if (!AlignmentGrid::validColumn(col)) return;
    // The loop runs bottom-up so each row is read before it is overwritten. With n = 5, row 200
    // takes 199, down to row 6 taking row 5, and row 5 keeps its text.
    for (int r = kLastRow; r > n; --r)
        grid.setCell(col, r, grid.cell(col, r - 1));
}

// A, B becomes A, "-1,-1", A, B: the pen lifts and sets down where it was,
// so the outline still joins A to B.
void insertPenUp(AlignmentGrid& grid, int col, int n) {
    if (!AlignmentGrid::validColumn(col) || n <= 2) return;
    // With A on row n - 1 and B on row n, two copies leave B on rows n to n + 2. The two setCell
    // calls then make rows n - 1 to n + 2 read A, "-1,-1", A, B.
    copyEntry(grid, col, n);
    copyEntry(grid, col, n);
    grid.setCell(col, n, std::string(kPenUpMarker));
    grid.setCell(col, n + 1, grid.cell(col, n - 1));
}

std::vector<std::string> columnLines(const AlignmentGrid& grid, int col) {
    std::vector<std::string> lines;
    for (int r = 1; r <= kOverflowRow; ++r) {
        const std::string& text = grid.cell(col, r);
        // Empty cells are skipped, so gaps left between rows close up when the column is saved.
        if (!text.empty()) lines.push_back(text);
    }
    return lines;
}

namespace {

// The column's lines into scratch, shown once, not once a line.
void fillScratch(const AlignmentGrid& grid, int col, LineList& scratch) {
    LineList::Batch once(scratch);
    scratch.clear();
    for (const std::string& line : columnLines(grid, col))
        scratch.append(line);
}

} // namespace

void saveColumn(const AlignmentGrid& grid, int col, LineList& scratch) {
    fillScratch(grid, col, scratch);
    scratch.saveToFile(grid.cell(col, 0));
}

void saveColumns(const AlignmentGrid& grid, LineList& scratch) {
    const std::string& beginFile = grid.cell(kBeginColumn, 0);
    const std::string& endFile = grid.cell(kEndColumn, 0);
    Commit commit({}, {beginFile, endFile});
    for (int col : {kBeginColumn, kEndColumn}) {
        fillScratch(grid, col, scratch);
        // Each column is staged before the next fillScratch call replaces the scratch lines.
        // Nothing is written until commit().
        commit.stage(grid.cell(col, 0), scratch.text());
    }
    commit.commit();
}

} // namespace vellumo::matching
