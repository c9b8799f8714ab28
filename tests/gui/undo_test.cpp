// Undo and redo through the window: the keys on pages "edit" and "awase"
// whatever control has the focus, the right-click menus of the editor canvas
// and the grid, and what an undo puts back (lines, canvas, name box, grid,
// report, match view), never a file.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include "AlignmentPage.h"
#include "EditorLines.h"
#include "WindowFixture.h"
#include "editing/Shapes.h"
#include "history/FormHistory.h"
#include "matchview/MatchView.h"
#include "widgets/Controls.h"
#include "widgets/Image.h"
#include "widgets/Memo.h"
#include "widgets/SpinEdit.h"
#include "widgets/StringGrid.h"

using namespace vellumo;

namespace {

QStringList shape(const std::vector<editing::Point>& points) {
    QStringList out;
    for (const editing::Point& p : points)
        out << QString("%1,%2").arg(p.x).arg(p.y);
    return out << "-3,-3";
}

// Clicks into the editor's list and types the lines, Return between them.
void typeLines(TForm1& w, const QStringList& typed) {
    QTest::mouseClick(w.Memo2->viewport(), Qt::LeftButton);
    for (int i = 0; i < typed.size(); ++i) {
        if (i > 0) QTest::keyClick(w.Memo2, Qt::Key_Return);
        QTest::keyClicks(w.Memo2, typed[i]);
    }
}

// Gives a control the keyboard focus as a click would, and waits for it.
void focus(QWidget* w) {
    w->setFocus(Qt::MouseFocusReason);
    if (!QTest::qWaitFor([w] { return w->hasFocus(); }))
        qWarning("no focus for %s", qPrintable(w->objectName()));
}

// The keys go to whatever has the focus, as a keyboard sends them.
void undoKey() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
}
void redoKey(bool withY) {
    if (withY)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z,
                        Qt::ControlModifier | Qt::ShiftModifier);
}

// The entries of the right-click menu that `w` opens, "(greyed)" after a
// disabled one; the menu is closed again.
QStringList contextMenu(QWidget* w, const QString& shot = {}) {
    QStringList entries;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions())
            entries << a->text() + (a->isEnabled() ? "" : " (greyed)");
        const QString dir = qEnvironmentVariable("VELLUMO_SHOTS");
        if (!shot.isEmpty() && !dir.isEmpty()) {
            QTest::qWait(300);
            menu->screen()->grabWindow(0).save(dir + "/" + shot + ".png");
        }
        menu->close();
    });
    const QPoint at(20, 20);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &event);
    return entries;
}

QStringList column(const StringGrid* grid, int col) {
    QStringList out;
    for (int r = 1; r <= 201; ++r)
        if (!grid->Cells(col, r).isEmpty()) out << grid->Cells(col, r);
    return out;
}

// Clicks a cell the way a user does, scrolling it into view first.
void clickCell(StringGrid* grid, int col, int row) {
    grid->showCell(col, row);
    const QRect r = grid->cellRect(col, row);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->viewport()->mapFrom(grid, r.center()));
}

