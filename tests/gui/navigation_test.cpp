// Start-up, the pages and the file page.
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>

#include "WindowFixture.h"
#include "raster/RasterCanvas.h"
#include "widgets/Controls.h"
#include "widgets/FileListBox.h"
#include "widgets/Image.h"
#include "widgets/Memo.h"
#include "widgets/SpinEdit.h"
#include "widgets/StringGrid.h"

using namespace vellumo;

namespace {

// Gives the texts of the list's rows from top to bottom, so a whole listing, order included, is
// checked in one comparison.
QStringList listed(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Clicks the middle of the named row on the list's viewport, as a user would, so the list's own
// click handling runs rather than a selection set from outside.
void pick(QListWidget* list, const QString& name) {
    const auto items = list->findItems(name, Qt::MatchExactly);
    // A name that is not listed fails the test here, with the name as its message, and leaves pick
    // before the first of an empty result would be read.
    QVERIFY2(!items.isEmpty(), qPrintable(name));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(items.first()).center());
}

} // namespace

// Every slot but aPageTellsOnceWhenBuilt makes its own WindowFixture, so no window, file or
// setting passes from one slot to the next.
class NavigationTest : public QObject {
    Q_OBJECT
private slots:
    void startUpState();
    void fileListShowsOutlineFilesSorted();
    void pickingAFileFillsTheNameBox();
    void okStoresTheNameOfTheOpeningButton();
    void fileListIsReadAnewOnEveryOpening();
    void editDataOpensEditorWithBounds();
    void pagesMoveFocusToTheirFirstControl();
    void aPageTellsOnceWhenBuilt();
    void commandsAreToldFromStartToEnd();
    void exitClosesTheWindow();
};

void NavigationTest::startUpState() {
    WindowFixture f;
    TForm1& w = f.form();
    // Only the page shown is made at start-up; the others when first reached.
    for (PageName page : {kFilePage, kWorkPage, kEditPage, kAwasePage})
        QVERIFY2(!w.Notebook1->isBuilt(page), qPrintable(page.text()));
    QCOMPARE(w.windowTitle(), QString("Vellumo Version2.73"));
    QCOMPARE(w.size(), QSize(549, 414));
    // Minimum and maximum size are the same and there is no maximize button, so the window cannot
    // be resized.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(w.Notebook1->ActivePage(), QString("main"));
    QCOMPARE(w.Image1->size(), QSize(160, 120));
    // The canvas's bitmap is as wide as the control, and every one of its pixels starts white.
    QCOMPARE(w.Image1->Canvas().width(), 160);
    for (Color c : w.Image1->Canvas().pixels())
        QCOMPARE(c, kWhite);
    QCOMPARE(w.Image1->Canvas().penWidth(), 2);
    QCOMPARE(w.Memo2->Lines().count(), 0);
    QCOMPARE(w.Label9->text(), QString("No. fo data=0"));
    QCOMPARE(w.Edit4->text(), QString("*.dat"));
    QCOMPARE(w.SpinEdit1->Value(), 160);
    QCOMPARE(w.SpinEdit2->Value(), 120);
    QCOMPARE(w.SpinEdit3->Value(), 2);
    QCOMPARE(w.SpinEdit4->Value(), 10);
    QCOMPARE(w.SpinEdit8->Value(), 0);
    QCOMPARE(w.SpinEdit8->MaxValue(), 9);
    QCOMPARE(w.Panel11->Caption(), QString());
    QVERIFY(!w.SpinEdit1->isVisible());
    QVERIFY(!w.SpinEdit2->isVisible());
}

