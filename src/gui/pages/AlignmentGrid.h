#pragma once
// What the check and the repairs share about the alignment grid: which rows
// hold entries, and how a line of a file stands in a cell.
#include <QString>
#include <string>
#include <string_view>

#include "outline/IntText.h"
#include "outline/PointTables.h"
#include "widgets/Names.h"

namespace vellumo::alignment {

// Row n shows entry n of a file, as many as an outline can have.
inline constexpr int kLastRow = kTableSize;
// The hidden row below: only "-1,-1" on the last row writes it.
inline constexpr int kOverflowRow = kLastRow + 1;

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

} // namespace vellumo::alignment
