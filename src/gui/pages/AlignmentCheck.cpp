// The alignment grid: filling it from the two files and the marker check.
#include <QLineEdit>

#include "pages/AlignmentGrid.h"
#include "form/Unit1.h"
#include "outline/Entry.h"
#include "outline/FileIo.h"
#include "outline/LineList.h"
#include "widgets/Controls.h"
#include "widgets/Memo.h"
#include "widgets/StringGrid.h"

using namespace vellumo;
using namespace vellumo::alignment;

namespace {

// Reads the file named in the column's heading into scratch and puts its
// line k on row k. A name that is no file leaves the column empty. A file of
// more lines than the rows is refused whole: shown cut, a later "Save" would
// write the cut copy over it.
void fillColumn(StringGrid& grid, int col, LineList& scratch) {
    const QString name = grid.Cells(col, 0);
    if (!FileExists(fileName(name))) return;
    scratch.loadFromFile(fileName(name));
    checkEntryLimit(scratch.count(), fileName(name).string());
    for (int k = 1; k <= scratch.count(); ++k)
        grid.setCells(col, k, cellText(scratch.line(k - 1)));
}

// One line for every row where either column holds the marker: OK when both
// do. Texts are compared whole, so " -1,-1" is no marker.
void reportMarker(const StringGrid& grid, std::string_view marker, const std::string& prefix,
                  LineList& report) {
    const QString m = cellText(marker);
    for (int n = 1; n <= kLastRow; ++n) {
        const QString b = grid.Cells(1, n);
        const QString e = grid.Cells(2, n);
        const std::string label = prefix + "Data No." + IntToStr(n);
        if (b == m) report.append(label + (e == b ? "= OK" : "= Error"));
        if (e == m && b != e) report.append(label + "= Error");
    }
}

} // namespace

void TForm1::Button16Click(QObject*) {
    for (int r = 1; r <= kLastRow; ++r) {
        SG1->setCells(0, r, decimal(r));
        SG1->setCells(1, r, QString());
        SG1->setCells(2, r, QString());
    }
    // The hidden row too: what "-1,-1" pushed there for the files shown
    // before must not be saved into these.
    SG1->setCells(1, kOverflowRow, QString());
    SG1->setCells(2, kOverflowRow, QString());
    SG1->setCells(1, 0, Edit1->text());
    SG1->setCells(2, 0, Edit2->text());
    fillColumn(*SG1, 1, Memo1->Lines());
    fillColumn(*SG1, 2, Memo1->Lines());
    Panel4->setCaption(QStringLiteral("1"));
    Panel5->setCaption(QStringLiteral("1"));
    Memo3->Lines().clear();
    Button22Click(this);
    Notebook1->setActivePage(QStringLiteral("awase"));
}

void TForm1::Button22Click(QObject*) {
    LineList report;
    reportMarker(*SG1, kPenUpMarker, "", report);
    reportMarker(*SG1, kEndMarker, "End ", report);
    // Shown in one go rather than redrawn line by line.
    Memo3->Lines().clear();
    Memo3->Lines().load(report.text());
}

void TForm1::SG1SelectCell(QObject*, int ACol, int ARow, bool& CanSelect) {
    Panel4->setCaption(decimal(ACol));
    Panel5->setCaption(decimal(ARow));
    CanSelect = true;
}

void TForm1::SG1MouseMove(QObject*, Qt::KeyboardModifiers, int X, int Y) {
    MouseX = X;
    MouseY = Y;
}
