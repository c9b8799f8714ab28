// One-pixel moves, closing the outline and rotating its starting point.
#include <QPushButton>

#include "form/Unit1.h"
#include "outline/Entry.h"
#include "outline/Int32.h"
#include "outline/LineList.h"
#include "outline/PointTables.h"
#include "widgets/Dialogs.h"
#include "widgets/Memo.h"

using namespace vellumo;

namespace {

// The editor canvas is 160 x 120 whatever the frame size is set to.
constexpr std::int32_t kLastX = 159;
constexpr std::int32_t kLastY = 119;

// The end marker's -3 ends a walk over either table, x or y.
constexpr std::int32_t kEndValue = kEndX;

// The scan takes in the first entry holding -3 and stops after it.
bool tableHas(const Table& t, std::int32_t v) {
    for (const std::int32_t value : t) {
        if (value == v) return true;
        if (value == kEndValue) return false;
    }
    return false;
}

// Markers and any other negative value stay where they are.
void shiftTable(Table& t, std::int32_t s) {
    for (std::int32_t& value : t) {
        if (value == kEndValue) return;
        if (value >= 0) value = wrapSub(value, s);
    }
}

int indexOfLine(const LineList& lines, const QString& text, int from) {
    const std::string wanted = text.toStdString();
    for (int i = from; i < lines.count(); ++i)
        if (lines.line(i) == wanted) return i;
    return -1;
}

} // namespace

void TForm1::TransferPoints(std::int32_t Direction) {
    PointTables& t = pointTables();
    if (Direction == 0)
        linesToTables(Memo2->Lines(), t.BeginX, t.BeginY);
    else
        tablesToLines(t.BeginX, t.BeginY, Memo2->Lines());
}

bool TForm1::HasX(std::int32_t v) {
    TransferPoints(0);
    return tableHas(pointTables().BeginX, v);
}

bool TForm1::HasY(std::int32_t v) {
    TransferPoints(0);
    return tableHas(pointTables().BeginY, v);
}

// s = 1 moves left, -1 right. Refused, silently, when a point lies on the
// edge it would move towards.
void TForm1::ShiftX(std::int32_t s) {
    if (HasX(s == -1 ? kLastX : 0)) return;
    shiftTable(pointTables().BeginX, s);
    TransferPoints(1);
    Button15Click(this);
}

// s = 1 moves up, -1 down.
void TForm1::ShiftY(std::int32_t s) {
    if (HasY(s == -1 ? kLastY : 0)) return;
    shiftTable(pointTables().BeginY, s);
    TransferPoints(1);
    Button15Click(this);
}

// Whole texts are compared: a pen-up marker typed with a blank does not count.
bool TForm1::IsUndivided() {
    return indexOfLine(Memo2->Lines(), Button11->text(), 0) < 0;
}

void TForm1::Button25Click(QObject*) {
    ShiftY(1);
}
void TForm1::Button26Click(QObject*) {
    ShiftY(-1);
}
void TForm1::Button27Click(QObject*) {
    ShiftX(1);
}
void TForm1::Button28Click(QObject*) {
    ShiftX(-1);
}

// Closes the outline: its first line again as the last, after an end marker
// too.
void TForm1::Button30Click(QObject*) {
    LineList& lines = Memo2->Lines();
    if (lines.count() >= 2) lines.append(lines.line(0));
    Button15Click(this);
}

// Moves the starting point one entry along: the lines before the end marker
// move up by one and the old second line is repeated before the marker, so a
// closed outline stays closed. No redraw: a closed outline looks the same.
void TForm1::Button31Click(QObject*) {
    LineList& lines = Memo2->Lines();
    const QString end = Button12->text();
    if (indexOfLine(lines, end, 0) < 0) Button12Click(this);
    if (!IsUndivided()) {
        ShowMessage(QStringLiteral("Unable with Devided Lines."));
        return;
    }
    // With the end marker only at line 0 there is nothing before it to rotate.
    const int m = indexOfLine(lines, end, 1);
    if (m < 0) return;
    for (int j = 0; j < m; ++j)
        lines.replace(j, lines.line(j + 1));
    lines.replace(m - 1, lines.line(0));
}
