// One-pixel moves, closing the outline and rotating its starting point.
#include "editing/Transforms.h"
#include "form/Unit1.h"
#include "outline/Messages.h"
#include "outline/PointTables.h"
#include "widgets/Dialogs.h"
#include "widgets/Memo.h"
#include "widgets/Names.h"

using namespace vellumo;

// 0: the editor's lines into BeginX/BeginY; 1: the tables back as lines.
void TForm1::TransferPoints(std::int32_t Direction) {
    PointTables& t = pointTables();
    if (Direction == 0)
        linesToTables(Memo2->Lines(), t.BeginX, t.BeginY);
    else
        tablesToLines(t.BeginX, t.BeginY, Memo2->Lines());
}

// Whether a point of the editor's lines has x = v.
bool TForm1::HasX(std::int32_t v) {
    TransferPoints(0);
    return editing::tableHas(pointTables().BeginX, v);
}

// Whether a point of the editor's lines has y = v.
bool TForm1::HasY(std::int32_t v) {
    TransferPoints(0);
    return editing::tableHas(pointTables().BeginY, v);
}

// s = 1 moves left, -1 right. Refused, silently, when a point lies on the
// edge it would move towards.
void TForm1::ShiftX(std::int32_t s) {
    LineList::Batch once(Memo2->Lines());
    if (HasX(editing::edgeFor(editing::Axis::X, s))) return;
    editing::shiftTable(pointTables().BeginX, s);
    TransferPoints(1);
    Button15Click(this);
}

// s = 1 moves up, -1 down.
void TForm1::ShiftY(std::int32_t s) {
    LineList::Batch once(Memo2->Lines());
    if (HasY(editing::edgeFor(editing::Axis::Y, s))) return;
    editing::shiftTable(pointTables().BeginY, s);
    TransferPoints(1);
    Button15Click(this);
}

// "Up"
void TForm1::Button25Click(QObject*) {
    ShiftY(1);
}
// "Down"
void TForm1::Button26Click(QObject*) {
    ShiftY(-1);
}
// "Left"
void TForm1::Button27Click(QObject*) {
    ShiftX(1);
}
// "Right"
void TForm1::Button28Click(QObject*) {
    ShiftX(-1);
}

// "1st Dat"
void TForm1::Button30Click(QObject*) {
    LineList::Batch once(Memo2->Lines());
    editing::closeOutline(Memo2->Lines());
    Button15Click(this);
}

// "Around". No redraw: a closed outline looks the same.
void TForm1::Button31Click(QObject*) {
    LineList::Batch once(Memo2->Lines());
    if (editing::around(Memo2->Lines()) == editing::AroundResult::Divided) {
        once.flush();
        ShowMessage(qtext(messages::kDividedLines));
    }
}
