// "Auto match" and "Match view" on the alignment page.
#include <QApplication>
#include <algorithm>
#include <QImage>
#include <QLabel>

#include <sstream>

#include "Cli.h"
#include "AlignmentPage.h"
#include "WindowFixture.h"
#include "editing/Shapes.h"
#include "matchview/MatchView.h"
#include "widgets/Controls.h"
#include "widgets/Memo.h"
#include "widgets/StringGrid.h"

using namespace vellumo;

namespace {

QStringList linesOf(const std::vector<editing::Point>& points) {
    QStringList out;
    // Points are written in the same "x,y" form as the lines of a file.
    for (const editing::Point& p : points) out << QString("%1,%2").arg(p.x).arg(p.y);
    return out;
}

// The editor's "Square": 41 points clockwise from the top-left corner.
QStringList square() {
    return linesOf(editing::squarePoints());
}

// The editor's "Circle", drawn the other way round (anticlockwise).
QStringList circleBack() {
    QStringList c = linesOf(editing::circlePoints());
    // Reversing the point list makes the circle run anticlockwise.
    std::reverse(c.begin(), c.end());
    return c;
}

// 41 square points put the pen-up on row 42; three points follow, and the end marker is on row 46.
const QStringList kBegin = square() + QStringList{"-1,-1", "40,60", "80,60", "120,60", "-3,-3"};
// The report before matching puts this marker on row 32 and the end on row 38, so the circle has
// 31 points. Its second stroke runs right to left, with five points against the begin's three.
const QStringList kEnd = circleBack() + QStringList{"-1,-1", "122,64", "100,64", "80,64",
                                                    "60,64", "38,64", "-3,-3"};

// The bounds are inclusive, and the defaults read every row from 1 through the hidden row 201.
QStringList column(const StringGrid* grid, int col, int from = 1, int to = 201) {
    QStringList out;
    for (int r = from; r <= to; ++r) out << grid->Cells(col, r);
    return out;
}

// `part` appears within `whole` in order.
bool inOrderWithin(const QStringList& part, const QStringList& whole) {
    // Greedy matching: each entry of whole moves j on only when it equals the next entry of part.
    // {"a","c"} is found in {"a","b","c"}, and an empty part is always found.
    int j = 0;
    for (const QString& s : whole)
        if (j < part.size() && s == part[j]) ++j;
    return j == part.size();
}

// Clicks a cell the way a user does, scrolling it into view first.
void clickCell(StringGrid* grid, int col, int row) {
    grid->showCell(col, row);
    const QRect r = grid->cellRect(col, row);
    QVERIFY(!r.isEmpty());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->viewport()->mapFrom(grid, r.center()));
}

bool hasColour(const QImage& image, const QColor& colour) {
    // Colours are compared exactly, pixel by pixel, so blended edge pixels do not count.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour) return true;
    return false;
}

MatchView* openView() {
    // Only a visible top-level window named "MatchView" counts; with none, nullptr is returned.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "MatchView" && w->isVisible()) return qobject_cast<MatchView*>(w);
    return nullptr;
}

} // namespace

class AutoMatchTest : public QObject {
    Q_OBJECT
private slots:
    void buttonsStandInFreeSpace();
    void autoMatchRewritesBothColumnsAndTheReport();
    void savingIsLeftToSave();
    void rowsBelowTheMatchAndTheHiddenRowAreEmptied();
    void commandLineWritesTheSameBytes();
    void unmatchablePairChangesNothing_data();
    void unmatchablePairChangesNothing();
    void matchViewShowsBeforeAndAfter();
    void openViewFollowsAutoMatch();
};

void AutoMatchTest::buttonsStandInFreeSpace() {
    WindowFixture f;
    TForm1& w = f.form();
    QWidget* page = w.Notebook1->page(kAwasePage);
    for (QPushButton* added : {w.AutoMatchButton, w.MatchViewButton}) {
        QCOMPARE(added->parentWidget(), page);
        // Each added button lies inside the page's 549 by 414 client area.
        QVERIFY(QRect(0, 0, 549, 414).contains(added->geometry())); // the client area
        // Only widget children are compared, and each must not overlap the added button.
        for (QObject* o : page->children()) {
            auto* other = qobject_cast<QWidget*>(o);
            if (!other || other == added) continue;
            QVERIFY2(!other->geometry().intersects(added->geometry()),
                     qPrintable(added->objectName() + " overlaps " + other->objectName()));
        }
    }
    QCOMPARE(w.AutoMatchButton->text(), QString("Auto match"));
    QCOMPARE(w.MatchViewButton->text(), QString("Match view"));
}

