// The alignment page: filling the grid, the marker report, selecting a cell,
// the two repairs and saving both columns back.
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include "AlignmentPage.h"
#include "WindowFixture.h"
#include "history/FormHistory.h"
#include "outline/Journal.h"
#include "widgets/Controls.h"
#include "widgets/Memo.h"
#include "widgets/StringGrid.h"

using namespace vellumo;

namespace {

// Points numbered by their line, "k,k" on line k: every entry tells where
// it came from.
QStringList numbered(int count) {
    QStringList out;
    // k runs from 1, so entry i of the list reads "i+1,i+1": numbered(3) is "1,1", "2,2", "3,3",
    // and p[4] in the rows below is "5,5" on row 5.
    for (int k = 1; k <= count; ++k)
        out << QString("%1,%1").arg(k);
    return out;
}

// Reads count cells of one grid column, starting at grid row from. Row 0 holds the column heading
// (the file name), so data rows start at 1, and row 201 is the hidden row past the 200 shown.
QStringList column(const StringGrid* grid, int col, int from, int count) {
    QStringList out;
    for (int r = from; r < from + count; ++r)
        out << grid->Cells(col, r);
    return out;
}

// Clicks a cell the way a user does, scrolling it into view first.
void clickCell(StringGrid* grid, int col, int row) {
    // Without scrolling first, a row out of view has an empty cellRect and the click would have
    // nowhere to land; gridShape shows row 200 becoming non-empty after showCell.
    grid->showCell(col, row);
    const QRect r = grid->cellRect(col, row);
    QVERIFY(!r.isEmpty());
    // cellRect is in the grid's own coordinates, which include the 70-pixel row headings, while
    // the click has to go to the viewport; mapFrom shifts the centre into the viewport's
    // coordinates.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->viewport()->mapFrom(grid, r.center()));
}

// Rows 1 to 201 of a column as the view draws them: column 0 from the row
// headings, the others from the cells.
QStringList drawn(const StringGrid* grid, int col) {
    // The model is one behind the grid on both axes: grid row r is model row r - 1 and grid column
    // c is model column c - 1, because grid row 0 and column 0 are the headings. For example, grid
    // cell (2, 5) is drawn from model index (4, 1).
    QStringList out;
    for (int r = 1; r <= 201; ++r)
        out << (col == 0 ? grid->model()->headerData(r - 1, Qt::Vertical)
                         : grid->model()->index(r - 1, col - 1).data())
                   .toString();
    return out;
}

// Panel4 names the selected column and Panel5 the selected row, both counted as the grid counts
// them, so a click on (2, 37) reads {"2", "37"}.
QStringList panels(const TForm1& w) {
    return {w.Panel4->Caption(), w.Panel5->Caption()};
}

} // namespace

// Each private slot is one test case, and QTest runs them in the order declared. A slot ending in
// _data supplies the rows for the slot of the same name without the suffix, and that slot reads
// them with QFETCH.
class AlignmentTest : public QObject {
    Q_OBJECT
private slots:
    void reportNamesEveryRowWithAMarker_data();
    void reportNamesEveryRowWithAMarker();
    void missingFilesLeaveTheirColumnEmpty_data();
    void missingFilesLeaveTheirColumnEmpty();
    void checkRebuildsTheReport();
    void refillingDiscardsEverythingShownBefore();
    void tooLongOrUnreadableFileEndsTheCheck_data();
    void tooLongOrUnreadableFileEndsTheCheck();
    void gridShape();
    void gridDrawsWhatItHolds();
    void selectingACellShowsItInThePanels();
    void keysMoveTheCellButNeverIntoTheHiddenRow();
    void pointerPositionIsStored();
    void editsOnTheSelectedCell_data();
    void editsOnTheSelectedCell();
    void secondPenUpGoesInFrontOfTheFirst();
    void saveWritesLinesInRowOrderWithoutEmptyOnes();
    void saveWritesTheOverflowRow();
    void saveGoesToTheNamesOfTheFilling();
    void saveOfOneFileInBothColumnsIsRefused_data();
    void saveOfOneFileInBothColumnsIsRefused();
    void failedSaveKeepsTheFiles_data();
    void failedSaveKeepsTheFiles();
    void readOnlyFileStopsTheWholeSave_data();
    void readOnlyFileStopsTheWholeSave();
    void aSaveCutShortIsFinishedByTheNextLoad();
};

