// The road of a frame run through the window: choosing the files, the frame
// settings, "Work", its messages and what it leaves on disk.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QToolButton>

#include "WindowFixture.h"
#include "outline/PointTables.h"
#include "widgets/Controls.h"
#include "widgets/FileListBox.h"
#include "widgets/Image.h"
#include "widgets/Memo.h"
#include "widgets/SpinEdit.h"

using namespace vellumo;

namespace {

const QByteArray kBegin = crlfLines({"10,10", "20,10", "-1,-1", "50,50", "60,60", "-3,-3"});
const QByteArray kEnd = crlfLines({"10,20", "40,10", "-1,-1", "70,50", "80,80", "-3,-3"});

// Picks a file the way a user would: the opener shows the file page, a click on the exact name in
// FileListBox1 must copy it into Edit3, and Button5 confirms the choice for the field that opener
// belongs to.
void chooseFile(WindowFixture& f, QPushButton* opener, const QString& name) {
    TForm1& w = f.form();
    f.click(opener);
    const auto items = w.FileListBox1->findItems(name, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(name));
    // visualItemRect is in viewport coordinates, so the click is sent to the viewport rather than
    // the list widget itself.
    QTest::mouseClick(w.FileListBox1->viewport(), Qt::LeftButton, {},
                      w.FileListBox1->visualItemRect(items.first()).center());
    QCOMPARE(w.Edit3->text(), name);
    f.click(w.Button5);
}

// Counts frames from 000.bmp up to the first missing number, so a gap hides any later files. With
// the default frame count of 10, steps 0 to 10 inclusive give 11.
int bitmapCount(const WindowFixture& f) {
    int n = 0;
    while (f.exists(QString::asprintf("%03d.bmp", n)))
        ++n;
    return n;
}

// Two outlines on disk, named in the two name fields.
void nameFiles(WindowFixture& f, const QByteArray& begin, const QByteArray& end) {
    f.writeFile("a.dat", begin);
    f.writeFile("b.dat", end);
    f.form().Edit1->setText("a.dat");
    f.form().Edit2->setText("b.dat");
}

// Only exact pure black counts, so a grey edge pixel reads as not drawn.
bool black(const QImage& img, int x, int y) {
    return img.pixel(x, y) == qRgb(0, 0, 0);
}

} // namespace

class WorkTest : public QObject {
    Q_OBJECT
private slots:
    void wholeRoadWritesFramesAndExport();
    void missingFilesAreReported_data();
    void missingFilesAreReported();
    void conversionErrorEndsTheCommandKeepingEarlierWork();
    void tooLongOutlineIsRefusedBeforeAnythingIsStored();
    void typedFrameCountIsLimitedWhenWorkIsPressed();
    void emptiedFrameCountReadsAsTen();
    void exportStepFollowsFrameCount();
    void typingOverSelectedFrameCount();
    void lineWidthIsTheWidthOfEveryLine();
    void beginAndEndDataResetExportStep();
    void runIsOneCommit_data();
    void runIsOneCommit();
};

// Runs the user's whole path, choosing both files through the file page, so the names in Edit1 and
// Edit2 come from the list clicks rather than being typed.
void WorkTest::wholeRoadWritesFramesAndExport() {
    WindowFixture f;
    TForm1& w = f.form();
    f.writeFile("cat.dat", kBegin);
    f.writeFile("dog.dat", kEnd);
    chooseFile(f, w.Button1, "cat.dat");
    QCOMPARE(w.Edit1->text(), QString("cat.dat"));
    chooseFile(f, w.Button2, "dog.dat");
    QCOMPARE(w.Edit2->text(), QString("dog.dat"));
    QCOMPARE(w.Notebook1->ActivePage(), QString("main"));

    // A line width of 1 keeps the pixel checks below to exactly the points on each line.
    w.SpinEdit3->setValue(1);
    // Export step 3 makes the run also write the step-3 outline, named from both files' base
    // names.
    f.typeOver(w.SpinEdit8->lineEdit(), "3");
    f.click(w.Button3);

    QCOMPARE(f.dialogs.messages, QStringList{"Complete !"});
    QVERIFY(f.dialogs.errors.isEmpty());
    // 000 to 010: both ends plus the nine steps between them.
    QCOMPARE(bitmapCount(f), 11);
    QCOMPARE(w.Panel11->Caption(), QString("cat-dog"));
    QCOMPARE(f.readFile("cat-dog003.dat"),
             crlfLines({"10,13", "26,10", "-1,-1", "56,50", "66,66", "-3,-3"}));
    // The run leaves the editor's point list untouched and empty.
    QCOMPARE(w.Memo2->Lines().count(), 0);

    // Step 10 is the end outline: (10,20) to (40,10), the end pixel unset.
    QImage last("010.bmp");
    QCOMPARE(last.size(), QSize(160, 120));
    QVERIFY(black(last, 10, 20));
    QVERIFY(!black(last, 40, 10));
    QVERIFY(black(last, 70, 50));
    QVERIFY(!black(last, 55, 30)); // no segment across the pen-up marker
    // The preview shows the last step.
    QCOMPARE(w.Image1->picture(), last.convertToFormat(QImage::Format_RGB32));
}

