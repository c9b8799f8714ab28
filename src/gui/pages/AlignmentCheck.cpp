// The alignment grid: filling it from the two files and the marker check.
#include <QLineEdit>

#include "pages/AlignmentGrid.h"
#include "form/Unit1.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/Memo.h"
#include "widgets/Names.h"

using namespace vellumo;
using namespace vellumo::alignment;

// "Check"
void TForm1::Button16Click(QObject*) {
    for (int r = 1; r <= kLastRow; ++r)
        SG1->setCells(0, r, decimal(r));
    TellOldCopies({fileName(Edit1->text()), fileName(Edit2->text())});
    matching::AlignmentGrid grid;
    {
        ShowGridOnExit show(grid, *SG1);
        matching::fillGrid(grid, Edit1->text().toStdString(), Edit2->text().toStdString(),
                           Memo1->Lines());
    }
    Panel4->setCaption(QStringLiteral("1"));
    Panel5->setCaption(QStringLiteral("1"));
    Memo3->Lines().clear();
    Button22Click(this);
    Notebook1->setActivePage(kAwasePage);
}

// "Check"
void TForm1::Button22Click(QObject*) {
    std::string text;
    for (const std::string& line : matching::markerReport(gridOf(*SG1)))
        text += line + "\r\n";
    // Shown in one go rather than redrawn line by line.
    Memo3->Lines().clear();
    Memo3->Lines().load(text);
}

// The cell clicked becomes the one "copy" and "-1,-1" act on.
void TForm1::SG1SelectCell(QObject*, int ACol, int ARow, bool& CanSelect) {
    Panel4->setCaption(decimal(ACol));
    Panel5->setCaption(decimal(ARow));
    CanSelect = true;
}

// Keeps the pointer's place over the grid.
void TForm1::SG1MouseMove(QObject*, Qt::KeyboardModifiers, int X, int Y) {
    MouseX = X;
    MouseY = Y;
}