void AlignmentTest::reportNamesEveryRowWithAMarker_data() {
    QTest::addColumn<QStringList>("begin");
    QTest::addColumn<QStringList>("end");
    QTest::addColumn<QStringList>("report");
    // With p[i] being "i+1,i+1", the point at index i sits on grid row i + 1. Report rows
    // therefore count from 1: "Data No." names a "-1,-1" row and "End Data No." names a "-3,-3"
    // row.
    const QStringList p = numbered(12);
    // Here the markers stand on the same rows in both columns (5 and 9), so each is reported OK,
    // even though the points beside them differ.
    QTest::newRow("aligned") << QStringList{p[0], p[1], p[2], p[3],   "-1,-1",
                                            p[5], p[6], p[7], "-3,-3"}
                             << QStringList{p[1], p[2], p[3], p[4],   "-1,-1",
                                            p[6], p[7], p[8], "-3,-3"}
                             << QStringList{"Data No.5= OK", "End Data No.9= OK"};
    // The begin marker is on row 5 and the end marker on row 6, so each faces a point in the other
    // column and both rows are reported as errors.
    QTest::newRow("shifted") << QStringList{p[0], p[1], p[2], p[3], "-1,-1", p[5], p[6]}
                             << QStringList{p[0], p[1], p[2], p[3], p[4], "-1,-1", p[6]}
                             << QStringList{"Data No.5= Error", "Data No.6= Error"};
    // On row 4 one column has a pen-up and the other an end marker: both kinds are reported for
    // the same row, each as an error, so a marker only matches the same marker.
    QTest::newRow("marker against marker")
        << QStringList{p[0], p[1], p[2], "-1,-1", p[4]} << QStringList{p[0], p[1], p[2], "-3,-3"}
        << QStringList{"Data No.4= Error", "End Data No.4= Error"};
    // p.mid(0, 9) holds 9 points, which puts its end marker on row 10; p.mid(0, 11) puts the other
    // on row 12. Each marker faces a point or an empty cell and is reported as an error.
    QTest::newRow("different lengths")
        << p.mid(0, 9) + QStringList{"-3,-3"} << p.mid(0, 11) + QStringList{"-3,-3"}
        << QStringList{"End Data No.10= Error", "End Data No.12= Error"};
    // Every pen-up line comes before every end line, whatever their rows.
    QTest::newRow("passes in order")
        << QStringList{p[0], "-3,-3", p[2], "-1,-1"} << QStringList{p[5], "-3,-3", p[6], "-1,-1"}
        << QStringList{"Data No.4= OK", "End Data No.2= OK"};
    // Whole texts are compared: blanks make no marker.
    QTest::newRow("near markers") << QStringList{"-1, -1", "-1,-1 ", " -3,-3", "-3,-3"}
                                  << QStringList{"-1,-1", "-1,-1 ", "-3,-3", "-3,-3"}
                                  << QStringList{"Data No.1= Error", "End Data No.3= Error",
                                                 "End Data No.4= OK"};
}

void AlignmentTest::reportNamesEveryRowWithAMarker() {
    QFETCH(QStringList, begin);
    QFETCH(QStringList, end);
    QFETCH(QStringList, report);
    WindowFixture f;
    TForm1& w = f.form();
    fill(f, begin, end);
    // An ordinary fill raises no error dialog; the report goes to Memo3 only.
    QVERIFY(f.dialogs.errors.isEmpty());
    QCOMPARE(lines(w.Memo3), report);
    // Filling switches the notebook to the alignment page.
    QCOMPARE(w.Notebook1->ActivePage(), QString("awase"));
    // The cells hold the lines exactly as read.
    QCOMPARE(column(w.SG1, 1, 1, begin.size() + 1), begin + QStringList{""});
    // Reading one row past the file's lines and expecting "" shows that nothing is written below
    // the last line read.
    QCOMPARE(column(w.SG1, 2, 1, end.size() + 1), end + QStringList{""});
}

void AlignmentTest::missingFilesLeaveTheirColumnEmpty_data() {
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QStringList>("report");
    QTest::newRow("no such files") << "none.dat"
                                   << "nix.dat" << QStringList{};
    QTest::newRow("empty names") << ""
                                 << "" << QStringList{};
    // "sub" is a folder the test creates. "*.dat" would match m.dat if it were expanded as a
    // pattern, but both names leave their columns empty.
    QTest::newRow("folder and pattern") << "sub"
                                        << "*.dat" << QStringList{};
    // m.dat holds 5,5 / -1,-1 / -3,-3, so its two markers on rows 2 and 3 face empty begin cells
    // and both are reported as errors.
    QTest::newRow("only the end file")
        << "none.dat"
        << "m.dat" << QStringList{"Data No.2= Error", "End Data No.3= Error"};
}

void AlignmentTest::missingFilesLeaveTheirColumnEmpty() {
    QFETCH(QString, begin);
    QFETCH(QString, end);
    QFETCH(QStringList, report);
    WindowFixture f;
    TForm1& w = f.form();
    // m.dat is written in every row, so the pattern case has a real file that a glob would find.
    f.writeFile("m.dat", crlfLines({"5,5", "-1,-1", "-3,-3"}));
    QVERIFY(QDir().mkdir(f.path("sub")));
    w.Edit1->setText(begin);
    w.Edit2->setText(end);
    f.click(w.Button16);

    QVERIFY(f.dialogs.errors.isEmpty());
    QCOMPARE(w.Notebook1->ActivePage(), QString("awase"));
    QCOMPARE(lines(w.Memo3), report);
    // Row 0 shows the names exactly as typed, even when nothing could be read from them.
    QCOMPARE(w.SG1->Cells(1, 0), begin);
    QCOMPARE(w.SG1->Cells(2, 0), end);
    // Rows 1 to 200 still get their number headings when a file is missing; the hidden row 201 is
    // left out of this loop.
    for (int r = 1; r <= 200; ++r) {
        QCOMPARE(w.SG1->Cells(0, r), QString::number(r));
        QCOMPARE(w.SG1->Cells(1, r), QString());
        // In the row with m.dat its lines fill column 2, so that column is only checked to be
        // empty when no file is read.
        if (end != "m.dat") QCOMPARE(w.SG1->Cells(2, r), QString());
    }
}

