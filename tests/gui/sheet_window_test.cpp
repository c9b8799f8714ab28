// The sheet window: opened as a user does, its table round-tripping a sheet
// file, editing keys, errors naming the row, frames and GIF as the command
// line writes them.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <sstream>

#include "Cli.h"
#include "GifDecode.h"
#include "WindowFixture.h"
#include "frames/Preview.h"
#include "preview/PreviewWindow.h"
#include "sheet/SheetWindow.h"
#include "widgets/Image.h"
#include "widgets/SpinEdit.h"

using namespace vellumo;

namespace {

const QByteArray kSquare =
    crlfLines({"40,30", "120,30", "120,90", "40,90", "40,30", "-1,-1", "80,60", "-3,-3"});
const QByteArray kDiamond =
    crlfLines({"80,10", "150,60", "80,110", "10,60", "80,10", "-1,-1", "80,40", "-3,-3"});
// A short bar, far from the two others, so that frames of different ways
// hardly overlap.
const QByteArray kBar = crlfLines({"20,100", "60,110", "-3,-3"});

SheetWindow* sheet(TForm1& w) {
    return w.findChild<SheetWindow*>("Sheet");
}

SheetWindow* pressF6(WindowFixture& f) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    return sheet(f.form());
}

QString cell(SheetWindow* s, int row, int column) {
    return s->KeyTable->item(row, column)->text();
}

void setCell(SheetWindow* s, int row, int column, const QString& text) {
    s->KeyTable->item(row, column)->setText(text);
}

// The preview's picture reduced to frame pixels (it is enlarged 3 x).
QImage shownFrame(PreviewWindow* p) {
    const QImage big = p->Canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage small(big.width() / 3, big.height() / 3, QImage::Format_RGB32);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            small.setPixel(x, y, big.pixel(3 * x, 3 * y));
    return small;
}

QImage writtenFrame(const WindowFixture& f, int i) {
    return QImage(f.path(QString("%1.bmp").arg(i, 3, 10, QChar('0'))))
        .convertToFormat(QImage::Format_RGB32);
}

// The reloads that edits asked for are done.
bool settled(PreviewWindow* p) {
    for (int i = 0; i < 100 && p->reloadPending(); ++i)
        QCoreApplication::processEvents();
    return !p->reloadPending();
}

int runCli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = cli::run(args, out, err);
    if (status != 0) qWarning("%s", err.str().c_str());
    return status;
}

} // namespace

class SheetWindowTest : public QObject {
    Q_OBJECT
private slots:
    void f6ButtonAndMenuOpenIt();
    void openAndSaveRoundTripTheFileByteForByte();
    void editingKeysAddRemoveMoveAndChoose();
    void errorsNameTheRow();
    void writeFramesAndGifAreTheCommandLines();
    void previewPlaysTheWholeSequenceAcrossAJoin();
    void previewFollowsTheTableAndNamesABadRow();
    void turnsTakeWhatTheCommandLineTakes();
    void smoothShowsTheShapeColumnsAndThePreviewsWholePaths();
};

void SheetWindowTest::f6ButtonAndMenuOpenIt() {
    WindowFixture f;
    TForm1& w = f.form();
    QVERIFY(!sheet(w));
    SheetWindow* s = pressF6(f);
    QVERIFY(s);
    QVERIFY(s->isVisible());
    QVERIFY(s->isWindow());
    s->close();
    f.click(w.findChild<QPushButton*>("SheetButton"));
    QVERIFY(s->isVisible());
    s->close();
    w.findChild<QAction*>("SheetAction")->trigger();
    QVERIFY(s->isVisible());
    QCOMPARE(w.findChildren<SheetWindow*>().size(), 1);
}