void AutoMatchTest::autoMatchRewritesBothColumnsAndTheReport() {
    WindowFixture f;
    TForm1& w = f.form();
    fill(f, kBegin, kEnd);
    // Before matching, the markers disagree: pen-ups on rows 42 and 32, end markers on rows 46 and
    // 38.
    QCOMPARE(lines(w.Memo3), (QStringList{"Data No.32= Error", "Data No.42= Error",
                                          "End Data No.38= Error", "End Data No.46= Error"}));
    f.click(w.AutoMatchButton);

    // 41 square points, the marker, the line with 2 more points, the end.
    const QStringList b = column(w.SG1, 1);
    const QStringList e = column(w.SG1, 2);
    // indexOf counts from 0, so 41 is row 42 and 47 is row 48, the same in both columns.
    QCOMPARE(b.indexOf("-1,-1"), 41);
    QCOMPARE(e.indexOf("-1,-1"), 41);
    QCOMPARE(b.indexOf("-3,-3"), 47);
    QCOMPARE(e.indexOf("-3,-3"), 47);
    QCOMPARE(b.mid(0, 48).count(QString()), 0);
    // The first 48 rows have no gaps, and all 153 rows after them are empty.
    QCOMPARE(b.mid(48).count(QString()), 201 - 48);
    QCOMPARE(e.mid(48).count(QString()), 201 - 48);
    // The begin lines are all still there and in order, so the match only inserted into the begin
    // column.
    QVERIFY(inOrderWithin(kBegin, b));
    QCOMPARE(b.mid(0, 41), square());
    // The circle now runs clockwise, as the square does, closed on its new start.
    QCOMPARE(e[0], e[40]);
    QVERIFY(e[0] != "130,60");
    // The second stroke now runs left to right, and the begin's three points gained 2 to match its
    // five.
    QCOMPARE(e.mid(42, 5), (QStringList{"38,64", "60,64", "80,64", "100,64", "122,64"}));
    QCOMPARE(lines(w.Memo3), (QStringList{"Data No.42= OK", "End Data No.48= OK"}));

    // The match reports through one message dialog and raises no error.
    QCOMPARE(f.dialogs.messages.size(), 1);
    const QStringList report = f.dialogs.messages.first().split('\n');
    QCOMPARE(report.size(), 4);
    QVERIFY(report[0].startsWith("Travel before: "));
    QVERIFY(report[1].startsWith("Travel after: "));
    QVERIFY2(report[2].startsWith("stroke 1: 10 points inserted into the end; reversed; start "
                                  "moved by "),
             qPrintable(report[2]));
    QCOMPARE(report[3], QString("stroke 2: 2 points inserted into the begin; reversed"));
    QVERIFY(f.dialogs.errors.isEmpty());
    shoot(&w, "awase-after-auto-match");

    // A second press finds nothing more to do.
    f.click(w.AutoMatchButton);
    // A second match leaves both columns as they were and reports each stroke as unchanged.
    QCOMPARE(column(w.SG1, 1), b);
    QCOMPARE(column(w.SG1, 2), e);
    QVERIFY(f.dialogs.messages.last().endsWith("stroke 1: unchanged\nstroke 2: unchanged"));
}

void AutoMatchTest::savingIsLeftToSave() {
    WindowFixture f;
    TForm1& w = f.form();
    fill(f, kBegin, kEnd);
    f.click(w.AutoMatchButton);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY(f.dialogs.messages.first().startsWith("Travel before: "));
    // Auto match changes only the grid: both files still hold the lines they were filled from.
    QCOMPARE(f.readFile("a.dat"), crlfLines(kBegin));
    QCOMPARE(f.readFile("b.dat"), crlfLines(kEnd));
    f.click(w.Button19);
    // Save then writes rows 1 to 48, down to the end marker.
    QCOMPARE(f.readFile("a.dat"), crlfLines(column(w.SG1, 1, 1, 48)));
    QCOMPARE(f.readFile("b.dat"), crlfLines(column(w.SG1, 2, 1, 48)));
}