void AlignmentTest::checkRebuildsTheReport() {
    WindowFixture f;
    TForm1& w = f.form();
    fill(f, {"1,1", "-1,-1", "-3,-3"}, {"1,1", "2,2", "-3,-3"});
    // On row 2 the begin column has "-1,-1" and the end column has "2,2", which is an error; on
    // row 3 both columns have "-3,-3", which is OK.
    const QStringList expected{"Data No.2= Error", "End Data No.3= OK"};
    QCOMPARE(lines(w.Memo3), expected);
    // Two presses leave exactly the same two lines, so the report is replaced each time and never
    // added to.
    f.click(w.Button22);
    f.click(w.Button22);
    QCOMPARE(lines(w.Memo3), expected);
}

void AlignmentTest::refillingDiscardsEverythingShownBefore() {
    WindowFixture f;
    TForm1& w = f.form();
    // 200 points fill every shown row of column 1, so the pen-up below has to push a line into row
    // 201.
    fill(f, numbered(200), {"1,1", "-3,-3"});
    clickCell(w.SG1, 1, 200);
    f.click(w.Button18); // pushes an entry into the hidden row
    // A pen-up on row 200 puts "-1,-1" there and moves a copy of row 199 into the hidden row.
    QCOMPARE(w.SG1->Cells(1, 201), QString("199,199"));
    clickCell(w.SG1, 2, 37);

    // The end list has no end marker. The only report line comes from row 2, where the begin
    // column's "-3,-3" faces an empty cell.
    fill(f, {"7,7", "-3,-3"}, {"8,8"});
    QCOMPARE(column(w.SG1, 1, 1, 3), (QStringList{"7,7", "-3,-3", ""}));
    QCOMPARE(column(w.SG1, 2, 1, 2), (QStringList{"8,8", ""}));
    // The refill empties row 200 and the hidden row as well, not just the rows it writes.
    QCOMPARE(w.SG1->Cells(1, 200), QString());
    QCOMPARE(w.SG1->Cells(1, 201), QString());
    QCOMPARE(lines(w.Memo3), QStringList{"End Data No.2= Error"});
    // The panels start again at 1, 1 while the grid's cell stays put.
    QCOMPARE(panels(w), (QStringList{"1", "1"}));
    // currentRow counts from 0, so 36 is grid row 37, the cell clicked before the refill.
    QCOMPARE(w.SG1->currentRow(), 36);

    f.click(w.Button19);
    // Saving after the refill writes only the new lines; the "199,199" that was in the hidden row
    // before is gone from the file.
    QCOMPARE(f.readFile("a.dat"), crlfLines({"7,7", "-3,-3"}));
}

void AlignmentTest::tooLongOrUnreadableFileEndsTheCheck_data() {
    QTest::addColumn<QByteArray>("begin");
    QTest::addColumn<QByteArray>("end");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("reason");
    const QByteArray fine = crlfLines({"1,1", "-3,-3"});
    // A file of 201 lines is one more than the 200 shown rows, and the error has to say "200".
    QTest::newRow("begin of 201 lines") << crlfLines(numbered(201)) << fine << "a.dat"
                                        << "200";
    QTest::newRow("end of 201 lines") << fine << crlfLines(numbered(201)) << "b.dat"
                                      << "200";
    // 1024 * 1024 + 1 bytes with no line break is one byte over a mebibyte; the error has to say
    // "too large" rather than give a line count.
    QTest::newRow("end too large to read") << fine << QByteArray(1024 * 1024 + 1, '9') << "b.dat"
                                           << "too large";
}

// Shown cut, the file could later be saved over with the cut copy; so the
// command ends before the page opens.
void AlignmentTest::tooLongOrUnreadableFileEndsTheCheck() {
    QFETCH(QByteArray, begin);
    QFETCH(QByteArray, end);
    QFETCH(QString, named);
    QFETCH(QString, reason);
    WindowFixture f;
    TForm1& w = f.form();
    // This line must survive: the check has to stop before Memo3 is rewritten.
    w.Memo3->Lines().append("earlier report");
    f.writeFile("a.dat", begin);
    f.writeFile("b.dat", end);
    w.Edit1->setText("a.dat");
    w.Edit2->setText("b.dat");
    f.click(w.Button16);

    QCOMPARE(f.dialogs.errors.size(), 1);
    const QString error = f.dialogs.errors.first();
    // The error names the offending file in double quotes, together with the reason from the data
    // row.
    QVERIFY2(error.contains('"' + named + '"') && error.contains(reason), qPrintable(error));
    QCOMPARE(w.Notebook1->ActivePage(), QString("main"));
    QCOMPARE(lines(w.Memo3), QStringList{"earlier report"});
    // Neither file is touched, whichever of them was refused.
    QCOMPARE(f.readFile("a.dat"), begin);
    QCOMPARE(f.readFile("b.dat"), end);
}