// A double-click as the platform delivers it to a widget: press, release,
// the double-click in place of the second press, release. (QTest keeps two
// presses apart, so that they never make a double-click.)
void doubleClick(QWidget* w, QPoint at) {
    const QPointF global = w->mapToGlobal(QPointF(at));
    const QEvent::Type kinds[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease};
    for (QEvent::Type kind : kinds) {
        const Qt::MouseButtons held =
            kind == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(kind, QPointF(at), global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

// Every point one pixel up, as "Up" moves it.
QStringList up(const QStringList& outline) {
    QStringList out;
    for (const QString& l : outline)
        out << (l.startsWith('-') ? l
                                  : QString("%1,%2").arg(l.section(',', 0, 0)).arg(
                                        l.section(',', 1).toInt() - 1));
    return out;
}

FormHistory& historyOf(TForm1& w) {
    return *formHistory(w);
}

} // namespace

class UndoTest : public QObject {
    Q_OBJECT
private slots:
    void keysWhateverHasTheFocus_data();
    void keysWhateverHasTheFocus();
    void typingInOneLineIsOneStep();
    void theBoxUndoesNothingOfItsOwn();
    void refusedCommandsAddNoStep();
    void aNewStepClearsRedo();
    void loadOverAnOutlineIsUndone();
    void canvasIsRedrawnWithoutCleaning();
    void aClickOrADoubleClickIsOnePoint();
    void menusNameTheStep();
    void workEmptyingTheEditorIsUndone();
    void saveThenUndoLeavesTheFile();
    void autoMatchUndoneOnAwase();
    void gridEditsAndCheck();
};

void UndoTest::keysWhateverHasTheFocus_data() {
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<int>("undos");
    QTest::addColumn<int>("redos");
    QTest::addColumn<bool>("redoWithY");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("name");

    const QStringList circle = shape(editing::circlePoints());
    const QStringList star = shape(editing::starPoints());
    QStringList starAround = star.mid(1, 5);
    starAround << star[1] << "-3,-3";

    QTest::newRow("list") << QStringList{"Button20", "Button24"} << 1 << 0 << false << "Memo2"
                          << circle << "Circle";
    QTest::newRow("name box") << QStringList{"Button24", "Button31"} << 2 << 1 << false
                              << "Edit4" << star << "Star";
    QTest::newRow("x field") << QStringList{"Button24", "Button25"} << 1 << 0 << false
                             << "SpinEdit5" << star << "Star";
    QTest::newRow("button") << QStringList{"Button24", "Button31", "Button25"} << 2 << 2 << true
                            << "Button31" << up(starAround) << "Star";
    QTest::newRow("file list") << QStringList{"Button24", "Button13"} << 1 << 0 << false
                               << "FileListBox2" << star << "Star";
    QTest::newRow("all undone") << QStringList{"Button20", "Button24"} << 3 << 0 << false
                                << "Memo2" << QStringList{} << "*.dat";
    QTest::newRow("undone, redone") << QStringList{"Button20", "Button24", "Button31"} << 3 << 2
                                    << true << "SpinEdit7" << star << "Star";
    QTest::newRow("around undone") << QStringList{"Button24", "Button31", "Button31"} << 1 << 0
                                   << false << "Memo2" << starAround << "Star";
}

void UndoTest::keysWhateverHasTheFocus() {
    QFETCH(QStringList, presses);
    QFETCH(int, undos);
    QFETCH(int, redos);
    QFETCH(bool, redoWithY);
    QFETCH(QString, focused);
    QFETCH(QStringList, expected);
    QFETCH(QString, name);
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    for (const QString& b : presses)
        f.click(w.findChild<QPushButton*>(b));
    QWidget* target = w.findChild<QWidget*>(focused);
    if (auto* spin = qobject_cast<SpinEdit*>(target)) target = spin->lineEdit();
    focus(target);
    for (int i = 0; i < undos; ++i)
        undoKey();
    for (int i = 0; i < redos; ++i)
        redoKey(redoWithY);
    QCOMPARE(lines(w.Memo2->Lines()), expected);
    QCOMPARE(shownLines(w.Memo2), expected);
    QCOMPARE(w.Edit4->text(), name);
    QCOMPARE(w.Label9->text(), QString("No. of data=%1").arg(expected.size()));
}

// Typing in one line is one step; a line break starts the next, which the
// typing on the new line joins.
void UndoTest::typingInOneLineIsOneStep() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    typeLines(w, {"10,10", "20,20"});
    QCOMPARE(historyOf(w).EditUndoAction->text(), QString("Undo Typing"));
    undoKey();
    QCOMPARE(lines(w.Memo2->Lines()), QStringList{"10,10"});
    QCOMPARE(w.Memo2->toPlainText(), QString("10,10"));
    undoKey();
    QCOMPARE(lines(w.Memo2->Lines()), QStringList{});
    redoKey(false);
    redoKey(true);
    QCOMPARE(lines(w.Memo2->Lines()), (QStringList{"10,10", "20,20"}));
    // Typing goes on where the redo left the cursor, as a new step.
    QTest::keyClicks(w.Memo2, "5");
    QCOMPARE(lines(w.Memo2->Lines()), (QStringList{"10,10", "20,205"}));
    undoKey();
    QCOMPARE(lines(w.Memo2->Lines()), (QStringList{"10,10", "20,20"}));
}

// With the box's own undo, Ctrl+Z after an undo would take back typing a
// second time in its own way; here nothing is left to take back.
void UndoTest::theBoxUndoesNothingOfItsOwn() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    QVERIFY(!w.Memo2->isUndoRedoEnabled());
    typeLines(w, {"7,7"});
    f.click(w.Button15);
    focus(w.Memo2);
    undoKey();
    QCOMPARE(lines(w.Memo2->Lines()), QStringList{});
    undoKey();
    undoKey();
    QCOMPARE(lines(w.Memo2->Lines()), QStringList{});
    QCOMPARE(w.Memo2->toPlainText(), QString());
    redoKey(false);
    QCOMPARE(lines(w.Memo2->Lines()), QStringList{"7,7"});
    // The name box's own undo does not run either.
    f.typeOver(w.Edit4, "abc");
    undoKey();
    QCOMPARE(w.Edit4->text(), QString("abc"));
    QCOMPARE(lines(w.Memo2->Lines()), QStringList{});
}