// The command line is a peer of the window: "Auto match" then "Save" and
// `vellumo-cli match` give the same files.
void AutoMatchTest::commandLineWritesTheSameBytes() {
    WindowFixture f;
    TForm1& w = f.form();
    // c.dat and d.dat start as copies of the pair given to fill.
    f.writeFile("c.dat", crlfLines(kBegin));
    f.writeFile("d.dat", crlfLines(kEnd));
    fill(f, kBegin, kEnd);
    f.click(w.AutoMatchButton);
    f.click(w.Button19);
    std::ostringstream out, err;
    // With --in-place the command rewrites c.dat and d.dat, exits with 0 and writes nothing to its
    // error stream.
    QCOMPARE(cli::run({"match", "c.dat", "d.dat", "--in-place"}, out, err), 0);
    QCOMPARE(QString::fromStdString(err.str()), QString());
    QCOMPARE(f.readFile("c.dat"), f.readFile("a.dat"));
    QCOMPARE(f.readFile("d.dat"), f.readFile("b.dat"));
    // The command's output starts with the same report text the window showed, followed by a line
    // break.
    QVERIFY(QString::fromStdString(out.str()).startsWith(f.dialogs.messages.first() + "\n"));
}

void AutoMatchTest::rowsBelowTheMatchAndTheHiddenRowAreEmptied() {
    WindowFixture f;
    TForm1& w = f.form();
    // 198 points and the end marker on row 199, a pen-up inserted on row
    // 200 pushes the end marker's copy into the hidden row.
    QStringList long_;
    // i % 160 keeps x between 0 and 159, so the 198 points wrap round once.
    for (int i = 0; i < 198; ++i) long_ << QString("%1,5").arg(i % 160);
    fill(f, long_ + QStringList{"-3,-3", "7,7"}, QStringList{"1,1", "-3,-3", "9,9"});
    // The pen-up on row 200 moves the end marker from row 199 into the hidden row.
    clickCell(w.SG1, 1, 200);
    f.click(w.Button18);
    QCOMPARE(w.SG1->Cells(1, 201), QString("-3,-3"));

    f.click(w.AutoMatchButton);
    QCOMPARE(w.SG1->Cells(1, 199), QString("-3,-3"));
    QCOMPARE(w.SG1->Cells(2, 199), QString("-3,-3"));
    QCOMPARE(column(w.SG1, 1, 200, 201), (QStringList{"", ""}));
    QCOMPARE(column(w.SG1, 2, 200, 201), (QStringList{"", ""}));
    // The end column's one point is repeated 198 times to match the begin stroke: 197 points
    // inserted.
    QCOMPARE(column(w.SG1, 2, 1, 198), QStringList(198, "1,1"));
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY2(f.dialogs.messages.first().endsWith("\nstroke 1: 197 points inserted into the end"),
             qPrintable(f.dialogs.messages.first()));
}

void AutoMatchTest::unmatchablePairChangesNothing_data() {
    QTest::addColumn<QStringList>("begin");
    QTest::addColumn<QStringList>("end");
    QTest::addColumn<QString>("said");
    QTest::newRow("stroke counts")
        << QStringList{"1,1", "2,2", "-1,-1", "3,3", "-3,-3"}
        << QStringList{"1,1", "-3,-3"}
        << "The begin outline has 2 strokes and the end outline has 1 stroke. Nothing was changed.";
    QTest::newRow("no end marker") << QStringList{"1,1", "2,2"} << QStringList{"1,1", "-3,-3"}
                                   << "The begin outline has no end marker. Nothing was changed.";
    QStringList many;
    for (int i = 0; i < 150; ++i) many << "4,4";
    // Matching gives each stroke the longer length: 150 and 60, plus the two markers, make 212
    // entries, over the 200 rows.
    QTest::newRow("over 200") << many + QStringList{"-1,-1", "1,1", "-3,-3"}
                              << QStringList{"5,5", "-1,-1"} + QStringList(60, "6,6") +
                                     QStringList{"-3,-3"}
                              << "Matched, each outline would have 212 entries, more than the "
                                 "200 an outline can hold. Nothing was changed.";
}