void SheetWindowTest::openAndSaveRoundTripTheFileByteForByte() {
    WindowFixture f;
    QDir(f.path("")).mkdir("walk");
    const QByteArray text = "a.dat frames=12 timing=ease-out hold=2\n"
                            "\"b c.dat\" frames=30 motion=rigid turns=1\n"
                            "a.dat\n"
                            "cycle\n";
    f.writeFile("walk/walk.sheet", text);
    SheetWindow* s = pressF6(f);
    f.dialogs.fileNames << f.path("walk/walk.sheet");
    f.click(s->OpenButton);
    QCOMPARE(f.dialogs.errors, QStringList());
    QCOMPARE(s->KeyTable->rowCount(), 3);
    QCOMPARE(cell(s, 1, SheetWindow::FileColumn), QString("b c.dat"));
    QCOMPARE(cell(s, 0, SheetWindow::TimingColumn), QString("ease-out"));
    QCOMPARE(cell(s, 1, SheetWindow::FramesColumn), QString("30"));
    QVERIFY(s->CycleBox->isChecked());

    // Saved elsewhere in the same folder: the same bytes.
    f.dialogs.fileNames << f.path("walk/copy.sheet");
    f.click(s->SaveButton);
    QCOMPARE(f.dialogs.errors, QStringList());
    QCOMPARE(f.readFile("walk/copy.sheet"), text);

    // Saved into another folder: the names still lead to the same files.
    f.dialogs.fileNames << f.path("moved.sheet");
    f.click(s->SaveButton);
    QCOMPARE(f.readFile("moved.sheet"),
             QByteArray("walk/a.dat frames=12 timing=ease-out hold=2\n"
                        "\"walk/b c.dat\" frames=30 motion=rigid turns=1\n"
                        "walk/a.dat\n"
                        "cycle\n"));
}

void SheetWindowTest::editingKeysAddRemoveMoveAndChoose() {
    WindowFixture f;
    f.writeFile("a.dat", kSquare);
    f.writeFile("b.dat", kDiamond);
    SheetWindow* s = pressF6(f);
    QCOMPARE(s->KeyTable->rowCount(), 2);
    // The per-row chooser fills the row's file.
    f.dialogs.fileNames << f.path("a.dat") << f.path("b.dat");
    auto* choose0 = qobject_cast<QToolButton*>(s->KeyTable->cellWidget(0, SheetWindow::ChooseColumn));
    auto* choose1 = qobject_cast<QToolButton*>(s->KeyTable->cellWidget(1, SheetWindow::ChooseColumn));
    QTest::mouseClick(choose0, Qt::LeftButton);
    QTest::mouseClick(choose1, Qt::LeftButton);
    QCOMPARE(cell(s, 0, SheetWindow::FileColumn), QString("a.dat"));
    QCOMPARE(cell(s, 1, SheetWindow::FileColumn), QString("b.dat"));

    s->KeyTable->setCurrentCell(1, 0);
    f.click(s->AddButton);
    QCOMPARE(s->KeyTable->rowCount(), 3);
    QCOMPARE(s->KeyTable->currentRow(), 2);
    setCell(s, 2, SheetWindow::FileColumn, "a.dat");
    setCell(s, 2, SheetWindow::HoldColumn, "4");
    f.click(s->UpButton);
    QCOMPARE(s->KeyTable->currentRow(), 1);
    QCOMPARE(cell(s, 1, SheetWindow::HoldColumn), QString("4"));
    QCOMPARE(cell(s, 2, SheetWindow::FileColumn), QString("b.dat"));
    f.click(s->DownButton);
    QCOMPARE(cell(s, 2, SheetWindow::HoldColumn), QString("4"));
    f.click(s->RemoveButton);
    QCOMPARE(s->KeyTable->rowCount(), 2);
    QCOMPARE(sheetText(s->sheet()), std::string("a.dat\nb.dat\n"));
}