void NavigationTest::fileListShowsOutlineFilesSorted() {
    WindowFixture f;
    TForm1& w = f.form();
    // The names try an upper-case extension, a file that is no outline, a hidden one and one named
    // like the pattern itself; the expected listing keeps four of the six.
    for (const char* name : {"b.dat", "A.dat", "c.DAT", "notes.txt", ".hidden.dat", "*.dat"})
        f.writeFile(name, "1,1\r\n");
    // A folder whose name ends in .dat must not be listed either.
    QDir().mkdir(f.path("folder.dat"));
    f.click(w.Button1);
    QCOMPARE(w.Notebook1->ActivePage(), QString("file"));
    QCOMPARE(w.Panel2->Caption(), QString("Begin Data"));
    QCOMPARE(listed(w.FileListBox1), (QStringList{"*.dat", "A.dat", "b.dat", "c.DAT"}));
    // No row is current on opening, and the name box starts with the pattern, which is what OK
    // stores when nothing is picked.
    QCOMPARE(w.FileListBox1->currentRow(), -1);
    QCOMPARE(w.Edit3->text(), QString("*.dat"));
}

void NavigationTest::pickingAFileFillsTheNameBox() {
    WindowFixture f;
    TForm1& w = f.form();
    f.writeFile("cat.dat", "1,1\r\n");
    f.writeFile("dog.dat", "1,1\r\n");
    f.click(w.Button2);
    pick(w.FileListBox1, "cat.dat");
    QCOMPARE(w.Edit3->text(), QString("cat.dat"));
    // The whole name is selected, so typing replaces it rather than adding to it.
    QCOMPARE(w.Edit3->selectedText(), QString("cat.dat"));
    // The Down key moves to the next row, and the name box follows it.
    QTest::keyClick(w.FileListBox1, Qt::Key_Down);
    QCOMPARE(w.Edit3->text(), QString("dog.dat"));
    f.click(w.Button5);
    // The page was opened by Button2, so OK fills Edit2 and leaves Edit1 as it was, empty.
    QCOMPARE(w.Edit2->text(), QString("dog.dat"));
    QCOMPARE(w.Edit1->text(), QString());
    QCOMPARE(w.Notebook1->ActivePage(), QString("main"));
}

void NavigationTest::okStoresTheNameOfTheOpeningButton() {
    WindowFixture f;
    TForm1& w = f.form();
    f.click(w.Button1);
    // Opened by Button1 with nothing picked, OK stores the pattern "*.dat" in Edit1.
    f.click(w.Button5);
    QCOMPARE(w.Edit1->text(), QString("*.dat"));
    f.click(w.Button2);
    f.typeOver(w.Edit3, "typed name");
    f.click(w.Button5);
    QCOMPARE(w.Edit2->text(), QString("typed name"));
    QCOMPARE(w.Edit1->text(), QString("*.dat"));
}

void NavigationTest::fileListIsReadAnewOnEveryOpening() {
    WindowFixture f;
    TForm1& w = f.form();
    f.writeFile("one.dat", "1,1\r\n");
    f.click(w.Button1);
    pick(w.FileListBox1, "one.dat");
    f.click(w.Button5);
    f.writeFile("two.dat", "1,1\r\n");
    // Reopening lists two.dat, written after the first opening, and forgets the earlier pick.
    f.click(w.Button1);
    QCOMPARE(listed(w.FileListBox1), (QStringList{"one.dat", "two.dat"}));
    QCOMPARE(w.FileListBox1->currentRow(), -1);
    QCOMPARE(w.Edit3->text(), QString("*.dat"));
}

void NavigationTest::editDataOpensEditorWithBounds() {
    WindowFixture f;
    TForm1& w = f.form();
    f.writeFile("shape.dat", "1,1\r\n");
    f.click(w.Button6);
    QCOMPARE(w.Notebook1->ActivePage(), QString("edit"));
    QCOMPARE(w.SpinEdit5->MinValue(), 0);
    // The bounds are the canvas's 160 by 120 from SpinEdit1 and SpinEdit2, both still at their
    // start values.
    QCOMPARE(w.SpinEdit5->MaxValue(), 160);
    QCOMPARE(w.SpinEdit6->MaxValue(), 120);
    QCOMPARE(listed(w.FileListBox2), QStringList{"shape.dat"});
    w.Memo2->Lines().append("10,10");
    f.click(w.Button9);
    QCOMPARE(w.Notebook1->ActivePage(), QString("main"));
    f.click(w.Button6);
    // The editor keeps its line over leaving the page with Button9 and coming back.
    QCOMPARE(w.Memo2->Lines().line(0), std::string("10,10"));
}