void WorkTest::missingFilesAreReported_data() {
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("message");
    QTest::newRow("both empty") << ""
                                << ""
                                << "Begining data file is not found.";
    // Neither a mask nor a folder counts as a data file; both are reported in the same way as a
    // missing name.
    QTest::newRow("mask text") << "*.dat"
                               << "b.dat"
                               << "Begining data file is not found.";
    QTest::newRow("a folder") << "sub"
                              << "b.dat"
                              << "Begining data file is not found.";
    // Here the begin file exists, so only the end file's check fails.
    QTest::newRow("end missing") << "a.dat"
                                 << "none.dat"
                                 << "Ending data file is not found.";
}

void WorkTest::missingFilesAreReported() {
    QFETCH(QString, begin);
    QFETCH(QString, end);
    QFETCH(QString, message);
    WindowFixture f;
    TForm1& w = f.form();
    f.writeFile("a.dat", crlfLines({"31,32", "-3,-3"}));
    f.writeFile("b.dat", crlfLines({"41,42", "-3,-3"}));
    QDir().mkdir(f.path("sub"));
    w.Edit1->setText(begin);
    w.Edit2->setText(end);
    f.click(w.Button3);
    QCOMPARE(f.dialogs.messages, QStringList{message});
    QVERIFY(!f.exists("000.bmp"));
    // The begin file is read into the point tables before the end file is found missing, so its
    // first x, 31, stays stored.
    if (begin == "a.dat") QCOMPARE(pointTables().BeginX[0], 31);
}

void WorkTest::conversionErrorEndsTheCommandKeepingEarlierWork() {
    WindowFixture f;
    TForm1& w = f.form();
    f.writeFile("a.dat", crlfLines({"77,78", "20,oops", "-3,-3"}));
    f.writeFile("b.dat", kEnd);
    w.Edit1->setText("a.dat");
    w.Edit2->setText("b.dat");
    f.click(w.Button3);
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY2(f.dialogs.errors.first().contains("oops"), qPrintable(f.dialogs.errors.first()));
    // The file and the line are named with the text.
    QCOMPARE(f.dialogs.errors.first(),
             QString("\"a.dat\", line 2 (\"20,oops\"): \"oops\" is not an integer."));
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(pointTables().BeginX[0], 77);
    QCOMPARE(pointTables().BeginX[1], 20);
    QVERIFY(!f.exists("000.bmp"));
}

void WorkTest::tooLongOutlineIsRefusedBeforeAnythingIsStored() {
    WindowFixture f;
    TForm1& w = f.form();
    QStringList many;
    // 201 points is one more than the 200 that the error text names.
    for (int i = 0; i < 201; ++i)
        many << "99,99";
    f.writeFile("long.dat", crlfLines(many));
    f.writeFile("b.dat", kEnd);
    // Seeded so that an unchanged 5 afterwards shows the length was refused before any point was
    // written.
    pointTables().BeginX[0] = 5;
    w.Edit1->setText("long.dat");
    w.Edit2->setText("b.dat");
    f.click(w.Button3);
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY(f.dialogs.errors.first().contains("long.dat"));
    QVERIFY(f.dialogs.errors.first().contains("200"));
    QCOMPARE(pointTables().BeginX[0], 5);
}

