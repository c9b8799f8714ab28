// "Auto match" and "Match view" on the alignment page: the two columns are
// matched as outlines, as "Save" would write them.
#include <QStringList>

#include "form/Unit1.h"
#include "matching/Match.h"
#include "matchview/MatchView.h"
#include "pages/AlignmentGrid.h"
#include "widgets/Dialogs.h"
#include "widgets/StringGrid.h"

using namespace vellumo;
using namespace vellumo::alignment;

namespace {

// The column's lines as "Save" takes them: rows 1 to the hidden row, empty
// cells skipped.
Outline columnOutline(const StringGrid& grid, int col) {
    std::vector<std::string> lines;
    for (int r = 1; r <= kOverflowRow; ++r) {
        const QString cell = grid.Cells(col, r);
        if (!cell.isEmpty()) lines.push_back(lineText(cell));
    }
    return outlineFromLines(lines);
}

void setColumn(StringGrid& grid, int col, const Outline& outline) {
    const std::vector<std::string> lines = outlineLines(outline);
    for (int r = 1; r <= kOverflowRow; ++r) {
        const auto i = static_cast<std::size_t>(r - 1);
        grid.setCells(col, r, i < lines.size() ? cellText(lines[i]) : QString());
    }
}

} // namespace

// Rewrites both columns matched and rebuilds the marker report; the files
// are written only by "Save". A pair that cannot be matched is left alone.
void TForm1::AutoMatchButtonClick(QObject*) {
    const Outline begin = columnOutline(*SG1, 1);
    const Outline end = columnOutline(*SG1, 2);
    const MatchResult r = matchOutlines(begin, end);
    if (r.matched) {
        setColumn(*SG1, 1, r.begin);
        setColumn(*SG1, 2, r.end);
        Button22Click(this);
    }
    if (MatchView1 && MatchView1->isVisible()) MatchView1->showPair(begin, end);
    QStringList report;
    for (const std::string& line : r.report()) report << QString::fromStdString(line);
    ShowMessage(report.join(QLatin1Char('\n')));
}

void TForm1::MatchViewButtonClick(QObject*) {
    const Outline begin = columnOutline(*SG1, 1);
    const Outline end = columnOutline(*SG1, 2);
    if (!MatchView1) MatchView1 = new MatchView(this);
    MatchView1->showPair(begin, end);
    MatchView1->show();
    MatchView1->raise();
}