void AlignmentTest::gridShape() {
    WindowFixture f;
    TForm1& w = f.form();
    fill(f, {"1,1", "2,2"}, {"3,3"});
    StringGrid* g = w.SG1;
    // The row headings are 70 pixels wide and the column headings 24 high. A column is 70 wide,
    // and a row is 24 high except row 8, which is 22 (the distance from the top of row 8 to the
    // top of row 9).
    QCOMPARE(g->verticalHeader()->width(), 70);
    QCOMPARE(g->horizontalHeader()->height(), 24);
    QCOMPARE(g->cellRect(2, 1).left() - g->cellRect(1, 1).left(), 70);
    QCOMPARE(g->cellRect(1, 2).top() - g->cellRect(1, 1).top(), 24);
    QCOMPARE(g->cellRect(1, 9).top() - g->cellRect(1, 8).top(), 22);
    QCOMPARE(g->cellRect(1, 10).top() - g->cellRect(1, 9).top(), 24);
    g->showCell(1, 200);
    QVERIFY(!g->cellRect(1, 200).isEmpty());
    // Even with row 200 scrolled into view, row 201 has no rectangle: the hidden row can never be
    // shown.
    QVERIFY(g->cellRect(1, 201).isEmpty());
    // The headings stay in view whatever is scrolled.
    QCOMPARE(g->Cells(0, 200), QString("200"));
    QVERIFY(g->verticalHeader()->isVisible() && g->horizontalHeader()->isVisible());

    // Typing changes no cell, and neither does a double click.
    clickCell(g, 1, 2);
    // Digits typed, F2, a digit and Return together make the usual path into editing a cell.
    // Afterwards the cells must still hold "1,1" and "2,2".
    QTest::keyClicks(g, "55");
    QTest::keyClick(g, Qt::Key_F2);
    QTest::keyClicks(g, "9");
    QTest::keyClick(g, Qt::Key_Return);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {},
                       g->viewport()->mapFrom(g, g->cellRect(1, 2).center()));
    QTest::keyClicks(g, "8");
    QCOMPARE(column(g, 1, 1, 3), (QStringList{"1,1", "2,2", ""}));
    // The panels still name the cell clicked first, (1, 2), so neither typing nor the double click
    // moved the selection.
    QCOMPARE(panels(w), (QStringList{"1", "2"}));
}

// The grid draws what it holds from the start, though its cells are made as
// they are first written: no numbered headings before "Check", no text left
// behind when a refill or an undo empties a cell.
void AlignmentTest::gridDrawsWhatItHolds() {
    WindowFixture f;
    TForm1& w = f.form();
    const StringGrid* g = w.SG1;
    // 201 empty strings cover rows 1 to 200 and the hidden row.
    const QStringList empty(201, QString());
    for (int c = 0; c <= 2; ++c)
        QCOMPARE(drawn(g, c), empty);
    // Horizontal header section 0 is model column 0, which is grid column 1, the begin file's
    // heading.
    QCOMPARE(g->model()->headerData(0, Qt::Horizontal).toString(), QString());

    fill(f, numbered(200), numbered(3));
    QStringList headings;
    for (int r = 1; r <= 200; ++r)
        headings << QString::number(r);
    QCOMPARE(drawn(g, 0), headings + QStringList{""});
    QCOMPARE(drawn(g, 1), numbered(200) + QStringList{""});
    // The end column is 3 points followed by 198 empty rows, which makes up the 201 rows drawn.
    QCOMPARE(drawn(g, 2), numbered(3) + QStringList(198, QString()));
    // The heading takes the begin name from the fill, which is a.dat.
    QCOMPARE(g->model()->headerData(0, Qt::Horizontal).toString(), QString("a.dat"));

    // An empty end list has to clear every cell the previous fill wrote in column 2.
    fill(f, {"7,7"}, {});
    QCOMPARE(drawn(g, 1), QStringList{"7,7"} + QStringList(200, QString()));
    QCOMPARE(drawn(g, 2), empty);
    FormHistory& history = *formHistory(w);
    // The first undo goes back to the 200-line fill. The second goes back to before any fill, when
    // the cells and the heading were empty.
    history.GridUndoAction->trigger();
    QCOMPARE(drawn(g, 1), numbered(200) + QStringList{""});
    QCOMPARE(drawn(g, 2), numbered(3) + QStringList(198, QString()));
    history.GridUndoAction->trigger();
    QCOMPARE(drawn(g, 1), empty);
    QCOMPARE(drawn(g, 2), empty);
    QCOMPARE(g->model()->headerData(0, Qt::Horizontal).toString(), QString());
    // Two redos step forward through both fills, so the grid ends on the one-line fill again.
    history.GridRedoAction->trigger();
    history.GridRedoAction->trigger();
    QCOMPARE(drawn(g, 1), QStringList{"7,7"} + QStringList(200, QString()));
    // The cells and what is drawn agree on every row, the hidden row included.
    for (int r = 1; r <= 201; ++r)
        QCOMPARE(g->Cells(1, r), drawn(g, 1)[r - 1]);
}