void WorkTest::typedFrameCountIsLimitedWhenWorkIsPressed() {
    WindowFixture f;
    TForm1& w = f.form();
    nameFiles(f, kBegin, kEnd);
    // The field keeps a typed 5 while editing. It is raised to 10 only when Work reads it.
    f.typeOver(w.SpinEdit4->lineEdit(), "5");
    QCOMPARE(w.SpinEdit4->text(), QString("5"));
    f.click(w.Button3);
    QCOMPARE(w.SpinEdit4->text(), QString("10"));
    QCOMPARE(bitmapCount(f), 11);
    QCOMPARE(f.dialogs.messages, QStringList{"Complete !"});
}

void WorkTest::emptiedFrameCountReadsAsTen() {
    WindowFixture f;
    TForm1& w = f.form();
    // Emptying the field leaves its text empty while its value reads as 10.
    f.typeOver(w.SpinEdit4->lineEdit(), "");
    QTest::keyClick(w.SpinEdit4->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(w.SpinEdit4->text(), QString());
    QCOMPARE(w.SpinEdit4->Value(), 10);
    // Letters are refused; digits and signs are taken.
    QTest::keyClicks(w.SpinEdit4->lineEdit(), "a1b2");
    QCOMPARE(w.SpinEdit4->text(), QString("12"));
}

void WorkTest::exportStepFollowsFrameCount() {
    WindowFixture f;
    TForm1& w = f.form();
    // Drops the count from 20 to 19. The export step's upper bound is the count minus one (19 →
    // 18), and a step above the new bound is pulled down to it.
    w.SpinEdit4->setValue(20);
    w.SpinEdit8->setMaxValue(19);
    w.SpinEdit8->setValue(19);
    QTest::mouseClick(w.SpinEdit4->downButton(), Qt::LeftButton);
    QCOMPARE(w.SpinEdit4->Value(), 19);
    QCOMPARE(w.SpinEdit8->Value(), 18);
    QCOMPARE(w.SpinEdit8->MaxValue(), 18);

    // Raising the count lifts the bound to 19 but leaves the step where it was.
    w.SpinEdit4->setValue(10);
    w.SpinEdit8->setValue(9);
    QTest::mouseClick(w.SpinEdit4->lineEdit(), Qt::LeftButton);
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(w.SpinEdit4->lineEdit(), Qt::Key_Up);
    QCOMPARE(w.SpinEdit4->Value(), 20);
    QCOMPARE(w.SpinEdit8->Value(), 9);
    QCOMPARE(w.SpinEdit8->MaxValue(), 19);
    // The frame count stops at its bound.
    w.SpinEdit4->setValue(99);
    QTest::keyClick(w.SpinEdit4->lineEdit(), Qt::Key_Up);
    QCOMPARE(w.SpinEdit4->Value(), 99);
}

void WorkTest::typingOverSelectedFrameCount() {
    WindowFixture f;
    TForm1& w = f.form();
    w.SpinEdit8->setValue(7);
    QTest::mouseClick(w.SpinEdit4->lineEdit(), Qt::LeftButton);
    w.SpinEdit4->lineEdit()->selectAll();
    // Typing over the selection counts keystroke by keystroke: "2" alone sets the bound to 1 and
    // clips the step from 7 to 1. Once "25" is typed the bound is 24, but the step stays at 1.
    QTest::keyClick(w.SpinEdit4->lineEdit(), Qt::Key_2);
    QCOMPARE(w.SpinEdit8->Value(), 1);
    QCOMPARE(w.SpinEdit8->MaxValue(), 1);
    QTest::keyClick(w.SpinEdit4->lineEdit(), Qt::Key_5);
    QCOMPARE(w.SpinEdit8->MaxValue(), 24);
    QCOMPARE(w.SpinEdit8->Value(), 1);
    // At most three characters.
    QTest::keyClicks(w.SpinEdit4->lineEdit(), "123");
    // Text already holds "25", so only the first of the three digits is taken.
    QCOMPARE(w.SpinEdit4->text(), QString("251"));
}

void WorkTest::lineWidthIsTheWidthOfEveryLine() {
    for (int width : {1, 3}) {
        WindowFixture f;
        TForm1& w = f.form();
        // A horizontal line at y=60 in both files, so every frame draws the same segment.
        const QByteArray line = crlfLines({"10,60", "100,60", "-3,-3"});
        nameFiles(f, line, line);
        w.SpinEdit3->setValue(width);
        f.click(w.Button3);
        QCOMPARE(f.dialogs.messages, QStringList{"Complete !"});
        for (const char* name : {"000.bmp", "010.bmp"}) {
            QImage img(name);
            // Width 3 covers rows 59 to 61 and width 1 only row 60. Row 62 must stay clear in both
            // cases.
            QVERIFY(black(img, 50, 60));
            QCOMPARE(black(img, 50, 61), width == 3);
            QCOMPARE(black(img, 50, 59), width == 3);
            QVERIFY(!black(img, 50, 62));
        }
    }
}

// A completed run sets the export step and the caption "a-b". Choosing either file again must
// switch to the file page and clear both.
void WorkTest::beginAndEndDataResetExportStep() {
    for (bool end : {false, true}) {
        WindowFixture f;
        TForm1& w = f.form();
        nameFiles(f, kBegin, kEnd);
        w.SpinEdit8->setValue(4);
        f.click(w.Button3);
        QCOMPARE(f.dialogs.messages, QStringList{"Complete !"});
        QCOMPARE(w.Panel11->Caption(), QString("a-b"));
        f.click(end ? w.Button2 : w.Button1);
        QCOMPARE(w.Notebook1->ActivePage(), QString("file"));
        QCOMPARE(w.SpinEdit8->Value(), 0);
        QCOMPARE(w.Panel11->Caption(), QString());
    }
}

void WorkTest::runIsOneCommit_data() {
    QTest::addColumn<QString>("exportFile"); // what stands where the export goes
    QTest::addColumn<QString>("error");      // how the error box begins
    // The export name already exists and can be read but not written.
    QTest::newRow("read-only export") << "read-only"
                                      << "\"a-b003.dat\" cannot be written: Permission denied.";
    // The export name is a link to a.dat, so writing it would overwrite the begin file.
    QTest::newRow("export over the begin file") << "begin"
                                                << "\"a-b003.dat\" is the same file as the input";
}

// The frames and the export are written together: when the export cannot
// be, or would replace an input, no frame is replaced either, no temporary
// is left and "Complete !" is not shown.
void WorkTest::runIsOneCommit() {
    QFETCH(QString, exportFile);
    QFETCH(QString, error);
    WindowFixture f;
    TForm1& w = f.form();
    nameFiles(f, kBegin, kEnd);
    // Frames from an earlier run that a failed run must leave byte for byte.
    for (const char* frame : {"000.bmp", "003.bmp", "010.bmp"}) f.writeFile(frame, "earlier");
    if (exportFile == "read-only") {
        f.writeFile("a-b003.dat", "earlier export");
        QVERIFY(QFile::setPermissions(f.path("a-b003.dat"), QFile::ReadOwner));
    } else {
        // A relative link target resolves in the link's own directory, so it points at the a.dat
        // written above.
        QVERIFY(QFile::link("a.dat", f.path("a-b003.dat")));
    }
    // Hidden files are listed too, so a leftover temporary with a dot name would change the
    // listing.
    const QStringList before = QDir(f.path(".")).entryList(QDir::Files | QDir::Hidden);
    // Step 3 names the export a-b003.dat, the very file set up above.
    w.SpinEdit8->setValue(3);

    f.click(w.Button3);

    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY2(f.dialogs.errors.first().startsWith(error), qPrintable(f.dialogs.errors.first()));
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(QDir(f.path(".")).entryList(QDir::Files | QDir::Hidden), before);
    for (const char* frame : {"000.bmp", "003.bmp", "010.bmp"})
        QCOMPARE(f.readFile(frame), QByteArray("earlier"));
    // The begin file is read back through its real name, showing that nothing was written through
    // the link.
    QCOMPARE(f.readFile("a.dat"), kBegin);
}

// The test class is declared in this file, so the moc output for its Q_OBJECT must be included
// here.
QTEST_MAIN(WorkTest)
#include "work_test.moc"