void UndoTest::refusedCommandsAddNoStep() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    setLines(w.Memo2, {"5,0", "9,9", "-1,-1", "3,3", "-3,-3"});
    f.click(w.Button15);
    QCOMPARE(historyOf(w).editor.undoCount(), 1u);
    f.click(w.Button25); // "Up" at the top edge
    f.click(w.Button31); // "Around" of a divided outline
    QCOMPARE(f.dialogs.messages, QStringList{"Unable with Devided Lines."});
    f.typeOver(w.Edit4, "missing.dat");
    f.click(w.Button7); // "Load" of a file that is not there
    QCOMPARE(f.dialogs.messages.last(), QString("File Not found!"));
    f.click(w.Button14); // "Reset" changes only the canvas
    f.typeOver(w.Edit4, "clean");
    f.click(w.Button8); // "Save" of lines already clean
    QVERIFY(f.exists("clean.dat"));
    // The one step: the lines put in before, which no command recorded.
    QCOMPARE(historyOf(w).editor.undoCount(), 1u);
    QCOMPARE(historyOf(w).EditUndoAction->text(), QString("Undo Change"));
}

void UndoTest::aNewStepClearsRedo() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    f.click(w.Button20);
    f.click(w.Button24);
    focus(w.Memo2);
    undoKey();
    QCOMPARE(historyOf(w).EditRedoAction->text(), QString("Redo Star"));
    f.click(w.Button10);
    QCOMPARE(historyOf(w).EditRedoAction->text(), QString("Redo"));
    QVERIFY(!historyOf(w).EditRedoAction->isEnabled());
    redoKey(true);
    QCOMPARE(lines(w.Memo2->Lines()), shape(editing::circlePoints()) << "0,0");
}

// "Load" over an unsaved outline: undo brings the outline back, and the name
// box as it read before the Load.
void UndoTest::loadOverAnOutlineIsUndone() {
    WindowFixture f;
    TForm1& w = f.form();
    f.writeFile("a.dat", "1,1\r\n2, 2\r\n\xE9\r\n-3,-3\r\n");
    openEditor(f);
    f.click(w.Button24);
    const QImage starPicture = w.Image3->picture();
    f.typeOver(w.Edit4, "a.dat");
    f.click(w.Button7);
    QCOMPARE(f.dialogs.errors.size(), 1); // the loaded line that does not convert
    QCOMPARE(w.Edit4->text(), QString("a.dat"));
    QCOMPARE(historyOf(w).EditUndoAction->text(), QString("Undo Load"));
    focus(w.Edit4);
    undoKey();
    QCOMPARE(lines(w.Memo2->Lines()), shape(editing::starPoints()));
    QCOMPARE(w.Edit4->text(), QString("a.dat"));
    QVERIFY(w.Image3->picture() == starPicture);
    redoKey(false);
    QCOMPARE(w.Edit4->text(), QString("a.dat"));
    QCOMPARE(w.Memo2->Lines().text(), std::string("1,1\r\n2,2\r\n\xE9\r\n-3,-3\r\n"));
}