void AlignmentTest::selectingACellShowsItInThePanels() {
    WindowFixture f;
    TForm1& w = f.form();
    fill(f, numbered(50), numbered(50));
    QCOMPARE(panels(w), (QStringList{"1", "1"}));
    clickCell(w.SG1, 2, 37);
    QCOMPARE(panels(w), (QStringList{"2", "37"}));
    // currentRow and currentColumn are model indexes, one less than the grid's (37 becomes 36 and
    // 2 becomes 1).
    QCOMPARE(w.SG1->currentRow(), 36);
    QCOMPARE(w.SG1->currentColumn(), 1);

    // After a refill the panels say 1, 1; a click on the cell that is still
    // current names it again.
    f.click(w.Button21);
    // The panels return to 1, 1 after filling again through the page's buttons, although the grid
    // keeps (2, 37) as its current cell.
    f.click(w.Button16);
    QCOMPARE(panels(w), (QStringList{"1", "1"}));
    clickCell(w.SG1, 2, 37);
    QCOMPARE(panels(w), (QStringList{"2", "37"}));

    // A click on a heading or with the right button selects nothing.
    const QRect heading = w.SG1->cellRect(1, 37).translated(-70, 0);
    QTest::mouseClick(w.SG1->verticalHeader()->viewport(), Qt::LeftButton, {},
                      w.SG1->verticalHeader()->viewport()->mapFrom(w.SG1, heading.center()));
    QTest::mouseClick(w.SG1->viewport(), Qt::RightButton, {},
                      w.SG1->viewport()->mapFrom(w.SG1, w.SG1->cellRect(1, 38).center()));
    QCOMPARE(panels(w), (QStringList{"2", "37"}));
    QCOMPARE(w.SG1->currentRow(), 36);

    // Dragging takes the current cell along, naming each cell it enters.
    QWidget* cells = w.SG1->viewport();
    auto at = [&](int col, int row) {
        return cells->mapFrom(w.SG1, w.SG1->cellRect(col, row).center());
    };
    // The drag starts on (1, 36), so entering (1, 37) must already update the panels before the
    // button is released.
    QTest::mousePress(cells, Qt::LeftButton, {}, at(1, 36));
    QTest::mouseMove(cells, at(1, 37));
    QCOMPARE(panels(w), (QStringList{"1", "37"}));
    QTest::mouseMove(cells, at(2, 38));
    QTest::mouseRelease(cells, Qt::LeftButton, {}, at(2, 38));
    QCOMPARE(panels(w), (QStringList{"2", "38"}));
    // Row 37 counted from 0 is grid row 38, where the drag ended.
    QCOMPARE(w.SG1->currentRow(), 37);
}

