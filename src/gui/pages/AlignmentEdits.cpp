// Repairs on the alignment grid and saving both columns. The edits act on
// the cell the panels name, not on the grid's own current cell.
#include "pages/AlignmentGrid.h"
#include "form/Unit1.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/Memo.h"

using namespace vellumo;
using namespace vellumo::alignment;

// "copy"
void TForm1::Button17Click(QObject*) {
    matching::AlignmentGrid grid = gridOf(*SG1);
    matching::copyEntry(grid, integer(Panel4->Caption()), integer(Panel5->Caption()));
    showGrid(grid, *SG1);
    Button22Click(this);
}

// "-1,-1"
void TForm1::Button18Click(QObject*) {
    matching::AlignmentGrid grid = gridOf(*SG1);
    matching::insertPenUp(grid, integer(Panel4->Caption()), integer(Panel5->Caption()));
    showGrid(grid, *SG1);
    Button22Click(this);
}

// "Save": both columns in one commit, both files replaced or neither.
void TForm1::Button19Click(QObject*) {
    const matching::AlignmentGrid grid = gridOf(*SG1);
    TellOldCopies({grid.cell(matching::kBeginColumn, 0), grid.cell(matching::kEndColumn, 0)});
    matching::saveColumns(grid, Memo1->Lines());
}