// The canvas shows the lines put back, which stay as they were: a typed line
// with blanks is not cleaned, and a line that does not convert ends the
// drawing without an error box.
void UndoTest::canvasIsRedrawnWithoutCleaning() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    f.click(w.Button20);
    const QImage circle = w.Image3->picture();
    f.click(w.Button24);
    QVERIFY(w.Image3->picture() != circle);
    focus(w.Button24);
    undoKey();
    QCOMPARE(w.Image3->picture(), circle);

    f.click(w.Button13);
    typeLines(w, {"10, 10", "20,10", "x"});
    f.click(w.Button10); // "0,0" after the line "x"
    f.dialogs.reset();
    focus(w.Memo2);
    undoKey();
    QCOMPARE(lines(w.Memo2->Lines()), (QStringList{"10, 10", "20,10", "x"}));
    QCOMPARE(f.dialogs.errors, QStringList{});
    QCOMPARE(blackPixels(w.Image3), 10);
    QCOMPARE(w.Image3->Canvas().pixel(20, 10), kWhite);
}

void UndoTest::aClickOrADoubleClickIsOnePoint() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    QTest::mouseMove(w.Image3, QPoint(60, 70));
    doubleClick(w.Image3, QPoint(60, 70));
    QTest::mouseMove(w.Image3, QPoint(37, 52));
    QTest::mouseClick(w.Image3, Qt::LeftButton, {}, QPoint(37, 52));
    QCOMPARE(lines(w.Memo2->Lines()), (QStringList{"60,70", "37,52"}));
    QCOMPARE(historyOf(w).editor.undoCount(), 2u);
    QCOMPARE(historyOf(w).EditUndoAction->text(), QString("Undo Point"));
    focus(w.Memo2);
    undoKey();
    QCOMPARE(lines(w.Memo2->Lines()), QStringList{"60,70"});
}

void UndoTest::menusNameTheStep() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    QCOMPARE(contextMenu(w.Image3), (QStringList{"Undo (greyed)", "Redo (greyed)"}));
    f.click(w.Button20);
    f.click(w.Button31);
    QCOMPARE(contextMenu(w.Image3, "edit-menu"), (QStringList{"Undo Around", "Redo (greyed)"}));
    historyOf(w).EditUndoAction->trigger();
    QCOMPARE(contextMenu(w.Image3), (QStringList{"Undo Circle", "Redo Around"}));
    QCOMPARE(lines(w.Memo2->Lines()), shape(editing::circlePoints()));
    // The keys are named beside the entries.
    QCOMPARE(historyOf(w).EditUndoAction->shortcut(), QKeySequence("Ctrl+Z"));
    QVERIFY(historyOf(w).EditRedoAction->shortcuts().contains(QKeySequence("Ctrl+Y")));

    f.click(w.Button9);
    fill(f, {"1,1", "-3,-3"}, {"1,1", "2,2", "-3,-3"});
    QCOMPARE(contextMenu(w.SG1->viewport(), "awase-menu"),
             (QStringList{"Undo Check", "Redo (greyed)"}));
    historyOf(w).GridUndoAction->trigger();
    QCOMPARE(contextMenu(w.SG1->viewport()), (QStringList{"Undo (greyed)", "Redo Check"}));
    QCOMPARE(column(w.SG1, 1), QStringList{});
}

// The frame run empties the editor's list; Ctrl+Z on "edit" brings it back.
void UndoTest::workEmptyingTheEditorIsUndone() {
    WindowFixture f;
    TForm1& w = f.form();
    f.writeFile("a.dat", crlfLines({"10,10", "20,20", "-3,-3"}));
    f.writeFile("b.dat", crlfLines({"30,30", "40,40", "-3,-3"}));
    openEditor(f);
    f.click(w.Button23);
    f.click(w.Button9);
    w.Edit1->setText("a.dat");
    w.Edit2->setText("b.dat");
    f.click(w.Button3);
    QCOMPARE(f.dialogs.messages.last(), QString("Complete !"));
    QCOMPARE(w.Memo2->Lines().count(), 0);
    openEditor(f);
    QCOMPARE(historyOf(w).EditUndoAction->text(), QString("Undo Work"));
    focus(w.Memo2);
    undoKey();
    QCOMPARE(lines(w.Memo2->Lines()), shape(editing::squarePoints()));
    QVERIFY(blackPixels(w.Image3) > 0);
}