void AlignmentTest::keysMoveTheCellButNeverIntoTheHiddenRow() {
    WindowFixture f;
    TForm1& w = f.form();
    fill(f, numbered(200), numbered(200));
    clickCell(w.SG1, 2, 37);
    QTest::keyClick(w.SG1, Qt::Key_Down);
    QCOMPARE(panels(w), (QStringList{"2", "38"}));
    QTest::keyClick(w.SG1, Qt::Key_Left);
    QCOMPARE(panels(w), (QStringList{"1", "38"}));
    // Ctrl+End goes to the last shown cell, (2, 200), and never to row 201.
    QTest::keyClick(w.SG1, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(panels(w), (QStringList{"2", "200"}));
    QTest::keyClick(w.SG1, Qt::Key_Down);
    // Down and PageDown on row 200 leave the cell where it is, which is model row 199.
    QTest::keyClick(w.SG1, Qt::Key_PageDown);
    QCOMPARE(panels(w), (QStringList{"2", "200"}));
    QCOMPARE(w.SG1->currentRow(), 199);
    // No search by typing either: "1" would find row 1.
    QTest::keyClicks(w.SG1, "1");
    QCOMPARE(w.SG1->currentRow(), 199);
}

void AlignmentTest::pointerPositionIsStored() {
    WindowFixture f;
    TForm1& w = f.form();
    // Empty lists are enough: the pointer test needs the grid's shape, not any data.
    fill(f, {}, {});
    const QPoint overCell = w.SG1->cellRect(2, 3).center();
    QTest::mouseMove(w.SG1->viewport(), w.SG1->viewport()->mapFrom(w.SG1, overCell));
    // MouseX and MouseY hold the position in the grid's coordinates, not the viewport's, so they
    // compare with cellRect's centre directly.
    QCOMPARE(QPoint(MouseX, MouseY), overCell);
    // Over the headings too: they are part of the grid.
    QWidget* heading = w.SG1->horizontalHeader()->viewport();
    QTest::mouseMove(heading, QPoint(5, 6));
    // A point in the heading's viewport is stored after mapping into grid coordinates as well.
    QCOMPARE(QPoint(MouseX, MouseY), heading->mapTo(w.SG1, QPoint(5, 6)));
}

void AlignmentTest::editsOnTheSelectedCell_data() {
    QTest::addColumn<QString>("command"); // the button's caption
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("from");
    QTest::addColumn<QStringList>("expected"); // rows from, from + 1, ...
    QTest::addColumn<QString>("last");         // row 200
    QTest::addColumn<QStringList>("report");
    const QString copy = "copy";
    const QString penUp = "-1,-1";
    const QStringList none;
    // "copy" duplicates the selected row beneath itself and shifts the rows below down by one,
    // dropping the old row 200. For copy 2, rows 1 to 4 become 1,1 / 2,2 / 2,2 / 3,3.
    QTest::newRow("copy 1") << copy << 1 << 1 << QStringList{"1,1", "1,1", "2,2"} << "199,199"
                            << none;
    QTest::newRow("copy 2") << copy << 2 << 1 << QStringList{"1,1", "2,2", "2,2", "3,3"}
                            << "199,199" << none;
    QTest::newRow("copy 3") << copy << 3 << 2 << QStringList{"2,2", "3,3", "3,3", "4,4"}
                            << "199,199" << none;
    // Copying row 199 fills row 200 with the copy and drops "200,200", but nothing goes into the
    // hidden row, which stays "".
    QTest::newRow("copy 199") << copy << 199 << 198
                              << QStringList{"198,198", "199,199", "199,199", ""} << "199,199"
                              << none;
    // On row 200 copy changes nothing: row 200 keeps "200,200" and row 201 stays empty.
    QTest::newRow("copy 200") << copy << 200 << 199 << QStringList{"199,199", "200,200", ""}
                              << "200,200" << none;
    // Pen-up on row 1 or row 2 leaves the column exactly as it was.
    QTest::newRow("pen-up 1") << penUp << 1 << 1 << QStringList{"1,1", "2,2", "3,3"} << "200,200"
                              << none;
    QTest::newRow("pen-up 2") << penUp << 2 << 1 << QStringList{"1,1", "2,2", "3,3"} << "200,200"
                              << none;
    // Pen-up on row r puts "-1,-1" on row r and a repeat of row r - 1 on row r + 1, moving the
    // rest down by two. For row 3 that gives 2,2 / -1,-1 / 2,2 / 3,3, and old row 198 lands on row
    // 200.
    QTest::newRow("pen-up 3") << penUp << 3 << 2 << QStringList{"2,2", "-1,-1", "2,2", "3,3", "4,4"}
                              << "198,198" << QStringList{"Data No.3= Error"};
    QTest::newRow("pen-up 199") << penUp << 199 << 198
                                << QStringList{"198,198", "-1,-1", "198,198", ""} << "198,198"
                                << QStringList{"Data No.199= Error"};
    // On row 200 the marker takes row 200 and the repeat of row 199 goes into the hidden row, so
    // "200,200" is lost.
    QTest::newRow("pen-up 200") << penUp << 200 << 199 << QStringList{"199,199", "-1,-1", "199,199"}
                                << "-1,-1" << QStringList{"Data No.200= Error"};
}

void AlignmentTest::editsOnTheSelectedCell() {
    QFETCH(QString, command);
    QFETCH(int, row);
    QFETCH(int, from);
    QFETCH(QStringList, expected);
    QFETCH(QString, last);
    QFETCH(QStringList, report);
    WindowFixture f;
    TForm1& w = f.form();
    fill(f, numbered(200), numbered(200));
    clickCell(w.SG1, 1, row);
    // Every data row expects a report without "stale", so each command rebuilds Memo3 even when it
    // changes nothing.
    w.Memo3->Lines().append("stale");

    // Choosing the button from the data column and then checking its caption ties each row to the
    // right button.
    QPushButton* button = command == "copy" ? w.Button17 : w.Button18;
    QCOMPARE(button->text(), command);
    f.click(button);
    QVERIFY(f.dialogs.errors.isEmpty());
    QCOMPARE(column(w.SG1, 1, from, int(expected.size())), expected);
    QCOMPARE(w.SG1->Cells(1, 200), last);
    // Column 2 keeps all of its 200 points, with an empty hidden row, so an edit touches only the
    // selected column.
    QCOMPARE(column(w.SG1, 2, 1, 201), numbered(200) + QStringList{""});
    QCOMPARE(lines(w.Memo3), report);
    // The panels still name column 1 and the clicked row after the edit.
    QCOMPARE(panels(w), (QStringList{"1", QString::number(row)}));
}

void AlignmentTest::secondPenUpGoesInFrontOfTheFirst() {
    WindowFixture f;
    TForm1& w = f.form();
    fill(f, {"10,10", "20,20", "30,30", "40,40"}, {"10,10", "20,20", "30,30", "40,40"});
    clickCell(w.SG1, 2, 3);
    f.click(w.Button18);
    // The pen-up on row 3 of column 2 puts "-1,-1" on row 3 and a repeat of "20,20" on row 4.
    QCOMPARE(column(w.SG1, 2, 1, 7),
             (QStringList{"10,10", "20,20", "-1,-1", "20,20", "30,30", "40,40", ""}));
    // The current cell is still row 3, so the new marker goes in there, and the first marker moves
    // down to row 5.
    f.click(w.Button18);
    QCOMPARE(column(w.SG1, 2, 1, 9), (QStringList{"10,10", "20,20", "-1,-1", "20,20", "-1,-1",
                                                  "20,20", "30,30", "40,40", ""}));
    // Both markers face points in column 1, so rows 3 and 5 are errors.
    QCOMPARE(lines(w.Memo3), (QStringList{"Data No.3= Error", "Data No.5= Error"}));
    QCOMPARE(column(w.SG1, 1, 1, 5), (QStringList{"10,10", "20,20", "30,30", "40,40", ""}));
}

void AlignmentTest::saveWritesLinesInRowOrderWithoutEmptyOnes() {
    WindowFixture f;
    TForm1& w = f.form();
    // Mixed line breaks, an empty line and no break after the last line.
    const QByteArray begin = "1,1\n\n2,2\r-1,-1\r\n\r\n3,3\r\n-3,-3";
    f.writeFile("a.dat", begin);
    f.writeFile("b.dat", crlfLines({"4,4", "-3,-3"}));
    w.Edit1->setText("a.dat");
    w.Edit2->setText("b.dat");
    // The bytes are written directly rather than through fill, so that the file keeps its mixed
    // line breaks.
    f.click(w.Button16);
    f.click(w.Button19);
    QVERIFY(f.dialogs.errors.isEmpty());
    QVERIFY(f.dialogs.messages.isEmpty());
    // A \n, a \r and a \r\n all end a line. Empty lines are dropped, and each line is written back
    // followed by \r\n.
    QCOMPARE(f.readFile("a.dat"), crlfLines({"1,1", "2,2", "-1,-1", "3,3", "-3,-3"}));
    QCOMPARE(f.readFile("b.dat"), crlfLines({"4,4", "-3,-3"}));
    // After saving, Memo1 holds the end column's lines.
    QCOMPARE(lines(w.Memo1), (QStringList{"4,4", "-3,-3"}));
}

void AlignmentTest::saveWritesTheOverflowRow() {
    WindowFixture f;
    TForm1& w = f.form();
    fill(f, numbered(200), {"1,1"});
    clickCell(w.SG1, 1, 200);
    f.click(w.Button18);
    f.click(w.Button19);
    // 199 points, then the marker on row 200, then "199,199" from the hidden row, make 201 lines:
    // Save writes the hidden row too.
    QCOMPARE(f.readFile("a.dat"), crlfLines(numbered(199) + QStringList{"-1,-1", "199,199"}));
}

void AlignmentTest::saveGoesToTheNamesOfTheFilling() {
    WindowFixture f;
    TForm1& w = f.form();
    fill(f, {"1,1", "-3,-3"}, {"2,2", "-3,-3"});
    clickCell(w.SG1, 2, 1);
    // Copying row 1 of column 2 makes the end column differ from b.dat.
    f.click(w.Button17);
    // The names typed after the fill are ignored: Save writes to a.dat and b.dat, the names used
    // for the fill.
    w.Edit1->setText("other.dat");
    w.Edit2->setText("other.dat");
    f.click(w.Button19);
    QVERIFY(f.dialogs.errors.isEmpty());
    QCOMPARE(f.readFile("a.dat"), crlfLines({"1,1", "-3,-3"}));
    QCOMPARE(f.readFile("b.dat"), crlfLines({"2,2", "2,2", "-3,-3"}));
    QVERIFY(!f.exists("other.dat"));
}

// Both columns filled from one file, however it is named, would write one
// column over the other: refused, naming both, nothing written.
void AlignmentTest::saveOfOneFileInBothColumnsIsRefused_data() {
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("error");
    QTest::newRow("same name") << "same.dat"
                               << "\"same.dat\" is the same file as the output \"same.dat\"";
    // "./same.dat" spells the same path differently. The error quotes the end name as typed and
    // the begin name as the output.
    QTest::newRow("through ./") << "./same.dat"
                                << "\"./same.dat\" is the same file as the output \"same.dat\"";
    // link.dat is a symbolic link to same.dat, so a check on the text of the names alone would not
    // catch it.
    QTest::newRow("through a link") << "link.dat"
                                    << "\"link.dat\" is the same file as the output \"same.dat\"";
}

void AlignmentTest::saveOfOneFileInBothColumnsIsRefused() {
    QFETCH(QString, end);
    QFETCH(QString, error);
    WindowFixture f;
    TForm1& w = f.form();
    const QByteArray bytes = crlfLines({"1,1", "-3,-3"});
    f.writeFile("same.dat", bytes);
    // The link target is relative, so it resolves inside the fixture's folder.
    QVERIFY(QFile::link("same.dat", f.path("link.dat")));
    w.Edit1->setText("same.dat");
    w.Edit2->setText(end);
    f.click(w.Button16);
    clickCell(w.SG1, 2, 1);
    // The copy changes column 2, so the save has something to write.
    f.click(w.Button17);

    f.click(w.Button19);
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY2(f.dialogs.errors.first().startsWith(error), qPrintable(f.dialogs.errors.first()));
    QCOMPARE(f.readFile("same.dat"), bytes);
    // Hidden files are listed too, so a leftover temporary whose name starts with a dot would also
    // show up.
    QCOMPARE(QDir(f.path(".")).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"link.dat", "same.dat"}));
}