void SheetWindowTest::errorsNameTheRow() {
    WindowFixture f;
    f.writeFile("a.dat", kSquare);
    SheetWindow* s = pressF6(f);
    setCell(s, 0, SheetWindow::FileColumn, "a.dat");
    setCell(s, 1, SheetWindow::FileColumn, "missing.dat");
    f.click(s->WriteFramesButton);
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY2(f.dialogs.errors[0].contains("row 2: \"missing.dat\" is not found."),
             qPrintable(f.dialogs.errors[0]));
    QVERIFY(!f.exists("000.bmp"));

    // A folder or a name too long for the system, in a row or opened as the
    // sheet, is said to be that.
    QDir(f.path("")).mkdir("dir.dat");
    const QString tooLong(5000, 'x');
    const QString longSays = "\" is too long a name: the system takes at most 255 bytes";
    const struct {
        QString name, says;
    } unreadable[] = {{"dir.dat", "\" is a folder, not a file."}, {tooLong, longSays}};
    for (const auto& u : unreadable) {
        f.dialogs.reset();
        setCell(s, 1, SheetWindow::FileColumn, u.name);
        f.click(s->WriteFramesButton);
        QCOMPARE(f.dialogs.errors.size(), 1);
        QVERIFY2(f.dialogs.errors[0].contains("row 2: \"" + u.name + u.says),
                 qPrintable(f.dialogs.errors[0].left(200)));
        f.dialogs.reset();
        f.dialogs.fileNames << f.path(u.name);
        f.click(s->OpenButton);
        QCOMPARE(f.dialogs.errors.size(), 1);
        QVERIFY2(f.dialogs.errors[0].contains(f.path(u.name) + u.says),
                 qPrintable(f.dialogs.errors[0].left(200)));
    }
    QVERIFY(!f.exists("000.bmp"));

    f.dialogs.reset();
    setCell(s, 1, SheetWindow::FileColumn, "a.dat");
    setCell(s, 0, SheetWindow::FramesColumn, "9");
    f.click(s->WriteFramesButton);
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY2(f.dialogs.errors[0].contains("row 1: \"frames=9\""), qPrintable(f.dialogs.errors[0]));

    // A sheet file with an error names its line; the table stays as it was.
    f.dialogs.reset();
    f.writeFile("bad.sheet", "a.dat\nb.dat hold=100\n");
    f.dialogs.fileNames << f.path("bad.sheet");
    f.click(s->OpenButton);
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY2(f.dialogs.errors[0].contains("line 2: \"hold=100\""), qPrintable(f.dialogs.errors[0]));
    QCOMPARE(cell(s, 0, SheetWindow::FramesColumn), QString("9"));
}

void SheetWindowTest::writeFramesAndGifAreTheCommandLines() {
    WindowFixture f;
    TForm1& w = f.form();
    f.writeFile("a.dat", kSquare);
    f.writeFile("b.dat", kDiamond);
    const QByteArray text = "a.dat frames=10 hold=1\nb.dat frames=11\ncycle\n";
    f.writeFile("loop.sheet", text);
    w.SpinEdit3->setValue(3);
    SheetWindow* s = pressF6(f);
    f.dialogs.fileNames << f.path("loop.sheet");
    f.click(s->OpenButton);
    f.click(s->WriteFramesButton);
    QCOMPARE(f.dialogs.errors, QStringList());
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0], QString("Wrote 22 frames, 000.bmp to 021.bmp."));

    s->FpsSpin->setValue(10);
    f.dialogs.fileNames << f.path("loop"); // no extension given
    f.click(s->SaveGifButton);
    QCOMPARE(f.dialogs.errors, QStringList());
    QCOMPARE(f.dialogs.messages.last(), QString("Wrote %1.gif.").arg(f.path("loop")));
    QVERIFY(f.exists("loop.gif"));

    QVERIFY(runCli({"sheet", f.path("loop.sheet").toStdString(), "--out",
                    f.path("cli").toStdString(), "--line-width", "3", "--fps", "10", "--gif",
                    f.path("cli.gif").toStdString()}) == 0);
    for (int i = 0; i < 22; ++i) {
        const QString name = QString("%1.bmp").arg(i, 3, 10, QChar('0'));
        QVERIFY2(f.readFile(name) == f.readFile("cli/" + name), qPrintable(name));
    }
    QVERIFY(!f.exists("022.bmp"));
    QCOMPARE(f.readFile("loop.gif"), f.readFile("cli.gif"));
}