// Saving writes the file; undoing its cleaning changes the window only.
void UndoTest::saveThenUndoLeavesTheFile() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    typeLines(w, {" 10 , 10", "", "20,20"});
    f.typeOver(w.Edit4, "abc");
    f.click(w.Button8);
    const QByteArray saved = f.readFile("abc.dat");
    QCOMPARE(saved, QByteArray("10,10\r\n20,20"));
    QCOMPARE(historyOf(w).EditUndoAction->text(), QString("Undo Save"));
    undoKey();
    QCOMPARE(lines(w.Memo2->Lines()), (QStringList{" 10 , 10", "", "20,20"}));
    QCOMPARE(w.Edit4->text(), QString("abc.dat"));
    undoKey();
    undoKey();
    QCOMPARE(lines(w.Memo2->Lines()), QStringList{" 10 , 10"});
    QCOMPARE(f.readFile("abc.dat"), saved);
    redoKey(false);
    redoKey(false);
    redoKey(false);
    QCOMPARE(lines(w.Memo2->Lines()), (QStringList{"10,10", "20,20"}));
    QCOMPARE(f.readFile("abc.dat"), saved);
}

// Ctrl+Z on "awase" after "Auto match": both columns, the report and the
// open match view as they were.
void UndoTest::autoMatchUndoneOnAwase() {
    WindowFixture f;
    TForm1& w = f.form();
    const QStringList begin{"10,10", "50,10", "50,50", "10,50", "10,10", "-3,-3"};
    const QStringList end{"20,20", "60,60", "-3,-3"};
    fill(f, begin, end);
    const QStringList report = lines(w.Memo3);
    f.click(w.MatchViewButton);
    const QString viewReport = w.MatchView1->Report->text();
    f.click(w.AutoMatchButton);
    QCOMPARE(f.dialogs.messages.size(), 1); // what matching did
    QVERIFY(column(w.SG1, 2) != end);
    QVERIFY(lines(w.Memo3) != report);
    f.click(w.MatchViewButton);
    QVERIFY(w.MatchView1->Report->text() != viewReport);
    QCOMPARE(historyOf(w).GridUndoAction->text(), QString("Undo Auto match"));

    clickCell(w.SG1, 1, 2);
    focus(w.SG1);
    undoKey();
    QCOMPARE(column(w.SG1, 1), begin);
    QCOMPARE(column(w.SG1, 2), end);
    QCOMPARE(lines(w.Memo3), report);
    QCOMPARE(w.MatchView1->Report->text(), viewReport);
    redoKey(true);
    QVERIFY(column(w.SG1, 2) != end);
    QCOMPARE(historyOf(w).GridUndoAction->text(), QString("Undo Auto match"));
}

void UndoTest::gridEditsAndCheck() {
    WindowFixture f;
    TForm1& w = f.form();
    fill(f, {"1,1", "2,2", "3,3", "-3,-3"}, {"1,1", "2,2", "-3,-3"});
    const QStringList report = lines(w.Memo3);
    clickCell(w.SG1, 2, 2);
    f.click(w.Button17);
    clickCell(w.SG1, 1, 3);
    f.click(w.Button18);
    f.click(w.Button22);
    QCOMPARE(historyOf(w).grid.undoCount(), 3u);
    focus(w.Button22);
    undoKey();
    QCOMPARE(column(w.SG1, 1), (QStringList{"1,1", "2,2", "3,3", "-3,-3"}));
    QCOMPARE(column(w.SG1, 2), (QStringList{"1,1", "2,2", "2,2", "-3,-3"}));
    undoKey();
    QCOMPARE(column(w.SG1, 2), (QStringList{"1,1", "2,2", "-3,-3"}));
    QCOMPARE(lines(w.Memo3), report);
    // The editor's history is another: nothing of the grid is in it.
    QCOMPARE(historyOf(w).editor.undoCount(), 0u);
}

QTEST_MAIN(UndoTest)
#include "undo_test.moc"