void AlignmentTest::failedSaveKeepsTheFiles_data() {
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("named");
    // Each failure makes the error start with the begin name in quotes: an empty name, a folder
    // that does not exist, and a folder itself.
    QTest::newRow("empty name") << ""
                                << "\"\"";
    QTest::newRow("no such folder") << "sub/x.dat"
                                    << "\"sub/x.dat\"";
    QTest::newRow("a folder") << "dir"
                              << "\"dir\"";
}

void AlignmentTest::failedSaveKeepsTheFiles() {
    QFETCH(QString, begin);
    QFETCH(QString, named);
    WindowFixture f;
    TForm1& w = f.form();
    const QByteArray end = crlfLines({"5,5", "-3,-3"});
    f.writeFile("b.dat", end);
    QVERIFY(QDir().mkdir(f.path("dir")));
    // keep.dat proves that a save aimed at "dir" did not replace or empty the folder.
    f.writeFile("dir/keep.dat", "kept");
    w.Edit1->setText(begin);
    w.Edit2->setText("b.dat");
    f.click(w.Button16);
    clickCell(w.SG1, 2, 1);
    // The copy on column 2 makes the end column differ from b.dat, so it would be written if Save
    // went ahead.
    f.click(w.Button17);

    f.click(w.Button19);
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY2(f.dialogs.errors.first().startsWith(named), qPrintable(f.dialogs.errors.first()));
    // Column 2 was not written, the folder is as it was and no temporary
    // file is left behind.
    QCOMPARE(f.readFile("b.dat"), end);
    QCOMPARE(f.readFile("dir/keep.dat"), QByteArray("kept"));
    QCOMPARE(QDir(f.path(".")).entryList(QDir::Files | QDir::Hidden), QStringList{"b.dat"});
    QCOMPARE(QDir(f.path("dir")).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.dat"});
}

void AlignmentTest::readOnlyFileStopsTheWholeSave_data() {
    QTest::addColumn<QString>("readOnly");
    QTest::newRow("begin file") << "a.dat";
    QTest::newRow("end file") << "b.dat";
}

// A file without write permission is refused before anything is written,
// whoever runs the program, and Save writes both files or neither: the
// other file is not written either, though its column changed too.
void AlignmentTest::readOnlyFileStopsTheWholeSave() {
    QFETCH(QString, readOnly);
    WindowFixture f;
    TForm1& w = f.form();
    const QByteArray begin = crlfLines({"1,1", "2,2", "-3,-3"});
    const QByteArray end = crlfLines({"5,5", "6,6", "-3,-3"});
    fill(f, {"1,1", "2,2", "-3,-3"}, {"5,5", "6,6", "-3,-3"});
    // The file is left readable but not writable, by its owner, its group or anyone else.
    QVERIFY(QFile::setPermissions(f.path(readOnly),
                                  QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Both columns now differ from their files.
    clickCell(w.SG1, 1, 1);
    f.click(w.Button17);
    clickCell(w.SG1, 2, 1);
    f.click(w.Button17);

    f.click(w.Button19);
    QCOMPARE(f.dialogs.errors.size(), 1);
    const QString& error = f.dialogs.errors.first();
    // The error names the read-only file and gives the system's reason for the refusal.
    QVERIFY2(error.startsWith("\"" + readOnly + "\" cannot be written: Permission denied."),
             qPrintable(error));
    // Both files keep their first contents, though only one of them was read-only.
    QCOMPARE(f.readFile("a.dat"), begin);
    QCOMPARE(f.readFile("b.dat"), end);
    QCOMPARE(QDir(f.path(".")).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"a.dat", "b.dat"}));
}

// A save of both columns killed between its two files (by another copy of
// the program, say) left its record: checking the pair loads them whole,
// the save finished, and says so once as a message.
void AlignmentTest::aSaveCutShortIsFinishedByTheNextLoad() {
    WindowFixture f;
    TForm1& w = f.form();
    f.writeFile("a.dat", crlfLines({"1,1", "-3,-3"}));
    f.writeFile("b.dat", crlfLines({"5,5", "-3,-3"}));
    // These two files stand in for a save's staged output. Each holds its file's lines with the
    // first point doubled.
    f.writeFile(".vellumo-1-stagea", crlfLines({"1,1", "1,1", "-3,-3"}));
    f.writeFile(".vellumo-1-stageb", crlfLines({"5,5", "5,5", "-3,-3"}));
    // lstat does not follow links, so device and inode identify the file at that very path. On
    // failure the lambda only logs a warning.
    const auto id = [&](const QString& name) {
        struct stat st {};
        if (::lstat(qPrintable(f.path(name)), &st) != 0) qWarning("no %s", qPrintable(name));
        return files::FileId{st.st_dev, st.st_ino};
    };
    // Each entry names the target, the staged file that replaces it, the aside name, and the
    // identities of the staged file and of the target as it was.
    std::vector<files::RecordEntry> entries;
    for (const QString& n : {QString("a"), QString("b")}) {
        files::RecordEntry e;
        e.kind = files::RecordEntry::Kind::Beside;
        e.target = f.path(n + ".dat").toStdString();
        e.staged = f.path(".vellumo-1-stage" + n).toStdString();
        e.aside = f.path(".vellumo-1-aside" + n).toStdString();
        e.made = id(".vellumo-1-stage" + n);
        e.earlier = id(n + ".dat");
        entries.push_back(e);
    }
    {
        files::Record record;
        record.write({f.path(".").toStdString()}, entries);
        // The first file replaced, then the writer is gone.
        QCOMPARE(::renameat2(AT_FDCWD, entries[0].staged.c_str(), AT_FDCWD,
                             entries[0].target.c_str(), RENAME_EXCHANGE),
                 0);
    }
    w.Edit1->setText("a.dat");
    w.Edit2->setText("b.dat");
    // Loading the pair has to finish the save by swapping b.dat as well, before its lines are
    // read.
    f.click(w.Button16);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY2(f.dialogs.messages.first().endsWith("when it was cut short were all put in place."),
             qPrintable(f.dialogs.messages.first()));
    // Column 2 shows the staged lines of b.dat, which proves the swap happened before reading.
    QCOMPARE(column(w.SG1, 2, 1, 3), (QStringList{"5,5", "5,5", "-3,-3"}));
    // Only the two targets are left in the folder: no staged or aside file and no other hidden
    // file.
    QCOMPARE(QDir(f.path(".")).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"a.dat", "b.dat"}));
    QCOMPARE(f.readFile("a.dat"), crlfLines({"1,1", "1,1", "-3,-3"}));
}

QTEST_MAIN(AlignmentTest)
#include "alignment_test.moc"
