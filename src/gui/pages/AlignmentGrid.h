#pragma once
// The alignment grid `SG1` shows a matching::AlignmentGrid: the page
// handlers take the data from the control, let the core work on it and show
// the result.
#include <QString>
#include <string>
#include <string_view>

#include "matching/AlignmentGrid.h"
#include "outline/IntText.h"
#include "widgets/StringGrid.h"

namespace vellumo::alignment {

using matching::kLastRow;
using matching::kOverflowRow;

// A cell holds a line one character per byte, so that "Save" writes back
// exactly the bytes that were read; outline text is ASCII either way.
inline QString cellText(std::string_view line) {
    return QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
}
inline std::string lineText(const QString& cell) {
    return cell.toLatin1().toStdString();
}

inline QString decimal(int value) {
    return QString::fromStdString(IntToStr(value));
}
inline int integer(const QString& text) {
    return StrToInt(text.toStdString());
}

// Row 0 holds a file name, kept as the name box gives it to the file
// functions; the other rows hold lines of a file.
inline QString rowText(int row, const std::string& text) {
    return row == 0 ? QString::fromStdString(text) : cellText(text);
}
inline std::string rowBytes(int row, const QString& text) {
    return row == 0 ? text.toStdString() : lineText(text);
}

// Columns 1 and 2, rows 0 to 201, of the control.
inline matching::AlignmentGrid gridOf(const StringGrid& view) {
    matching::AlignmentGrid grid;
    for (int c = matching::kBeginColumn; c <= matching::kEndColumn; ++c)
        for (int r = 0; r < matching::kRowCount; ++r)
            grid.setCell(c, r, rowBytes(r, view.Cells(c, r)));
    return grid;
}

// Only the cells that differ are set, so an edit of one column redraws that.
inline void showGrid(const matching::AlignmentGrid& grid, StringGrid& view) {
    for (int c = matching::kBeginColumn; c <= matching::kEndColumn; ++c)
        for (int r = 0; r < matching::kRowCount; ++r) {
            const QString text = rowText(r, grid.cell(c, r));
            if (view.Cells(c, r) != text) view.setCells(c, r, text);
        }
}

// Shows the grid when the scope ends, also when a file error ends the
// command: what was filled by then stays shown.
class ShowGridOnExit {
public:
    ShowGridOnExit(const matching::AlignmentGrid& grid, StringGrid& view)
        : grid_(grid), view_(view) {}
    ~ShowGridOnExit() { showGrid(grid_, view_); }
    ShowGridOnExit(const ShowGridOnExit&) = delete;
    ShowGridOnExit& operator=(const ShowGridOnExit&) = delete;

private:
    const matching::AlignmentGrid& grid_;
    StringGrid& view_;
};

} // namespace vellumo::alignment