void SheetWindowTest::previewPlaysTheWholeSequenceAcrossAJoin() {
    WindowFixture f;
    f.writeFile("a.dat", kSquare);
    f.writeFile("b.dat", kDiamond);
    f.writeFile("c.dat", kBar);
    // Way 1: its step 0 three times, steps 1-9 (frames 0-11); way 2: steps
    // 0-12 (frames 12-24), the last key held once more (frame 25).
    f.writeFile("walk.sheet", "a.dat frames=10 hold=2 timing=ease-in\n"
                              "b.dat frames=12 motion=rigid\n"
                              "c.dat hold=1\n");
    SheetWindow* s = pressF6(f);
    f.dialogs.fileNames << f.path("walk.sheet");
    f.click(s->OpenButton);
    f.click(s->WriteFramesButton);
    QCOMPARE(f.dialogs.messages, QStringList{"Wrote 26 frames, 000.bmp to 025.bmp."});

    QVERIFY(!s->previewWindow());
    shoot(s, "sheet-window");
    f.click(s->PreviewButton);
    PreviewWindow* p = s->previewWindow();
    QVERIFY(p);
    QVERIFY(p->isVisible());
    QCOMPARE(f.dialogs.errors, QStringList());
    QVERIFY(p->showsSequence());
    QVERIFY(!p->stale());
    QCOMPARE(p->StepLabel->text(), QString("0 / 25"));
    QCOMPARE(p->StepSlider->maximum(), 25);
    // Each way's timing and motion are the sheet's.
    QVERIFY(!p->TimingBox->isEnabled());
    QVERIFY(!p->MotionBox->isEnabled());
    // The form's own preview is another window, of the pair.
    QVERIFY(!f.form().findChild<PreviewWindow*>("Preview"));

    // Stepping across the join by the keys, every frame is the one written.
    QApplication::setActiveWindow(p);
    QVERIFY(QTest::qWaitForWindowActive(p));
    p->setStep(10);
    for (int i = 10; i <= 14; ++i) {
        QCOMPARE(p->step(), i);
        QCOMPARE(shownFrame(p), writtenFrame(f, i));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    }
    QCOMPARE(p->StepLabel->text(), QString("15 / 25"));
    // The boxes show the shown way's own timing and motion.
    QCOMPARE(p->TimingBox->currentText(), QString("Linear"));
    QCOMPARE(p->MotionBox->currentText(), QString("Rigid"));
    p->setStep(3);
    QCOMPARE(p->TimingBox->currentText(), QString("Ease in"));
    QCOMPARE(p->MotionBox->currentText(), QString("Linear"));
    p->setStep(15);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QCOMPARE(p->step(), 25);
    QCOMPARE(shownFrame(p), writtenFrame(f, 25));

    // At the join the earlier onion frame is the first way's last step.
    p->OnionBefore->setValue(1);
    p->setStep(12);
    const QImage shown = shownFrame(p);
    const QImage self = writtenFrame(f, 12), before = writtenFrame(f, 11);
    const QRgb earlier = 0xFF000000u | onionColor(true, 1);
    int tinted = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            QRgb want = qRgb(255, 255, 255);
            if (before.pixel(x, y) == qRgb(0, 0, 0)) want = earlier;
            if (self.pixel(x, y) == qRgb(0, 0, 0)) want = qRgb(0, 0, 0);
            QCOMPARE(shown.pixel(x, y), want);
            tinted += want == earlier;
        }
    QVERIFY(tinted > 50);
    shoot(p, "sheet-preview-at-a-join");

    // Points are the shown frame's way's: the first way moves the square's
    // six points, the second the diamond's.
    p->PointsBox->setChecked(true);
    QCOMPARE(p->pointLines().front().beginX, 80);
    p->setStep(11);
    QCOMPARE(p->pointLines().front().beginX, 40);

    // Its "Write frames" is the sheet window's.
    f.dialogs.reset();
    f.click(p->WriteFramesButton);
    QCOMPARE(f.dialogs.messages, QStringList{"Wrote 26 frames, 000.bmp to 025.bmp."});

    // In the format the preview's row chooses.
    f.dialogs.reset();
    p->FormatBox->setCurrentText("PNG");
    f.click(p->WriteFramesButton);
    QCOMPARE(f.dialogs.messages, QStringList{"Wrote 26 frames, 000.png to 025.png."});
    for (int i : {11, 12, 25})
        QCOMPARE(QImage(f.path(QString("%1.png").arg(i, 3, 10, QChar('0'))))
                     .convertToFormat(QImage::Format_RGB32),
                 writtenFrame(f, i));
    p->FormatBox->setCurrentText("BMP");

    // So is its "Save GIF…", played as the preview's mode says: ping-pong
    // goes up to frame 25 and back down to frame 1.
    f.dialogs.reset();
    p->ModeBox->setCurrentText("Ping-pong");
    f.dialogs.fileNames << f.path("walk.gif");
    f.click(p->SaveGifButton);
    QCOMPARE(f.dialogs.messages, QStringList{QString("Wrote %1.").arg(f.path("walk.gif"))});
    const QByteArray bytes = f.readFile("walk.gif");
    const test::DecodedGif gif =
        test::decodeGif(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    QCOMPARE(gif.frames.size(), std::size_t(26 + 24));
    for (int k = 0; k < 50; ++k) {
        const QImage frame = writtenFrame(f, k <= 25 ? k : 50 - k);
        std::vector<std::uint32_t> want;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                want.push_back(frame.pixel(x, y) & 0xFFFFFFu);
        QVERIFY2(gif.frames[std::size_t(k)].pixels == want, qPrintable(QString::number(k)));
    }
}