void NavigationTest::pagesMoveFocusToTheirFirstControl() {
    WindowFixture f;
    TForm1& w = f.form();
    // Each page puts the keyboard on its first control: Edit1 at start, then the file list, then
    // the editor.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.Edit1));
    f.click(w.Button1);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.FileListBox1));
    f.click(w.Button5);
    f.click(w.Button6);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.Memo2));
}

// A page with a builder gets its controls at the first ask, and tells so
// once they are there; asking again builds and tells nothing.
void NavigationTest::aPageTellsOnceWhenBuilt() {
    // A bare Notebook with no fixture: the pages, the builder and the hook are all this test's
    // own.
    Notebook book;
    constexpr PageName plain{"plain"};
    constexpr PageName later{"later"};
    QLabel* made = nullptr;
    book.addPage(plain);
    // The builder puts the label under the page it is given, so made is set only once that page
    // has been built.
    book.addPage(later, [&](QWidget* page) { made = new QLabel("made", page); });
    QStringList told;
    book.onBuilt = [&](PageName page) {
        told << page.text() + (made ? " with its controls" : " without");
    };
    QVERIFY(!book.isBuilt(later));
    // Asking for the page builds it, though isBuilt said no a line before; the hook runs after the
    // builder, which is why it finds the controls there.
    QVERIFY(book.page(later)->isAncestorOf(made));
    book.setActivePage(later);
    book.setActivePage(plain);
    QVERIFY(book.isBuilt(later));
    // One report in all: the later visit to the built page adds none, and the plain page, which
    // has no builder, none either.
    QCOMPARE(told, QStringList{"later with its controls"});
    QCOMPARE(book.ActivePage(), QString("plain"));
}

// Each press, and a click on the editor canvas, is told to whoever follows
// the form's commands: its control and name at the start, and the end, also
// of a command that fails (before its error box). A page built by a command
// is told within it.
void NavigationTest::commandsAreToldFromStartToEnd() {
    WindowFixture f;
    TForm1& w = f.form();
    QStringList told;
    w.commands.started = [&](QObject* source, const QString& what) {
        told << "start " + source->objectName() + " " + what;
    };
    w.commands.ended = [&] {
        // The count is of errors.unseen() at each end; the expected list has 0 even at Load's end,
        // though Load raises one error, so its box comes only after the end is told.
        told << QString("end, %1 error boxes").arg(f.dialogs.errors.unseen().size());
    };
    // Keeps the fixture's own onBuilt and calls it after recording, so whatever it does on a build
    // still happens.
    w.Notebook1->onBuilt = [&, before = w.Notebook1->onBuilt](PageName page) {
        told << "built " + page.text();
        before(page);
    };
    // The second line is a byte that converts to no number, which gives Load its one error.
    f.writeFile("a.dat", "1,1\r\n\xE9\r\n-3,-3\r\n");
    f.click(w.Button6);
    // The pointer is moved first so the canvas sees it at (37,52) before the click.
    QTest::mouseMove(w.Image3, QPoint(37, 52));
    QTest::mouseClick(w.Image3, Qt::LeftButton, {}, QPoint(37, 52));
    f.typeOver(w.Edit4, "a.dat");
    f.click(w.Button7);
    QCOMPARE(f.dialogs.errors.size(), 1); // the line that does not convert
    // "built edit" lies between Button6's start and end: the edit page is made within that
    // command.
    QCOMPARE(told, (QStringList{"start Button6 Edit Data", "built edit", "end, 0 error boxes",
                                "start Image3 Point", "end, 0 error boxes", "start Button7 Load",
                                "end, 0 error boxes"}));
}

void NavigationTest::exitClosesTheWindow() {
    WindowFixture f;
    TForm1& w = f.form();
    f.click(w.Button6);
    w.Memo2->Lines().append("10,10");
    // Button4 hides the window without asking, though the editor still holds an unsaved line.
    f.click(w.Button4);
    QVERIFY(!w.isVisible());
    QVERIFY(f.dialogs.messages.isEmpty() && f.dialogs.questions.isEmpty());
}

QTEST_MAIN(NavigationTest)
#include "navigation_test.moc"