void AutoMatchTest::unmatchablePairChangesNothing() {
    QFETCH(QStringList, begin);
    QFETCH(QStringList, end);
    QFETCH(QString, said);
    WindowFixture f;
    TForm1& w = f.form();
    fill(f, begin, end);
    const QStringList b = column(w.SG1, 1);
    const QStringList e = column(w.SG1, 2);
    // The line has to survive, because a refused match leaves Memo3 alone.
    w.Memo3->Lines().append("left as it was");
    f.click(w.AutoMatchButton);
    // The refusal is the only message, with no error dialog.
    QCOMPARE(f.dialogs.messages, QStringList{said});
    QCOMPARE(column(w.SG1, 1), b);
    QCOMPARE(column(w.SG1, 2), e);
    QCOMPARE(lines(w.Memo3).last(), QString("left as it was"));
}

void AutoMatchTest::matchViewShowsBeforeAndAfter() {
    WindowFixture f;
    TForm1& w = f.form();
    fill(f, kBegin, kEnd);
    QVERIFY(!openView());
    f.click(w.MatchViewButton);
    MatchView* view = openView();
    QVERIFY(view);
    QCOMPARE(view->windowTitle(), QString("Match view"));
    QVERIFY(view->BeforeCaption->text().contains("Travel before: "));
    QVERIFY(view->AfterCaption->text().contains("Travel after: "));
    QVERIFY(view->Report->text().contains("stroke 2: 2 points inserted into the begin"));
    // Both pictures are 480 by 360 and show both the begin colour and the end colour.
    for (QLabel* picture : {view->BeforePicture, view->AfterPicture}) {
        const QImage image = picture->pixmap().toImage();
        QCOMPARE(image.size(), QSize(480, 360));
        QVERIFY(hasColour(image, kBeginColour));
        QVERIFY(hasColour(image, kEndColour));
    }
    // Seeing is not matching: the grid is as it was.
    QCOMPARE(column(w.SG1, 1, 1, kBegin.size()), kBegin);
    // Opening the view alone raises no report dialog.
    QVERIFY(f.dialogs.messages.isEmpty());
    shoot(view, "match-view-square-circle");

    // Pressed again, the same window comes back.
    f.click(w.MatchViewButton);
    QCOMPARE(openView(), view);
}

void AutoMatchTest::openViewFollowsAutoMatch() {
    WindowFixture f;
    TForm1& w = f.form();
    fill(f, kBegin, kEnd);
    f.click(w.MatchViewButton);
    MatchView* view = openView();
    QVERIFY(view);
    // Kept so the test can check that Auto match leaves the open view showing the pair as it was.
    const QString before = view->BeforeCaption->text();
    const QImage afterPicture = view->AfterPicture->pixmap().toImage();
    f.click(w.AutoMatchButton);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY(f.dialogs.messages.first().contains("\nstroke 1: "));
    // Still the pair as it was before the match, beside the match.
    QCOMPARE(view->BeforeCaption->text(), before);
    QCOMPARE(view->AfterPicture->pixmap().toImage(), afterPicture);

    // Opened afresh it shows the matched columns, with nothing left to do.
    f.click(w.MatchViewButton);
    QVERIFY(view->Report->text().contains("stroke 1: unchanged"));
    QCOMPARE(view->BeforePicture->pixmap().toImage(), afterPicture);

    // A pair that cannot be matched says why in the view.
    fill(f, {"1,1", "-1,-1", "2,2", "-3,-3"}, {"1,1", "-3,-3"});
    f.click(w.MatchViewButton);
    // When the pair cannot be matched, the after caption says so.
    QCOMPARE(view->AfterCaption->text(), QString("Cannot be matched."));
    QVERIFY(view->Report->text().contains("2 strokes"));
    shoot(view, "match-view-refused");
}

QTEST_MAIN(AutoMatchTest)
#include "auto_match_test.moc"