void SheetWindowTest::previewFollowsTheTableAndNamesABadRow() {
    WindowFixture f;
    f.writeFile("a.dat", kSquare);
    f.writeFile("b.dat", kDiamond);
    f.writeFile("bad.dat", crlfLines({"10,10", "twelve,3", "-3,-3"}));
    SheetWindow* s = pressF6(f);
    setCell(s, 0, SheetWindow::FileColumn, "a.dat");
    setCell(s, 1, SheetWindow::FileColumn, "b.dat");
    f.click(s->PreviewButton);
    PreviewWindow* p = s->previewWindow();
    QCOMPARE(p->StepLabel->text(), QString("0 / 10"));

    // Edits of the table, the cycle and the pen are followed at the next turn.
    setCell(s, 0, SheetWindow::FramesColumn, "20");
    QVERIFY(settled(p));
    QCOMPARE(p->StepLabel->text(), QString("0 / 20"));
    s->CycleBox->setChecked(true);
    QVERIFY(settled(p));
    QCOMPARE(p->StepLabel->text(), QString("0 / 29"));
    s->KeyTable->setCurrentCell(1, 0);
    f.click(s->AddButton);
    setCell(s, 2, SheetWindow::FileColumn, "a.dat");
    QVERIFY(settled(p));
    QCOMPARE(p->StepLabel->text(), QString("0 / 39"));

    // A key file changed on disk is followed too (a.dat stands twice).
    p->setStep(10);
    const QImage old = shownFrame(p);
    f.writeFile("b.dat", kBar);
    QTRY_VERIFY_WITH_TIMEOUT(shownFrame(p) != old, 5000);
    QVERIFY(settled(p));
    QCOMPARE(p->step(), 10);

    // A row that cannot run marks the picture out of date, naming the row,
    // without a box; Reload says it in the error box.
    setCell(s, 1, SheetWindow::FileColumn, "bad.dat");
    QVERIFY(settled(p));
    QVERIFY(p->stale());
    QVERIFY2(p->StaleBanner->text().contains("row 2: \"bad.dat\""),
             qPrintable(p->StaleBanner->text()));
    QVERIFY(!p->WriteFramesButton->isEnabled());
    QCOMPARE(f.dialogs.errors, QStringList());
    f.click(p->ReloadButton);
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY2(f.dialogs.errors[0].contains("row 2: \"bad.dat\""), qPrintable(f.dialogs.errors[0]));
    QVERIFY2(f.dialogs.errors[0].contains("twelve"), qPrintable(f.dialogs.errors[0]));

    setCell(s, 1, SheetWindow::FramesColumn, "100");
    setCell(s, 1, SheetWindow::FileColumn, "b.dat");
    QVERIFY(settled(p));
    QVERIFY(p->stale());
    QVERIFY2(p->StaleBanner->text().contains("row 2: \"frames=100\""),
             qPrintable(p->StaleBanner->text()));
    setCell(s, 1, SheetWindow::FramesColumn, "10");
    QVERIFY(settled(p));
    QVERIFY(!p->stale());
    QVERIFY(p->WriteFramesButton->isEnabled());
    QCOMPARE(f.dialogs.errors.size(), 1);
}

