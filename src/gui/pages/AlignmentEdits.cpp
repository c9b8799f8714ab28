// Repairs on the alignment grid and saving both columns. The edits act on
// the cell the panels name, not on the grid's own current cell.
#include "pages/AlignmentGrid.h"
#include "form/Unit1.h"
#include "outline/Entry.h"
#include "outline/LineList.h"
#include "widgets/Controls.h"
#include "widgets/Memo.h"
#include "widgets/StringGrid.h"

using namespace vellumo;
using namespace vellumo::alignment;

// Repeats the selected entry; what stood on the last row is lost.
void TForm1::Button17Click(QObject*) {
    const int c = integer(Panel4->Caption());
    const int n = integer(Panel5->Caption());
    for (int r = kLastRow; r > n; --r)
        SG1->setCells(c, r, SG1->Cells(c, r - 1));
    Button22Click(this);
}

// A, B becomes A, "-1,-1", A, B: the pen lifts and sets down where it was,
// so the outline still joins A to B. On the last row the repeated A goes
// into the hidden row.
void TForm1::Button18Click(QObject*) {
    const int c = integer(Panel4->Caption());
    const int n = integer(Panel5->Caption());
    if (n > 2) {
        Button17Click(this);
        Button17Click(this);
        SG1->setCells(c, n, cellText(kPenUpMarker));
        SG1->setCells(c, n + 1, SG1->Cells(c, n - 1));
    }
    Button22Click(this);
}

void TForm1::Button19Click(QObject*) {
    SaveGridColumn(1);
    SaveGridColumn(2);
}

// To the name the column received when it was filled; empty cells leave no
// empty line. The file is replaced only once written whole.
void TForm1::SaveGridColumn(int col) {
    LineList& lines = Memo1->Lines();
    lines.clear();
    for (int r = 1; r <= kOverflowRow; ++r) {
        const QString cell = SG1->Cells(col, r);
        if (!cell.isEmpty()) lines.append(lineText(cell));
    }
    lines.saveToFile(fileName(SG1->Cells(col, 0)));
}
