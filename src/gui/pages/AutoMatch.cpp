// "Auto match" and "Match view" on the alignment page: the two columns are
// matched as outlines, as "Save" would write them.
#include <QStringList>

#include "form/Unit1.h"
#include "matching/Match.h"
#include "matchview/MatchView.h"
#include "pages/AlignmentGrid.h"
#include "widgets/Dialogs.h"

using namespace vellumo;
using namespace vellumo::alignment;

// Rewrites both columns matched and rebuilds the marker report; the files
// are written only by "Save". A pair that cannot be matched is left alone.
void TForm1::AutoMatchButtonClick(QObject*) {
    matching::AlignmentGrid grid = gridOf(*SG1);
    const matching::Outline begin = matching::columnOutline(grid, matching::kBeginColumn);
    const matching::Outline end = matching::columnOutline(grid, matching::kEndColumn);
    const matching::MatchResult r = matching::matchColumns(grid);
    if (r.matched) {
        showGrid(grid, *SG1);
        Button22Click(this);
    }
    if (MatchView1 && MatchView1->isVisible()) MatchView1->showPair(begin, end);
    QStringList report;
    for (const std::string& line : r.report()) report << QString::fromStdString(line);
    ShowMessage(report.join(QLatin1Char('\n')));
}

// Opens the match view over the two columns as they stand.
void TForm1::MatchViewButtonClick(QObject*) {
    const matching::AlignmentGrid grid = gridOf(*SG1);
    const matching::Outline begin = matching::columnOutline(grid, matching::kBeginColumn);
    const matching::Outline end = matching::columnOutline(grid, matching::kEndColumn);
    if (!MatchView1) MatchView1 = new MatchView(this);
    MatchView1->showPair(begin, end);
    MatchView1->show();
    MatchView1->raise();
}