// The table takes the turns a sheet file and the command line take.
void SheetWindowTest::turnsTakeWhatTheCommandLineTakes() {
    WindowFixture f;
    SheetWindow* s = pressF6(f);
    setCell(s, 0, SheetWindow::FileColumn, "a.dat");
    setCell(s, 1, SheetWindow::FileColumn, "b.dat");
    setCell(s, 0, SheetWindow::MotionColumn, "rigid");
    setCell(s, 0, SheetWindow::TurnsColumn, "-1000");
    QCOMPARE(s->sheet().keys[0].turns, -1000);
    setCell(s, 0, SheetWindow::TurnsColumn, "1000");
    QCOMPARE(s->sheet().keys[0].turns, 1000);
    setCell(s, 0, SheetWindow::TurnsColumn, "1001");
    QVERIFY_THROWS_EXCEPTION(SheetError, s->sheet());
}

// "smooth" checked: the tension, continuity and bias columns show
// while it is checked, the window wider by them; the sheet round-trips,
// writes what the command line writes, and its preview's paths go through
// every key.
void SheetWindowTest::smoothShowsTheShapeColumnsAndThePreviewsWholePaths() {
    WindowFixture f;
    f.writeFile("a.dat", kSquare);
    f.writeFile("b.dat", kDiamond);
    f.writeFile("c.dat", crlfLines({"20,70", "60,70", "60,110", "20,110", "20,70", "-1,-1", "40,90",
                                    "-3,-3"}));
    const QByteArray text = "a.dat tension=0.5\n"
                            "b.dat frames=12 continuity=0.25 bias=-1\n"
                            "c.dat\n"
                            "smooth\n"
                            "cycle\n";
    f.writeFile("loop.sheet", text);
    SheetWindow* s = pressF6(f);
    QVERIFY(!s->SmoothBox->isChecked());
    const int shapes[] = {SheetWindow::TensionColumn, SheetWindow::ContinuityColumn,
                          SheetWindow::BiasColumn};
    for (int c : shapes)
        QVERIFY(s->KeyTable->isColumnHidden(c));
    // The box stands where no control stood: the window keeps its size.
    QCOMPARE(s->size(), QSize(620, 360));
    for (QWidget* other : s->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        QVERIFY2(other == s->SmoothBox || !other->geometry().intersects(s->SmoothBox->geometry()),
                 qPrintable(other->objectName()));
    const int narrow = s->width();
    const int fileWidth = s->KeyTable->columnWidth(SheetWindow::FileColumn);

    f.dialogs.fileNames << f.path("loop.sheet");
    f.click(s->OpenButton);
    QCOMPARE(f.dialogs.errors, QStringList());
    QVERIFY(s->SmoothBox->isChecked());
    QVERIFY(s->CycleBox->isChecked());
    for (int c : shapes)
        QVERIFY(!s->KeyTable->isColumnHidden(c));
    QCOMPARE(s->width(), narrow + 60 + 75 + 50);
    QCOMPARE(s->KeyTable->columnWidth(SheetWindow::FileColumn), fileWidth);
    QCOMPARE(cell(s, 0, SheetWindow::TensionColumn), QString("0.5"));
    QCOMPARE(cell(s, 1, SheetWindow::ContinuityColumn), QString("0.25"));
    QCOMPARE(cell(s, 1, SheetWindow::BiasColumn), QString("-1"));
    QCOMPARE(cell(s, 2, SheetWindow::BiasColumn), QString("0"));
    shoot(s, "sheet-window-smooth");

    f.dialogs.fileNames << f.path("copy.sheet");
    f.click(s->SaveButton);
    QCOMPARE(f.readFile("copy.sheet"), text);

    // A shape out of range names its row and word.
    setCell(s, 2, SheetWindow::TensionColumn, "1.5");
    f.click(s->WriteFramesButton);
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY2(f.dialogs.errors[0].contains("row 3: \"tension=1.5\""),
             qPrintable(f.dialogs.errors[0]));
    setCell(s, 2, SheetWindow::TensionColumn, "0");

    // What the command line writes.
    f.dialogs.reset();
    f.click(s->WriteFramesButton);
    QCOMPARE(f.dialogs.errors, QStringList());
    QCOMPARE(f.dialogs.messages, QStringList{"Wrote 32 frames, 000.bmp to 031.bmp."});
    QVERIFY(runCli({"sheet", f.path("loop.sheet").toStdString(), "--out",
                    f.path("cli").toStdString()}) == 0);
    for (int i = 0; i < 32; ++i) {
        const QString name = QString("%1.bmp").arg(i, 3, 10, QChar('0'));
        QVERIFY2(f.readFile(name) == f.readFile("cli/" + name), qPrintable(name));
    }

    // The preview's paths: every point's whole way round, whichever frame
    // is shown, on the places the run gives.
    f.click(s->PreviewButton);
    PreviewWindow* p = s->previewWindow();
    QVERIFY(!p->stale());
    p->PathsBox->setChecked(true);
    p->setStep(0);
    const Sheet loop = loadSheet(f.path("loop.sheet").toStdString());
    const std::vector<TravelPath> paths =
        sequencePaths(loadSheetWays(loop, f.path("loop.sheet").toStdString(), {}));
    const QImage first = p->Canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage ink = writtenFrame(f, 0);
    int onPath = 0, checked = 0;
    for (const TravelPath& path : paths)
        for (const auto& [x, y] : path) {
            if (x < 0 || x >= 160 || y < 0 || y >= 120 || ink.pixel(x, y) != qRgb(255, 255, 255))
                continue;
            ++checked;
            onPath += (first.pixel(3 * x + 1, 3 * y + 1) & 0xFFFFFFu) == kPathColor;
        }
    QVERIFY(checked > 100);
    QCOMPARE(onPath, checked);
    shoot(p, "sheet-preview-smooth-paths");

    // Unchecked, the columns go and the window is as wide as before; the
    // preview follows, and the keys go their straight ways again.
    s->SmoothBox->setChecked(false);
    for (int c : shapes)
        QVERIFY(s->KeyTable->isColumnHidden(c));
    QCOMPARE(s->width(), narrow);
    QVERIFY(settled(p));
    QVERIFY(!p->stale());

    // Keys that do not line up are refused on writing, naming the row.
    s->SmoothBox->setChecked(true);
    setCell(s, 2, SheetWindow::FileColumn, "bar.dat");
    f.writeFile("bar.dat", kBar);
    f.dialogs.reset();
    f.click(s->WriteFramesButton);
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY2(f.dialogs.errors[0].contains(
                 "row 3: \"bar.dat\" has 3 entries where \"b.dat\" (row 2) has 8"),
             qPrintable(f.dialogs.errors[0]));
    QVERIFY(settled(p));
    QVERIFY(p->stale());
}

QTEST_MAIN(SheetWindowTest)
#include "sheet_window_test.moc"
