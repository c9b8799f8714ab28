// The preview window: the ways to open it, the step it shows against the
// frames "Work" writes, onion skin, timing, playing, writing and reloading;
// following the files and settings it shows, and saying when it cannot;
// its keys, its colours and their legend.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSet>
#include <QRegularExpression>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QXmlStreamReader>
#include <QTimer>
#include <cstdio>

#include <cmath>
#include <sstream>

#include "Cli.h"
#include "EditorLines.h"
#include "GifDecode.h"
#include "WindowFixture.h"
#include "frames/Preview.h"
#include "matchview/MatchView.h"
#include "outline/PointTables.h"
#include "preview/PlayClock.h"
#include "preview/PreviewWindow.h"
#include "widgets/Controls.h"
#include "widgets/Image.h"
#include "widgets/Legend.h"
#include "widgets/Memo.h"
#include "widgets/SpinEdit.h"

using namespace vellumo;

namespace {

// An upper stroke moving right from x 10 to x 40, a pen-up, and a lower
// stroke moving down: neighbouring steps hardly overlap.
const QByteArray kBegin = crlfLines({"10,10", "10,40", "-1,-1", "60,60", "90,60", "-3,-3"});
// Against kBegin each point moves once: the upper stroke 30 to the right, x 10 to 40, the lower
// one 40 down, y 60 to 100.
const QByteArray kEnd = crlfLines({"40,10", "40,40", "-1,-1", "60,100", "90,100", "-3,-3"});

// Writes both outlines and names them on page "main", where the preview takes its pair from.
void nameFiles(WindowFixture& f, const QByteArray& begin = kBegin, const QByteArray& end = kEnd) {
    f.writeFile("a.dat", begin);
    f.writeFile("b.dat", end);
    f.form().Edit1->setText("a.dat");
    f.form().Edit2->setText("b.dat");
}

// Null until the window has first been opened; the form keeps it as a child found by its object
// name.
PreviewWindow* preview(TForm1& w) {
    return w.findChild<PreviewWindow*>("Preview");
}

// F5 on page "main", the way a user opens it.
PreviewWindow* pressF5(WindowFixture& f) {
    // F5 goes to whatever holds the focus on the form, so the form's own key handling decides what
    // opens.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    PreviewWindow* p = preview(f.form());
    // Returns null rather than going on, so the caller's QVERIFY(p) fails instead of a crash.
    if (!p) return nullptr;
    // As a window manager would, the new window gets the keyboard.
    QApplication::setActiveWindow(p);
    // Only a warning: the test goes on, and a key that then misses the window shows up in that
    // test's own check.
    if (!QTest::qWaitForWindowActive(p) || !p->isActiveWindow())
        qWarning("preview did not become active");
    return p;
}

void key(PreviewWindow* p, Qt::Key k) {
    QWidget* target = QApplication::focusWidget();
    // A key goes to the focused control only when it is inside the preview, otherwise to the
    // window itself, so it lands only in the preview.
    QTest::keyClick(target && target->window() == p ? target : p, k);
}

QImage canvasShot(PreviewWindow* p) {
    // RGB32, the same format bmp() gives, so a shot and a frame compare pixel by pixel.
    return p->Canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The shot reduced 3 x; every 3 x 3 block must be of one colour.
QImage reduced(const QImage& big) {
    // The canvas draws each frame pixel as a 3 x 3 block: a 480 x 360 shot gives back the 160 x
    // 120 frame.
    QImage small(big.width() / 3, big.height() / 3, QImage::Format_RGB32);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            const QRgb c = big.pixel(3 * x, 3 * y);
            // d from 1 to 8 walks the other eight pixels of the block, d % 3 the column and d / 3
            // the row; d = 5 is (2,1) from the block's corner.
            for (int d = 1; d < 9; ++d)
                if (big.pixel(3 * x + d % 3, 3 * y + d / 3) != c) {
                    qWarning("block %d,%d is not of one colour", x, y);
                    // A mixed block gives an empty image, which then compares unequal to any
                    // frame.
                    return {};
                }
            small.setPixel(x, y, c);
        }
    return small;
}

QImage bmp(const WindowFixture& f, int step) {
    // Step 7 is read from 007.bmp; a missing file gives a null image.
    return QImage(f.path(QString::asprintf("%03d.bmp", step)))
        .convertToFormat(QImage::Format_RGB32);
}

QStringList written(const WindowFixture& f) {
    // Files only, sorted by name, so the expected lists are in that order.
    return QDir(f.path(".")).entryList(QDir::Files, QDir::Name);
}

QRgb rgb(Color c) {
    // Sets the alpha byte, so a Color compares with what QImage::pixel gives for an opaque pixel.
    return 0xFF000000u | c;
}

bool black(const QImage& img, int x, int y) {
    return img.pixel(x, y) == qRgb(0, 0, 0);
}

// Back to a window as the window system does it: after any activation
// still on its way.
bool activate(QWidget* window) {
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) return false;
    // Twenty rounds of events let an activation still queued land before the check.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    return QApplication::activeWindow() == window;
}

// The reloads that changes asked for are done.
bool settled(PreviewWindow* p) {
    // At most 100 rounds of events; false means a reload is still pending after them.
    for (int i = 0; i < 100 && p->reloadPending(); ++i)
        QCoreApplication::processEvents();
    return !p->reloadPending();
}

// The bytes of a GIF the preview wrote, read back by giflib.
test::DecodedGif readGif(const WindowFixture& f, const QString& name) {
    const QByteArray bytes = f.readFile(name);
    // The bytes are handed over with their length, not as text, so a zero byte inside does not cut
    // them short.
    return test::decodeGif(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

// A frame that "Work" wrote, as the GIF decoder gives pixels.
std::vector<std::uint32_t> bmpPixels(const WindowFixture& f, int step) {
    const QImage img = bmp(f, step);
    std::vector<std::uint32_t> px;
    // Masked to the low 24 bits, row by row from the top left.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            px.push_back(img.pixel(x, y) & 0xFFFFFFu);
    return px;
}

// Another end: both strokes elsewhere.
const QByteArray kOtherEnd = crlfLines({"20,70", "20,90", "-1,-1", "100,20", "130,20", "-3,-3"});

} // namespace

// Unless a slot sets it, nameFiles leaves the form's defaults: ten frames, so the preview steps
// from 0 to 10.
class PreviewTest : public QObject {
    Q_OBJECT
private slots:
    void f5ButtonAndMenuOpenIt();
    void rightShowsStepOneWithTheFrameRunsPixels();
    void stepKeysSliderAndLabel();
    void onionTintsOnlyTheNeighboursPixels();
    void timingMovesPointsAsTheCurvesSay_data();
    void timingMovesPointsAsTheCurvesSay();
    void pointsOverlayUnderTheStep();
    void pausedRunsNoTimerPlayingOneShotPerFrame();
    void lateFramesAreLeftOut();
    void onceStopsAtTheLastStep();
    void systemClockWakesOnce();
    void writeFramesAtLinearGivesWorksBytes();
    void writeFramesWithTimingWritesWhatThePreviewShows();
    void writeFramesLeavesTheEditorAlone();
    void saveGifWritesTheBitmapsFrameByFrame();
    void writeFramesInTheChosenFormat();
    void formatChoiceSitsInFreeSpace();
    void saveGifOverAnInputIsRefused_data();
    void saveGifOverAnInputIsRefused();
    void gifLoopsAsItsModeSays_data();
    void gifLoopsAsItsModeSays();
    void failedLoadKeepsTheWindowAsItWas_data();
    void failedLoadKeepsTheWindowAsItWas();
    void firstLoadFailingLeavesAnEmptyWindow();
    void f5InThePreviewReloads();
    void loadingLeavesThePointTablesAlone();
    void motionChoiceTurnsTheBarInsteadOfCollapsingIt();
    void pathsOverlayDrawsTheArcsInGreyUnderTheStep();
    void strokesThatCannotTurnAreNamed();
    void aMirroredStrokeMovesLinearlyAndIsNamed();
    void writeFramesRefusesAnExportThatWouldReadBackAsSomethingElse();
    void writeFramesWithMotionWritesWhatThePreviewAndTheCliShow();
    void followsTheEndFileChosenOnMain();
    void followsTheSettingsOnMain_data();
    void followsTheSettingsOnMain();
    void followsAFileChangedOnDisk_data();
    void followsAFileChangedOnDisk();
    void failedFollowMarksThePictureOutOfDate();
    void aFrameCountBelowZeroLeavesNothingToSave();
    void playerKeysWhateverHasTheFocus_data();
    void playerKeysWhateverHasTheFocus();
    void spinFieldsKeepUpAndDown();
    void typedTimingsAreUsedAndABadOneIsSaid();
    void aSpacingChartMustFitTheFrameCount();
    void coloursAreTheMatchViewsAndTheLegendSaysSo();
};

void PreviewTest::f5ButtonAndMenuOpenIt() {
    WindowFixture f;
    TForm1& w = f.form();
    nameFiles(f);
    QVERIFY(!preview(w));
    PreviewWindow* p = pressF5(f);
    QVERIFY(p);
    QVERIFY(p->isVisible());
    QVERIFY(p->isWindow());
    QCOMPARE(p->windowTitle(), QString("Preview"));
    // Ten frames from SpinEdit4's start value; the window opens on step 0.
    QCOMPARE(p->StepLabel->text(), QString("0 / 10"));
    QVERIFY(f.dialogs.messages.isEmpty());
    // Closing hides the window; the same p is shown again below by the button and the menu.
    p->close();

    // The button sits in free space of page "main".
    auto* button = w.findChild<QPushButton*>("PreviewButton");
    QVERIFY(button);
    QCOMPARE(button->text(), QString("Preview"));
    QWidget* main = w.Notebook1->page(kMainPage);
    QCOMPARE(button->parentWidget(), main);
    for (QWidget* other : main->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other == button) continue;
        // Image1 as laid out, before start-up shrinks it.
        const QRect r = other == w.Image1 ? QRect(217, 17, 168, 144) : other->geometry();
        QVERIFY2(!r.intersects(button->geometry()), qPrintable(other->objectName()));
    }
    f.click(button);
    QVERIFY(p->isVisible());
    p->close();

    QCOMPARE(w.Image1->contextMenuPolicy(), Qt::ActionsContextMenu);
    // The sheet window has its entry in the same menu.
    QCOMPARE(w.Image1->actions().size(), 2);
    QAction* menu = w.findChild<QAction*>("PreviewAction");
    QVERIFY(menu);
    QCOMPARE(menu->text(), QString("Preview…"));
    menu->trigger();
    QVERIFY(p->isVisible());
    // Each way of opening shows the one window; none makes a second.
    QCOMPARE(w.findChildren<PreviewWindow*>().size(), 1);
    QVERIFY(f.dialogs.errors.isEmpty());
}

void PreviewTest::rightShowsStepOneWithTheFrameRunsPixels() {
    WindowFixture f;
    TForm1& w = f.form();
    nameFiles(f);
    // Line width 3, so the step's strokes are drawn as "Work" draws them at that width.
    w.SpinEdit3->setValue(3);
    PreviewWindow* p = pressF5(f);
    key(p, Qt::Key_Right);
    QCOMPARE(p->StepLabel->text(), QString("1 / 10"));
    // Reduced to the frame's size, the shot compares with the bitmap "Work" writes for the same
    // step.
    const QImage shown = reduced(canvasShot(p));
    QCOMPARE(shown.size(), QSize(160, 120));
    // The preview writes nothing.
    QCOMPARE(written(f), (QStringList{"a.dat", "b.dat"}));

    f.click(w.Button3);
    QCOMPARE(f.dialogs.messages, QStringList{"Complete !"});
    QCOMPARE(shown, bmp(f, 1));
    // Step 1 differs from step 0, so the match is not of a picture that does not move.
    QVERIFY(shown != bmp(f, 0));
}

void PreviewTest::stepKeysSliderAndLabel() {
    WindowFixture f;
    nameFiles(f);
    f.form().SpinEdit4->setValue(12);
    PreviewWindow* p = pressF5(f);
    // The slider runs from step 0 to the frame count, 12 here.
    QCOMPARE(p->StepSlider->maximum(), 12);
    key(p, Qt::Key_Left);
    // Left at step 0 stays there, as Right at the last step stays at 12 below.
    QCOMPARE(p->step(), 0);
    key(p, Qt::Key_End);
    QCOMPARE(p->StepLabel->text(), QString("12 / 12"));
    QCOMPARE(p->StepSlider->value(), 12);
    key(p, Qt::Key_Right);
    QCOMPARE(p->step(), 12);
    key(p, Qt::Key_Left);
    key(p, Qt::Key_Left);
    QCOMPARE(p->StepLabel->text(), QString("10 / 12"));
    key(p, Qt::Key_Home);
    QCOMPARE(p->step(), 0);
    p->StepSlider->setValue(5);
    QCOMPARE(p->StepLabel->text(), QString("5 / 12"));
    // Forward then Back comes back to step 5 and the same picture.
    const QImage five = canvasShot(p);
    f.click(p->ForwardButton);
    f.click(p->BackButton);
    QCOMPARE(canvasShot(p), five);
    f.click(p->LastButton);
    QCOMPARE(p->step(), 12);
    f.click(p->FirstButton);
    QCOMPARE(p->step(), 0);
}

void PreviewTest::onionTintsOnlyTheNeighboursPixels() {
    WindowFixture f;
    TForm1& w = f.form();
    nameFiles(f);
    PreviewWindow* p = pressF5(f);
    p->setStep(5);
    p->OnionBefore->setValue(2);
    // Two steps before, 4 and 3, and one after, 6, are tinted.
    p->OnionAfter->setValue(1);
    const QImage shown = reduced(canvasShot(p));
    f.click(w.Button3);
    QCOMPARE(f.dialogs.messages, QStringList{"Complete !"});
    const QImage own = bmp(f, 5), before1 = bmp(f, 4), before2 = bmp(f, 3), after1 = bmp(f, 6);
    int tints = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            QRgb want = qRgb(255, 255, 255);
            // The order of these tests is the order of priority: the step's own black, then the
            // step just before, the one just after, then the one two before; a pixel inked by both
            // step 4 and step 6 takes step 4's tint.
            if (black(own, x, y))
                want = qRgb(0, 0, 0);
            else if (black(before1, x, y))
                want = rgb(onionColor(true, 1));
            else if (black(after1, x, y))
                want = rgb(onionColor(false, 1));
            else if (black(before2, x, y))
                want = rgb(onionColor(true, 2));
            // Every pixel must match, so a tint where no neighbour has ink fails as well as a
            // missing one.
            if (shown.pixel(x, y) != want)
                QFAIL(qPrintable(QString("pixel %1,%2: %3 instead of %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(shown.pixel(x, y), 0, 16)
                                     .arg(want, 0, 16)));
            tints += want != qRgb(0, 0, 0) && want != qRgb(255, 255, 255);
        }
    // More than 100 tinted pixels, so the comparison cannot pass on a picture with no onion skin
    // at all.
    QVERIFY(tints > 100);
    // Switched off again, the step alone.
    p->OnionBefore->setValue(0);
    p->OnionAfter->setValue(0);
    // With both off the picture is step 5's bitmap exactly.
    QCOMPARE(reduced(canvasShot(p)), own);
}

void PreviewTest::timingMovesPointsAsTheCurvesSay_data() {
    QTest::addColumn<QString>("timing");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("x"); // of the upper stroke, 10 -> 40 over 10 steps
    // begin + R(30 f(i/10)), ties to even.
    QTest::newRow("linear 2") << "Linear" << 2 << 16;
    QTest::newRow("linear 5") << "Linear" << 5 << 25;
    QTest::newRow("ease in 2") << "Ease in" << 2 << 11;         // 1.2
    // Ease in at step 5: 30 × 0.25 = 7.5, a tie, goes to the even 8, so x 18; ease out's 22.5 at
    // the same step goes to 22, so x 32.
    QTest::newRow("ease in 5") << "Ease in" << 5 << 18;         // 7.5
    QTest::newRow("ease out 5") << "Ease out" << 5 << 32;       // 22.5
    QTest::newRow("ease out 8") << "Ease out" << 8 << 39;       // 28.8
    QTest::newRow("ease in-out 3") << "Ease in-out" << 3 << 15; // 5.4
    QTest::newRow("ease in-out 5") << "Ease in-out" << 5 << 25; // 15
    QTest::newRow("ease in-out 7") << "Ease in-out" << 7 << 35; // 24.6
    QTest::newRow("ease in 10") << "Ease in" << 10 << 40;
}

void PreviewTest::timingMovesPointsAsTheCurvesSay() {
    QFETCH(QString, timing);
    QFETCH(int, step);
    QFETCH(int, x);
    WindowFixture f;
    nameFiles(f);
    // Line width 1, so the stroke's left end is one column and the first black one is its x.
    f.form().SpinEdit3->setValue(1);
    PreviewWindow* p = pressF5(f);
    p->setStep(step);
    p->TimingBox->setCurrentText(timing);
    QCOMPARE(p->TimingBox->currentText(), timing);
    QCOMPARE(p->step(), step);
    const QImage shown = reduced(canvasShot(p));
    int found = -1;
    // Row 25 lies between the upper stroke's y 10 and 40 and above the lower stroke, so the first
    // black pixel from the left is the upper stroke's.
    for (int c = 0; c < 160 && found < 0; ++c)
        if (black(shown, c, 25)) found = c;
    QCOMPARE(found, x);
}

void PreviewTest::pointsOverlayUnderTheStep() {
    WindowFixture f;
    nameFiles(f);
    f.form().SpinEdit3->setValue(1);
    PreviewWindow* p = pressF5(f);
    const QImage plain = canvasShot(p);
    QTest::mouseClick(p->PointsBox, Qt::LeftButton);
    // Clicked, not set, so the box's own toggle is what redraws.
    QVERIFY(p->PointsBox->isChecked());
    const QImage shown = canvasShot(p);
    // The first point travels (10,10) -> (40,10): grey through the middle of
    // the blocks of row 10, and its begin point a dot.
    QCOMPARE(shown.pixel(25 * 3 + 1, 10 * 3 + 1), rgb(kTravelLineColor));
    // The shot row just above the middle of the block is unchanged: the travel line is thinner
    // than the 3-pixel block of a frame pixel.
    QCOMPARE(shown.pixel(25 * 3 + 1, 10 * 3), plain.pixel(25 * 3 + 1, 10 * 3));
    // The lower right point travels straight down, (90,60) -> (90,100).
    QCOMPARE(shown.pixel(90 * 3 + 1, 80 * 3 + 1), rgb(kTravelLineColor));
    QCOMPARE(shown.pixel(90 * 3, 60 * 3), rgb(kTravelDotColor)); // end pixel of its segment: unset
    // The step itself stays black on top.
    QCOMPARE(shown.pixel(10 * 3, 20 * 3), qRgb(0, 0, 0));
    QCOMPARE(shown.pixel(10 * 3, 10 * 3), qRgb(0, 0, 0));
    // One travel line per point: two strokes of two points each.
    QCOMPARE(p->pointLines().size(), std::size_t(4));
}

void PreviewTest::pausedRunsNoTimerPlayingOneShotPerFrame() {
    WindowFixture f;
    nameFiles(f);
    ManualClock& clock = *f.clock;
    PreviewWindow* p = pressF5(f);
    // Opening the window sets no wake.
    QVERIFY(!clock.waiting());
    QCOMPARE(p->FpsSpin->value(), 12);
    QCOMPARE(p->FpsSpin->minimum(), 1);
    QCOMPARE(p->FpsSpin->maximum(), 50); // what a GIF holds for common viewers
    QCOMPARE(p->ModeBox->currentText(), QString("Loop"));

    p->FpsSpin->setValue(50);
    key(p, Qt::Key_Space);
    QVERIFY(p->playing());
    QCOMPARE(p->PlayButton->text(), QString("Pause"));
    // One wake at a time, for the next frame: 20 ms at 50 a second.
    QVERIFY(clock.waiting());
    // 1000 ms / 50 is 20 ms to the next frame.
    QCOMPARE(clock.due(), clock.now() + 20 * ManualClock::kMs);
    clock.advance(19 * ManualClock::kMs);
    // 19 ms falls short of the due time: still step 0.
    QCOMPARE(p->step(), 0);
    clock.advance(1 * ManualClock::kMs);
    QCOMPARE(p->step(), 1);
    clock.advance(40 * ManualClock::kMs);
    // 40 ms more covers two frame times: step 3.
    QCOMPARE(p->step(), 3);

    key(p, Qt::Key_Space);
    QVERIFY(!p->playing());
    QVERIFY(!clock.waiting());
    // A whole second passes while paused, and the step stays.
    clock.advance(1000 * ManualClock::kMs);
    QCOMPARE(p->step(), 3);
    QCOMPARE(p->PlayButton->text(), QString("Play"));

    // Looping comes round past the last step.
    f.click(p->PlayButton);
    // From step 3, seven frame times bring step 10, the last; the next one wraps round to 0.
    clock.advance(7 * 20 * ManualClock::kMs);
    QCOMPARE(p->step(), 10);
    clock.advance(20 * ManualClock::kMs);
    QCOMPARE(p->step(), 0);
    // Stepping by hand while playing goes on from the step chosen.
    key(p, Qt::Key_End);
    // Step 10 chosen by hand; the next due frame goes on from there, round to 0.
    QCOMPARE(p->step(), 10);
    clock.advance(20 * ManualClock::kMs);
    QCOMPARE(p->step(), 0);
    f.click(p->PlayButton);
    // The button pressed again pauses, and the wake is cancelled.
    QVERIFY(!clock.waiting());
    // A closed window does not play on.
    f.click(p->PlayButton);
    p->close();
    // Closing while playing stops the play and leaves no wake behind.
    QVERIFY(!p->playing());
    QVERIFY(!clock.waiting());
}

void PreviewTest::lateFramesAreLeftOut() {
    WindowFixture f;
    nameFiles(f);
    ManualClock& clock = *f.clock;
    PreviewWindow* p = pressF5(f);
    // 10 a second: a frame every 100 ms.
    p->FpsSpin->setValue(10);
    key(p, Qt::Key_Space);
    // Woken 350 ms late: the frame due then is shown, not the one after the
    // last, and the next comes when it is due.
    clock.jump(450 * ManualClock::kMs);
    // Frames keep to the 100 ms grid from the start: at 450 ms the frame due is step 4, not step
    // 1.
    QCOMPARE(p->step(), 4);
    // The next wake stays on the grid, at 500 ms, not 100 ms after the late one.
    QCOMPARE(clock.due(), 500 * ManualClock::kMs);
    clock.advance(50 * ManualClock::kMs);
    QCOMPARE(p->step(), 5);
    // Paused again, so the test ends with no wake pending.
    key(p, Qt::Key_Space);
}

void PreviewTest::onceStopsAtTheLastStep() {
    WindowFixture f;
    nameFiles(f);
    ManualClock& clock = *f.clock;
    PreviewWindow* p = pressF5(f);
    p->ModeBox->setCurrentText("Once");
    // 50 a second, 20 ms a frame, playing from step 7.
    p->FpsSpin->setValue(50);
    p->setStep(7);
    key(p, Qt::Key_Space);
    // Two frame times bring step 9, still playing.
    clock.advance(2 * 1000 * ManualClock::kMs / 50);
    QVERIFY(p->playing());
    QCOMPARE(p->step(), 9);
    // One more frame time and a unit past it: step 10, the last, where play stops with no wake
    // left.
    clock.advance(1000 * ManualClock::kMs / 50 + 1);
    QVERIFY(!p->playing());
    QCOMPARE(p->step(), 10);
    QVERIFY(!clock.waiting());
    QCOMPARE(p->PlayButton->text(), QString("Play"));
    // From the last step, playing once starts over.
    key(p, Qt::Key_Space);
    QVERIFY(p->playing());
    QCOMPARE(p->step(), 0);
    key(p, Qt::Key_Space);
}

// The window's own clock: a wake comes once, and a cancelled one never.
void PreviewTest::systemClockWakesOnce() {
    // The real clock, with no fixture and no manual time.
    SystemPlayClock clock;
    int woken = 0, cancelled = 0;
    clock.wakeAt(clock.now() + 1'000'000, [&] { ++cancelled; });
    // The cancelled callback must not run; that is checked below, after the real wake has come and
    // gone.
    clock.cancel();
    QVERIFY(!clock.waiting());
    const std::int64_t asked = clock.now() + 2'000'000;
    std::int64_t at = 0;
    clock.wakeAt(asked, [&] {
        ++woken;
        at = clock.now();
    });
    QVERIFY(clock.waiting());
    // QTRY waits in real time, events running, up to its default timeout.
    QTRY_COMPARE(woken, 1);
    // The wake came no earlier than the time asked.
    QVERIFY(at >= asked);
    QVERIFY(!clock.waiting());
    // A little longer, to see no second call.
    QTest::qWait(5);
    QCOMPARE(woken, 1);
    QCOMPARE(cancelled, 0);
}

void PreviewTest::writeFramesAtLinearGivesWorksBytes() {
    WindowFixture f;
    TForm1& w = f.form();
    nameFiles(f);
    w.SpinEdit4->setValue(12);
    // SpinEdit8 4 names the export a-b004.dat.
    w.SpinEdit8->setValue(4);
    PreviewWindow* p = pressF5(f);
    f.click(p->WriteFramesButton);
    QCOMPARE(f.dialogs.messages,
             QStringList{"Wrote 13 frames, 000.bmp to 012.bmp (Linear), and a-b004.dat."});
    QVERIFY(f.dialogs.errors.isEmpty());
    QStringList names = written(f);
    names.removeAll("a.dat");
    names.removeAll("b.dat");
    // 13 frames, 000 to 012, and the export: 14 files beside the two inputs.
    QCOMPARE(names.size(), 14);
    QMap<QString, QByteArray> fromPreview;
    for (const QString& n : names) {
        fromPreview[n] = f.readFile(n);
        // Each is removed so "Work" must write it again for the byte comparison.
        QFile::remove(f.path(n));
    }
    f.click(w.Button3);
    // The first message is Write frames', the second "Work"'s.
    QCOMPARE(f.dialogs.messages.size(), 2);
    QCOMPARE(f.dialogs.messages.last(), QString("Complete !"));
    for (const QString& n : names)
        QVERIFY2(f.readFile(n) == fromPreview[n], qPrintable(n));
    // "Work" wrote the same 14 names again, and no others.
    QCOMPARE(written(f).size(), 16);
}

void PreviewTest::writeFramesWithTimingWritesWhatThePreviewShows() {
    WindowFixture f;
    TForm1& w = f.form();
    nameFiles(f);
    PreviewWindow* p = pressF5(f);
    p->TimingBox->setCurrentText("Ease out");
    f.click(p->WriteFramesButton);
    // SpinEdit8 is left at 0 here, and the message names no outline file.
    QCOMPARE(f.dialogs.messages, QStringList{"Wrote 11 frames, 000.bmp to 010.bmp (Ease out)."});
    // The editor is left empty.
    QCOMPARE(w.Memo2->Lines().count(), 0);
    for (int i : {0, 3, 5, 10}) {
        p->setStep(i);
        // Each shown step matches the ease-out bitmap just written.
        QCOMPARE(reduced(canvasShot(p)), bmp(f, i));
    }
    const QByteArray easeOut5 = f.readFile("005.bmp");
    f.click(w.Button3);
    QCOMPARE(f.dialogs.messages.size(), 2);
    QCOMPARE(f.dialogs.messages.last(), QString("Complete !"));
    // "Work" is linear: its step 5 differs from ease out's, though the files are the same size.
    QVERIFY(f.readFile("005.bmp") != easeOut5);
    QCOMPARE(f.readFile("000.bmp").size(), easeOut5.size());
}

void PreviewTest::saveGifWritesTheBitmapsFrameByFrame() {
    WindowFixture f;
    TForm1& w = f.form();
    nameFiles(f);
    w.SpinEdit3->setValue(3);
    PreviewWindow* p = pressF5(f);
    // 20 frames a second: each GIF frame's delay is 50 ms.
    p->FpsSpin->setValue(20);

    // Cancelled: nothing written, nothing said.
    f.dialogs.fileNames << "";
    f.click(p->SaveGifButton);
    QCOMPARE(f.dialogs.fileQuestions, QStringList{"Save GIF"});
    // The name offered is made from the two inputs' names, a and b.
    QCOMPARE(f.dialogs.fileOffers, QStringList{"a-b.gif"});
    QVERIFY(f.dialogs.messages.isEmpty());
    // Cancel writes nothing.
    QCOMPARE(written(f), (QStringList{"a.dat", "b.dat"}));

    // Two names queued, taken one per Save.
    f.dialogs.fileNames << "loop.gif"
                        << "back.gif";
    f.click(p->SaveGifButton);
    // Changed between the saves, so back.gif plays forth and back.
    p->ModeBox->setCurrentText("Ping-pong");
    f.click(p->SaveGifButton);
    QCOMPARE(f.dialogs.messages, (QStringList{"Wrote loop.gif.", "Wrote back.gif."}));
    QVERIFY(f.dialogs.errors.isEmpty());

    f.click(w.Button3);
    QCOMPARE(f.dialogs.messages.size(), 3);
    QCOMPARE(f.dialogs.messages.last(), QString("Complete !"));
    // Ping-pong runs 0 to 10 and back down to 1, 20 frames, neither end repeated, so the loop
    // comes round without a doubled frame.
    const struct {
        const char* name;
        QList<int> steps;
    } gifs[] = {{"loop.gif", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                {"back.gif", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}}};
    for (const auto& g : gifs) {
        QImageReader reader(f.path(g.name));
        QCOMPARE(reader.format(), QByteArray("gif"));
        // One GIF frame per entry in the list.
        QCOMPARE(reader.imageCount(), int(g.steps.size()));
        for (int step : g.steps) {
            const QImage frame = reader.read().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(reader.nextImageDelay(), 50); // 20 frames a second
            QVERIFY2(frame == bmp(f, step),
                     qPrintable(QString("%1 step %2").arg(g.name).arg(step)));
        }
    }
}

void PreviewTest::saveGifOverAnInputIsRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("input");
    QTest::newRow("the begin file") << "a.dat"
                                    << "a.dat";
    // "./b.dat" and "b.dat" are the same file, so the refusal must compare the files, not the text
    // of their names.
    QTest::newRow("the end file through ./") << "./b.dat"
                                             << "b.dat";
}

// The GIF may not replace an outline it was made from: an error box naming
// both, the file untouched.
void PreviewTest::saveGifOverAnInputIsRefused() {
    QFETCH(QString, name);
    QFETCH(QString, input);
    WindowFixture f;
    nameFiles(f);
    PreviewWindow* p = pressF5(f);
    const QByteArray before = f.readFile(input);

    f.dialogs.fileNames << name;
    f.click(p->SaveGifButton);
    QCOMPARE(f.dialogs.errors.size(), 1);
    // The message quotes the name as given and the input as named on page "main".
    QCOMPARE(f.dialogs.errors.first(), "\"" + name + "\" is the same file as the input \"" + input +
                                           "\"; nothing was written.");
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(f.readFile(input), before);
    QCOMPARE(written(f), (QStringList{"a.dat", "b.dat"}));
}

// The format choice, set as a user sets it: arrow keys in the list, the
// scale typed over, the box clicked.
static void chooseLook(PreviewWindow* p, int formatIndex, int scale, bool smooth) {
    p->FormatBox->setFocus();
    // As many Up presses as there are entries reach the first whatever was chosen; the Down
    // presses then count from there: 0 is BMP, 1 PNG, 2 SVG.
    for (int i = 0; i < p->FormatBox->count(); ++i)
        QTest::keyClick(p->FormatBox, Qt::Key_Up);
    for (int i = 0; i < formatIndex; ++i)
        QTest::keyClick(p->FormatBox, Qt::Key_Down);
    p->ScaleSpin->setFocus();
    // The old scale is selected and typed over; Tab leaves the field so the value is taken.
    p->ScaleSpin->selectAll();
    QTest::keyClicks(p->ScaleSpin, QString::number(scale));
    QTest::keyClick(p->ScaleSpin, Qt::Key_Tab);
    // Clicked only when it differs, since a click toggles.
    if (p->SmoothBox->isChecked() != smooth) QTest::mouseClick(p->SmoothBox, Qt::LeftButton);
}

void PreviewTest::writeFramesInTheChosenFormat() {
    WindowFixture f;
    TForm1& w = f.form();
    nameFiles(f);
    PreviewWindow* p = pressF5(f);
    // The start choice: BMP, scale 1, not smooth.
    QCOMPARE(p->FormatBox->currentText(), QString("BMP"));
    QCOMPARE(p->ScaleSpin->value(), 1);
    QVERIFY(!p->SmoothBox->isChecked());

    // PNG twice as large: the bitmaps "Work" writes, each pixel a 2 x 2 block.
    chooseLook(p, 1, 2, false);
    QCOMPARE(p->FormatBox->currentText(), QString("PNG"));
    QCOMPARE(p->ScaleSpin->value(), 2);
    f.click(p->WriteFramesButton);
    QCOMPARE(f.dialogs.messages, QStringList{"Wrote 11 frames, 000.png to 010.png (Linear, ×2)."});
    QVERIFY(f.dialogs.errors.isEmpty());
    f.click(w.Button3);
    QCOMPARE(f.dialogs.messages.last(), QString("Complete !"));
    for (int i : {0, 4, 10}) {
        const QImage png =
            QImage(f.path(QString::asprintf("%03d.png", i))).convertToFormat(QImage::Format_RGB32);
        const QImage small = bmp(f, i);
        QCOMPARE(png.size(), QSize(320, 240));
        int wrong = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                wrong += png.pixel(x, y) != small.pixel(x / 2, y / 2);
        QCOMPARE(wrong, 0);
    }

    // SVG: two polylines, the view three times the frame.
    f.dialogs.reset();
    chooseLook(p, 2, 3, false);
    f.click(p->WriteFramesButton);
    QCOMPARE(f.dialogs.messages, QStringList{"Wrote 11 frames, 000.svg to 010.svg (Linear, ×3)."});
    // The middle frame; the two strokes are in every frame.
    QXmlStreamReader xml(f.readFile("005.svg"));
    int polylines = 0;
    QString viewBox;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("svg"))
            viewBox = xml.attributes().value("viewBox").toString();
        polylines += xml.name() == QLatin1String("polyline");
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // The frame's 160 x 120 times 3.
    QCOMPARE(viewBox, QString("0 0 480 360"));
    // Two polylines, one for each stroke.
    QCOMPARE(polylines, 2);

    // Smooth PNG: eight bits of grey, greys between black and white.
    f.dialogs.reset();
    chooseLook(p, 1, 4, true);
    f.click(p->WriteFramesButton);
    QCOMPARE(f.dialogs.messages,
             QStringList{"Wrote 11 frames, 000.png to 010.png (Linear, ×4, smooth)."});
    const QImage smooth(f.path("005.png"));
    QCOMPARE(smooth.format(), QImage::Format_Grayscale8);
    // The frame's 160 x 120 times 4.
    QCOMPARE(smooth.size(), QSize(640, 480));
    QSet<int> greys;
    for (int y = 0; y < smooth.height(); ++y)
        for (int x = 0; x < smooth.width(); ++x)
            greys.insert(qGray(smooth.pixel(x, y)));
    QVERIFY(greys.contains(0));
    QVERIFY(greys.contains(255));
    // At least four values, so at least two greys between black and white.
    QVERIFY2(greys.size() >= 4, qPrintable(QString::number(greys.size())));

    // Too large to enlarge: the error box, nothing written.
    f.dialogs.reset();
    const QStringList before = written(f);
    // Width 400 with the scale 16 below makes 6400 pixels across, the number the error names.
    w.SpinEdit1->setValue(400);
    // 160 by 120 keeps its proportion: 400 wide is 300 high.
    QCOMPARE(w.SpinEdit2->Value(), 300); // the height follows the width
    // The new width asks for a reload, which must be done before the write.
    QVERIFY(settled(p));
    chooseLook(p, 1, 16, false);
    f.click(p->WriteFramesButton);
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY2(f.dialogs.errors[0].contains("6400"), qPrintable(f.dialogs.errors[0]));
    QVERIFY(f.dialogs.messages.isEmpty());
    // The folder is unchanged.
    QCOMPARE(written(f), before);
}

void PreviewTest::formatChoiceSitsInFreeSpace() {
    WindowFixture f;
    nameFiles(f);
    PreviewWindow* p = pressF5(f);
    // The three controls that choose the format.
    const QList<QWidget*> added{p->FormatBox, p->ScaleSpin, p->SmoothBox};
    for (QWidget* a : added) {
        QVERIFY(a->isVisible());
        for (QWidget* other : p->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Hidden siblings are left out: only what is shown can be covered.
            if (other == a || !other->isVisible()) continue;
            QVERIFY2(!a->geometry().intersects(other->geometry()),
                     qPrintable(a->objectName() + " over " + other->objectName()));
        }
    }
    // Their row is no wider than the enlarged picture: they widen nothing.
    const int left = p->FormatBox->geometry().left();
    const int right = p->SmoothBox->geometry().right();
    QVERIFY2(right - left < p->Canvas->width(), qPrintable(QString::number(right - left)));
}

void PreviewTest::failedLoadKeepsTheWindowAsItWas_data() {
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("error");
    QTest::newRow("begin missing") << "none.dat"
                                   << "b.dat"
                                   << "Begining data file is not found."
                                   << "";
    // An empty name is told like a missing file.
    QTest::newRow("begin empty") << ""
                                 << "b.dat"
                                 << "Begining data file is not found."
                                 << "";
    QTest::newRow("end missing") << "a.dat"
                                 << "none.dat"
                                 << "Ending data file is not found."
                                 << "";
    // bad.dat's second line is no number; the error box names the word "oops".
    QTest::newRow("no number") << "bad.dat"
                               << "b.dat"
                               << ""
                               << "oops";
}

void PreviewTest::failedLoadKeepsTheWindowAsItWas() {
    QFETCH(QString, begin);
    QFETCH(QString, end);
    QFETCH(QString, message);
    QFETCH(QString, error);
    WindowFixture f;
    TForm1& w = f.form();
    nameFiles(f);
    f.writeFile("bad.dat", crlfLines({"5,5", "6,oops", "-3,-3"}));
    PreviewWindow* p = pressF5(f);
    // Step 4 with one onion step, so the kept picture is not just the start.
    p->setStep(4);
    p->OnionBefore->setValue(1);
    const QImage before = canvasShot(p);

    w.Edit1->setText(begin);
    w.Edit2->setText(end);
    // 20 frames asked with the failed load; the window keeps its 10 until a load succeeds.
    w.SpinEdit4->setValue(20);
    // Reload in the window, not F5 on the form.
    f.click(p->ReloadButton);
    // A missing file is told in a message box, a line that is no number in an error box.
    QCOMPARE(f.dialogs.messages, message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(f.dialogs.errors.size(), error.isEmpty() ? 0 : 1);
    if (!error.isEmpty()) QVERIFY(f.dialogs.errors.first().contains(error));
    QCOMPARE(canvasShot(p), before);
    QCOMPARE(p->StepLabel->text(), QString("4 / 10"));
    QCOMPARE(p->StepSlider->maximum(), 10);
    // Nothing written.
    QCOMPARE(written(f), (QStringList{"a.dat", "b.dat", "bad.dat"}));
    // The picture says it is out of date, and why; it cannot be saved.
    QVERIFY(p->stale());
    QVERIFY(p->StaleBanner->isVisible());
    QVERIFY2(p->StaleBanner->text().contains(message.isEmpty() ? error : message),
             qPrintable(p->StaleBanner->text()));
    QVERIFY(!p->WriteFramesButton->isEnabled());
    QVERIFY(!p->SaveGifButton->isEnabled());

    // Named right again, it loads, and the banner goes.
    w.Edit1->setText("a.dat");
    w.Edit2->setText("b.dat");
    f.click(p->ReloadButton);
    QVERIFY(!p->stale());
    QVERIFY(!p->StaleBanner->isVisible());
    QVERIFY(p->WriteFramesButton->isEnabled());
    QVERIFY(p->SaveGifButton->isEnabled());
    // The load now takes the 20 frames, and step 4 is kept.
    QCOMPARE(p->StepLabel->text(), QString("4 / 20"));
}

void PreviewTest::firstLoadFailingLeavesAnEmptyWindow() {
    WindowFixture f;
    // No end file is named either; the begin is the one reported.
    f.form().Edit1->setText("none.dat");
    PreviewWindow* p = pressF5(f);
    QVERIFY(p && p->isVisible());
    QCOMPARE(f.dialogs.messages, QStringList{"Begining data file is not found."});
    // No run was ever loaded, so there is nothing to play or step through.
    QVERIFY(!p->hasRun());
    QCOMPARE(p->StepLabel->text(), QString("0 / 0"));
    QVERIFY(!p->SaveGifButton->isEnabled());
    QVERIFY(!p->WriteFramesButton->isEnabled());
    QVERIFY(p->StaleBanner->isVisible());
    QVERIFY(p->StaleBanner->text().contains("Begining data file is not found."));
    key(p, Qt::Key_Space);
    QVERIFY(!p->playing());
    // End with no run stays at step 0.
    key(p, Qt::Key_End);
    QCOMPARE(p->step(), 0);
}

void PreviewTest::f5InThePreviewReloads() {
    WindowFixture f;
    TForm1& w = f.form();
    nameFiles(f);
    PreviewWindow* p = pressF5(f);
    key(p, Qt::Key_End);
    const QImage old = canvasShot(p);
    // The upper stroke elsewhere, the lower one as in the begin file.
    f.writeFile("b.dat", crlfLines({"20,70", "20,90", "-1,-1", "60,60", "90,60", "-3,-3"}));
    // 15 frames, picked up by F5 together with the new file.
    w.SpinEdit4->setValue(15);
    key(p, Qt::Key_F5);
    // Step 10 kept across the reload, now of 15.
    QCOMPARE(p->StepLabel->text(), QString("10 / 15"));
    key(p, Qt::Key_End);
    QVERIFY(canvasShot(p) != old);
    // And F5 on page "main" again reloads the open window.
    f.writeFile("b.dat", kEnd);
    // The form is made active and Edit1 focused, so F5 reaches page "main", not the preview.
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Edit1->setFocus();
    QTest::keyClick(w.Edit1, Qt::Key_F5);
    // The open window is reloaded; no second one is made.
    QCOMPARE(w.findChildren<PreviewWindow*>().size(), 1);
    key(p, Qt::Key_End);
    // The 15 frames set above still hold.
    QCOMPARE(p->StepLabel->text(), QString("15 / 15"));
    QVERIFY(f.dialogs.messages.isEmpty());
}

void PreviewTest::loadingLeavesThePointTablesAlone() {
    WindowFixture f;
    nameFiles(f);
    // Values set in both tables beforehand, so any write to them by the load would show.
    pointTables().BeginX[0] = 1234;
    pointTables().EndX[0] = 4321;
    const PointTables kept = pointTables();
    PreviewWindow* p = pressF5(f);
    QVERIFY(p->hasRun());
    QCOMPARE(pointTables().BeginX, kept.BeginX);
    QCOMPARE(pointTables().EndX, kept.EndX);
    // Memo1 stays empty too.
    QCOMPARE(f.form().Memo1->Lines().count(), 0);
}

namespace {

// A bar that makes a half turn: linear takes both ends through the middle.
const QByteArray kBar = crlfLines({"40,60", "120,60", "-3,-3"});
// The same two points in reverse order: each end has to reach the other's place.
const QByteArray kBarTurned = crlfLines({"120,60", "40,60", "-3,-3"});

} // namespace

void PreviewTest::motionChoiceTurnsTheBarInsteadOfCollapsingIt() {
    WindowFixture f;
    nameFiles(f, kBar, kBarTurned);
    f.form().SpinEdit3->setValue(1);
    PreviewWindow* p = pressF5(f);
    // Linear is the start choice.
    QCOMPARE(p->MotionBox->currentText(), QString("Linear"));
    p->setStep(5);
    QImage shown = reduced(canvasShot(p));
    // At step 5 linear brings both ends to the middle, (80,60): nothing at (80,30) or at (40,60).
    QVERIFY(!black(shown, 80, 30));
    QVERIFY(!black(shown, 40, 60));

    p->MotionBox->setCurrentText("Rigid");
    // The choice changes the motion and keeps the step.
    QCOMPARE(p->motion(), Motion::Rigid);
    QCOMPARE(p->step(), 5);
    shown = reduced(canvasShot(p));
    // Half way through the half turn the bar stands upright, as long as ever.
    for (int y : {25, 60, 95})
        QVERIFY2(black(shown, 80, y), qPrintable(QString::number(y)));
    // Upright means nothing stands left of the middle column on row 60.
    QVERIFY(!black(shown, 60, 60));
    QVERIFY(p->MotionNote->isHidden());
    // The ends are the keys.
    p->setStep(10);
    shown = reduced(canvasShot(p));
    // At the last step the bar lies flat again between x 40 and 120.
    QVERIFY(black(shown, 50, 60));
    QVERIFY(black(shown, 110, 60));
}

void PreviewTest::pathsOverlayDrawsTheArcsInGreyUnderTheStep() {
    WindowFixture f;
    nameFiles(f, kBar, kBarTurned);
    f.form().SpinEdit3->setValue(1);
    PreviewWindow* p = pressF5(f);
    p->MotionBox->setCurrentText("Rigid");
    const QImage plain = canvasShot(p);
    QTest::mouseClick(p->PathsBox, Qt::LeftButton);
    QVERIFY(p->PathsBox->isChecked());
    const QImage shown = canvasShot(p);
    // Each frame pixel is a 3 x 3 block of the shot; x*3+1, y*3+1 is its middle pixel.
    auto grey = [&](int x, int y) { return shown.pixel(x * 3 + 1, y * 3 + 1) == rgb(kPathColor); };
    // The left end (40,60) swings over the top through (80,20), the right
    // end under the bottom through (80,100): points of the circle of radius
    // 40 about (80,60) at the steps 2 and 8 as well.
    QVERIFY(grey(80, 20));
    QVERIFY(grey(80, 100));
    // A half turn over 10 steps is 18° a step, so step 2 is 36°: the left end then stands at 80 −
    // 40 cos 36° ≈ 47.6, rounded to 48, and 60 − 40 sin 36° ≈ 36.5, rounded to 36.
    const double a = 2 * M_PI / 10; // the turn at step 2
    QVERIFY(grey(qRound(80 - 40 * std::cos(a)), qRound(60 - 40 * std::sin(a))));
    // The right end, opposite it on the circle, is at (112, 84).
    QVERIFY(grey(qRound(80 + 40 * std::cos(a)), qRound(60 + 40 * std::sin(a))));
    // Off the circle nothing changes; the step itself stays black on top.
    QCOMPARE(shown.pixel(80 * 3 + 1, 40 * 3 + 1), plain.pixel(80 * 3 + 1, 40 * 3 + 1));
    QCOMPARE(shown.pixel(60 * 3 + 1, 60 * 3 + 1), qRgb(0, 0, 0));

    // Linear paths run straight along the bar, under its black pixels.
    p->MotionBox->setCurrentText("Linear");
    const QImage straight = canvasShot(p);
    // Off a straight path, (80,20) is as it is without paths.
    QCOMPARE(straight.pixel(80 * 3 + 1, 20 * 3 + 1), plain.pixel(80 * 3 + 1, 20 * 3 + 1));
    QCOMPARE(straight.pixel(120 * 3 + 1, 60 * 3 + 1), rgb(kPathColor)); // the bar's unset end pixel
}

void PreviewTest::strokesThatCannotTurnAreNamed() {
    WindowFixture f;
    // The second stroke's pen-up stands where the end has a point.
    nameFiles(f, crlfLines({"40,40", "80,40", "-1,-1", "40,80", "80,80", "-3,-3"}),
              crlfLines({"80,40", "40,40", "60,60", "80,80", "40,80", "-3,-3"}));
    PreviewWindow* p = pressF5(f);
    QVERIFY(p->MotionNote->isHidden());
    // The note shows only for intrinsic; under linear it is hidden.
    p->MotionBox->setCurrentText("Intrinsic");
    QVERIFY(p->MotionNote->isVisible());
    QCOMPARE(p->MotionNote->text(),
             QString("Intrinsic motion: stroke 1 (lines 1 to 2) moves linearly: the markers do "
                     "not line up; stroke 2 (lines 4 to 5) moves linearly: the markers do not "
                     "line up."));
    // The note wraps within the canvas's width and widens nothing.
    QVERIFY(p->MotionNote->width() <= p->Canvas->width());
    p->MotionBox->setCurrentText("Linear");
    QVERIFY(p->MotionNote->isHidden());
    QVERIFY(f.dialogs.messages.isEmpty());
}

void PreviewTest::aMirroredStrokeMovesLinearlyAndIsNamed() {
    WindowFixture f;
    f.form().SpinEdit3->setValue(1);
    // An L and its mirror image.
    nameFiles(f, crlfLines({"50,20", "50,80", "80,80", "-3,-3"}),
              crlfLines({"110,20", "110,80", "80,80", "-3,-3"}));
    PreviewWindow* p = pressF5(f);
    p->setStep(3);
    const QImage linear = canvasShot(p);
    // Rigid and intrinsic both move this stroke linearly and say why; the picture at step 3 stays
    // linear's.
    for (const char* motion : {"Rigid", "Intrinsic"}) {
        p->MotionBox->setCurrentText(motion);
        QVERIFY(p->MotionNote->isVisible());
        QCOMPARE(p->MotionNote->text(),
                 QString("%1 motion: stroke 1 (lines 1 to 3) moves linearly: the end is its "
                         "mirror image.")
                     .arg(motion));
        QCOMPARE(canvasShot(p), linear);
    }
}

// A rectangle at the left edge turned half round: rigid motion takes a
// corner to x = -2 at step 2, which its outline would read as no point.
void PreviewTest::writeFramesRefusesAnExportThatWouldReadBackAsSomethingElse() {
    WindowFixture f;
    TForm1& w = f.form();
    nameFiles(f, crlfLines({"0,30", "40,30", "40,50", "0,50", "0,30", "-3,-3"}),
              crlfLines({"40,50", "0,50", "0,30", "40,30", "40,50", "-3,-3"}));
    // SpinEdit8 2: the export would have been a-b002.dat.
    w.SpinEdit8->setValue(2);
    PreviewWindow* p = pressF5(f);
    p->MotionBox->setCurrentText("Rigid");
    f.click(p->WriteFramesButton);
    QCOMPARE(f.dialogs.errors,
             QStringList{"Step 2 of 10 cannot be exported: its line 4 would hold x = -2, which an "
                         "outline reads as an entry that neither draws nor splits, not as a "
                         "point; nothing is written."});
    // Nothing written at all, not even the frames before step 2.
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(written(f), (QStringList{"a.dat", "b.dat"}));
    // Linear keeps the rectangle's corners inside the frame.
    p->MotionBox->setCurrentText("Linear");
    f.click(p->WriteFramesButton);
    QCOMPARE(f.dialogs.messages,
             QStringList{"Wrote 11 frames, 000.bmp to 010.bmp (Linear), and a-b002.dat."});
    // The one error is still the rigid run's; the linear write added none.
    QCOMPARE(f.dialogs.errors.size(), 1);
}

void PreviewTest::writeFramesWithMotionWritesWhatThePreviewAndTheCliShow() {
    WindowFixture f;
    TForm1& w = f.form();
    nameFiles(f, kBar, kBarTurned);
    // Line width 1, matched by "--line-width 1" on the command line below.
    w.SpinEdit3->setValue(1);
    PreviewWindow* p = pressF5(f);
    p->MotionBox->setCurrentText("Rigid");
    p->TimingBox->setCurrentText("Ease in");
    f.click(p->WriteFramesButton);
    QCOMPARE(f.dialogs.messages,
             QStringList{"Wrote 11 frames, 000.bmp to 010.bmp (Ease in, rigid motion)."});
    QVERIFY(f.dialogs.errors.isEmpty());
    for (int i : {0, 3, 5, 10}) {
        p->setStep(i);
        QCOMPARE(reduced(canvasShot(p)), bmp(f, i));
    }
    // The command line makes the same frames from the same choice.
    std::ostringstream out, err;
    // The same pair, motion, timing and width; "cli" is the folder the command line writes into,
    // and it returns 0.
    QCOMPARE(cli::run({"frames", "a.dat", "b.dat", "--motion", "rigid", "--timing", "ease-in",
                       "--line-width", "1", "--out", "cli"},
                      out, err),
             0);
    QVERIFY(err.str().empty());
    for (int i = 0; i <= 10; ++i) {
        const QString name = QString::asprintf("%03d.bmp", i);
        // Byte for byte, the preview's frames and the command line's.
        QVERIFY2(f.readFile(name) == f.readFile("cli/" + name), qPrintable(name));
    }
    // "Work" on page "main" stays linear.
    const QByteArray rigid5 = f.readFile("005.bmp");
    f.click(w.Button3);
    QCOMPARE(f.dialogs.messages.last(), QString("Complete !"));
    // "Work" rewrote 005.bmp at linear, which brings the bar's ends to the middle: nothing at
    // (80,30).
    QVERIFY(f.readFile("005.bmp") != rigid5);
    QVERIFY(!black(bmp(f, 5), 80, 30));
}

void PreviewTest::writeFramesLeavesTheEditorAlone() {
    WindowFixture f;
    TForm1& w = f.form();
    nameFiles(f);
    w.SpinEdit8->setValue(3);
    const QStringList unsaved{"1,2", "3,4", "-3,-3"};
    // Lines in the editor, saved to no file.
    setLines(w.Memo2, unsaved);
    // A mark in the table, to see that writing frames leaves it as it was.
    pointTables().BeginX[7] = 77;
    const PointTables tables = pointTables();
    PreviewWindow* p = pressF5(f);
    f.click(p->WriteFramesButton);
    QCOMPARE(f.dialogs.messages,
             QStringList{"Wrote 11 frames, 000.bmp to 010.bmp (Linear), and a-b003.dat."});
    // The export is written to its file without going through the editor.
    QVERIFY(f.exists("a-b003.dat"));
    // Both the editor's lines and what it shows are unchanged.
    QCOMPARE(lines(w.Memo2->Lines()), unsaved);
    QCOMPARE(shownLines(w.Memo2), unsaved);
    QCOMPARE(pointTables().BeginX, tables.BeginX);
    QCOMPARE(pointTables().EndX, tables.EndX);
    QCOMPARE(w.Memo1->Lines().count(), 0);
    // "Work" still takes the editor's lines for its export, as it always has.
    f.click(w.Button3);
    // "Work" empties the editor.
    QCOMPARE(w.Memo2->Lines().count(), 0);
    QCOMPARE(f.dialogs.messages.last(), QString("Complete !"));
}

void PreviewTest::gifLoopsAsItsModeSays_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("loopCount"); // -1: no loop block, played once
    QTest::addColumn<int>("frames");
    // In a GIF's loop block a count of 0 plays without end.
    QTest::newRow("loop") << "Loop" << 0 << 11;
    QTest::newRow("ping-pong") << "Ping-pong" << 0 << 20;
    QTest::newRow("once") << "Once" << -1 << 11;
}

void PreviewTest::gifLoopsAsItsModeSays() {
    QFETCH(QString, mode);
    QFETCH(int, loopCount);
    QFETCH(int, frames);
    WindowFixture f;
    nameFiles(f);
    PreviewWindow* p = pressF5(f);
    p->ModeBox->setCurrentText(mode);
    // 25 a second: each GIF delay is 4 hundredths of a second.
    p->FpsSpin->setValue(25);
    // A name typed without extension gets ".gif".
    f.dialogs.fileNames << "anim";
    f.click(p->SaveGifButton);
    QCOMPARE(f.dialogs.messages, QStringList{"Wrote anim.gif."});
    // No file under the bare name.
    QVERIFY(!f.exists("anim"));
    const test::DecodedGif gif = readGif(f, "anim.gif");
    QCOMPARE(gif.loopCount, loopCount);
    QCOMPARE(int(gif.frames.size()), frames);
    for (int d : gif.delays)
        QCOMPARE(d, 4);
    f.click(f.form().Button3);
    QCOMPARE(f.dialogs.messages, (QStringList{"Wrote anim.gif.", "Complete !"}));
    // The last GIF frame: ping-pong ends on step 1 on its way back, the other two on step 10.
    QVERIFY(gif.frames.back().pixels == bmpPixels(f, mode == "Ping-pong" ? 1 : 10));
}

void PreviewTest::followsTheEndFileChosenOnMain() {
    WindowFixture f;
    TForm1& w = f.form();
    nameFiles(f);
    // A third outline, to take b.dat's place.
    f.writeFile("c.dat", kOtherEnd);
    PreviewWindow* p = pressF5(f);
    p->setStep(4);
    // Step 4 between a and b, kept to see that the picture changes.
    const QImage toB = reduced(canvasShot(p));

    // "End Data", the name typed, "OK": as a user changes the end file.
    QVERIFY(activate(&w));
    // The form is activated first, as a user clicking back into it would, so these clicks reach
    // it.
    f.click(w.Button2);
    f.typeOver(w.Edit3, "c.dat");
    f.click(w.Button5);
    QCOMPARE(w.Edit2->text(), QString("c.dat"));
    // The change of end file asks for a reload, done before the picture is looked at.
    QVERIFY(settled(p));
    QCOMPARE(p->step(), 4);
    const QImage shown = reduced(canvasShot(p));
    QVERIFY(shown != toB);

    f.dialogs.fileNames << "pair.gif";
    f.click(p->SaveGifButton);
    // The offered name follows the new pair.
    QCOMPARE(f.dialogs.fileOffers, QStringList{"a-c.gif"});
    QCOMPARE(f.dialogs.messages, QStringList{"Wrote pair.gif."});
    QVERIFY(f.dialogs.errors.isEmpty());

    // "Work" on the same pair writes what the window showed and saved.
    f.click(w.Button3);
    QCOMPARE(f.dialogs.messages, (QStringList{"Wrote pair.gif.", "Complete !"}));
    // The picture shown after the change is "Work"'s step 4 from a to c.
    QCOMPARE(shown, bmp(f, 4));
    const test::DecodedGif gif = readGif(f, "pair.gif");
    QCOMPARE(int(gif.frames.size()), 11);
    // Each of the 11 GIF frames is "Work"'s bitmap of the same step.
    for (int i = 0; i <= 10; ++i)
        QVERIFY2(gif.frames[std::size_t(i)].pixels == bmpPixels(f, i),
                 qPrintable(QString::number(i)));
}

void PreviewTest::followsTheSettingsOnMain_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stepBefore");
    QTest::addColumn<QString>("label"); // after the change
    QTest::newRow("more frames") << "SpinEdit4"
                                 << "20" << 6 << "6 / 20";
    // Step 11 is kept though the first digit typed makes a count of 1 for a moment.
    QTest::newRow("fewer frames, the step kept") << "SpinEdit4"
                                                 << "12" << 11 << "11 / 12";
    // Step 13 is past 10 frames: it is shown at 10, the last.
    QTest::newRow("fewer frames, the step past them") << "SpinEdit4"
                                                      << "10" << 13 << "10 / 10";
    // A width change keeps the 15 frames and the step.
    QTest::newRow("line width 3") << "SpinEdit3"
                                  << "3" << 5 << "5 / 15";
    QTest::newRow("line width 1") << "SpinEdit3"
                                  << "1" << 5 << "5 / 15";
}

void PreviewTest::followsTheSettingsOnMain() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, stepBefore);
    QFETCH(QString, label);
    WindowFixture f;
    TForm1& w = f.form();
    nameFiles(f);
    // 15 frames to start from.
    w.SpinEdit4->setValue(15);
    PreviewWindow* p = pressF5(f);
    p->setStep(stepBefore);
    QVERIFY(activate(&w));
    // Digit by digit, the window catching up after each as it would when
    // the user types slowly.
    SpinEdit* spin = w.findChild<SpinEdit*>(field);
    // The first digit typed over the field; the window takes that value before the next digit.
    f.typeOver(spin->lineEdit(), typed.left(1));
    QVERIFY(settled(p));
    for (const QChar c : typed.mid(1)) {
        // The rest of the digits one by one, each followed by its reload.
        QTest::keyClick(spin->lineEdit(), c.toLatin1());
        QVERIFY(settled(p));
    }
    QCOMPARE(spin->text(), typed);
    QCOMPARE(p->StepLabel->text(), label);
    // The slider's end is the frame count after " / ".
    QCOMPARE(p->StepSlider->maximum(), label.section(" / ", 1).toInt());
    const QImage shown = reduced(canvasShot(p));
    f.click(w.Button3);
    // The shot was taken before "Work", which then writes the step shown.
    QCOMPARE(shown, bmp(f, p->step()));
    // "Write frames" writes what is shown: the same bytes as "Work".
    const QByteArray fromWork = f.readFile(QString::asprintf("%03d.bmp", p->step()));
    // Removed so Write frames must write it again.
    QFile::remove(f.path(QString::asprintf("%03d.bmp", p->step())));
    f.click(p->WriteFramesButton);
    QCOMPARE(f.readFile(QString::asprintf("%03d.bmp", p->step())), fromWork);
    const int frames = label.section(" / ", 1).toInt();
    // frames + 1 files, the last name padded to three digits: 20 frames gives 000.bmp to 020.bmp.
    QCOMPARE(f.dialogs.messages,
             (QStringList{"Complete !", QString("Wrote %1 frames, 000.bmp to %2.bmp (Linear).")
                                            .arg(frames + 1)
                                            .arg(frames, 3, 10, QChar('0'))}));
}

void PreviewTest::followsAFileChangedOnDisk_data() {
    // How the end file is rewritten, twice: in place, or as a careful save
    // replaces a file, by renaming a new one over it. A file replaced once
    // must still be followed when it is next written in place.
    QTest::addColumn<bool>("firstByRename");
    QTest::addColumn<bool>("thenByRename");
    QTest::newRow("in place, in place") << false << false;
    QTest::newRow("renamed, in place") << true << false;
    QTest::newRow("renamed, renamed") << true << true;
    QTest::newRow("in place, renamed") << false << true;
}

void PreviewTest::followsAFileChangedOnDisk() {
    QFETCH(bool, firstByRename);
    QFETCH(bool, thenByRename);
    WindowFixture f;
    TForm1& w = f.form();
    nameFiles(f);
    PreviewWindow* p = pressF5(f);
    p->setStep(5);
    // By rename, the new bytes go to b.new and std::rename puts that file over b.dat.
    auto rewrite = [&](const QByteArray& bytes, bool byRename) {
        if (!byRename) return f.writeFile("b.dat", bytes);
        f.writeFile("b.new", bytes);
        QVERIFY(std::rename(qPrintable(f.path("b.new")), qPrintable(f.path("b.dat"))) == 0);
    };
    // kOtherEnd first, then back to kEnd, each written the way its row says.
    for (const auto& [end, byRename] :
         {std::pair{kOtherEnd, firstByRename}, std::pair{kEnd, thenByRename}}) {
        const QImage old = reduced(canvasShot(p));
        rewrite(end, byRename);
        // The window follows the disk by itself; up to 5 s for the picture to change.
        QTRY_VERIFY_WITH_TIMEOUT(reduced(canvasShot(p)) != old, 5000);
        QVERIFY(settled(p));
        // The step is kept across the followed reload.
        QCOMPARE(p->step(), 5);
        const QImage shown = reduced(canvasShot(p));
        // "Work" reads the same file and must write what the window shows.
        f.click(w.Button3);
        QCOMPARE(shown, bmp(f, 5));
    }
    QVERIFY(f.dialogs.errors.isEmpty());
    QCOMPARE(f.dialogs.messages, (QStringList{"Complete !", "Complete !"}));
}

void PreviewTest::failedFollowMarksThePictureOutOfDate() {
    WindowFixture f;
    TForm1& w = f.form();
    nameFiles(f);
    ManualClock& clock = *f.clock;
    PreviewWindow* p = pressF5(f);
    p->setStep(3);
    // Playing, so the test can see that a failed follow stops it.
    key(p, Qt::Key_Space);
    QVERIFY(p->playing());
    const QImage before = canvasShot(p);

    // A name that is no file yet: said on the window, not in a box.
    w.Edit2->setText("c.dat");
    // Setting the name is enough for the window to try the new end; settled waits for that try.
    QVERIFY(settled(p));
    QVERIFY(p->stale());
    QVERIFY(p->StaleBanner->isVisible());
    QCOMPARE(p->StaleBanner->text(), QString("Out of date: Ending data file is not found."));
    QVERIFY(f.dialogs.messages.isEmpty());
    // Play stops, with no wake left.
    QVERIFY(!p->playing());
    QVERIFY(!clock.waiting());
    // The last picture stays.
    QCOMPARE(canvasShot(p), before);
    QVERIFY(!p->WriteFramesButton->isEnabled());
    QVERIFY(!p->SaveGifButton->isEnabled());
    // F5 asks on purpose, and hears why.
    key(p, Qt::Key_F5);
    // Only F5 gives the message box.
    QCOMPARE(f.dialogs.messages, QStringList{"Ending data file is not found."});

    // The file appears: followed again.
    f.writeFile("c.dat", kOtherEnd);
    // The file that was missing now exists, and the window notices it by itself.
    QTRY_VERIFY_WITH_TIMEOUT(!p->stale(), 5000);
    QVERIFY(!p->StaleBanner->isVisible());
    QVERIFY(p->WriteFramesButton->isEnabled());
    QVERIFY(p->SaveGifButton->isEnabled());
    QVERIFY(canvasShot(p) != before);

    // A line that is no number: the conversion's own words, no error box.
    f.writeFile("c.dat", crlfLines({"20,70", "20,y9", "-3,-3"}));
    // The second line holds "y9", which is no number.
    QTRY_VERIFY_WITH_TIMEOUT(p->stale(), 5000);
    // The banner carries the conversion's words, which name the bad text.
    QVERIFY2(p->StaleBanner->text().contains("y9"), qPrintable(p->StaleBanner->text()));
    QVERIFY(f.dialogs.errors.isEmpty());
    QVERIFY(!p->SaveGifButton->isEnabled());
    shoot(p, "preview-out-of-date");
    // A click on the disabled button asks for no file name.
    f.click(p->SaveGifButton);
    QVERIFY(f.dialogs.fileQuestions.isEmpty());
}

// "Work" makes no frames of it, so there is nothing true to show or save.
void PreviewTest::aFrameCountBelowZeroLeavesNothingToSave() {
    WindowFixture f;
    TForm1& w = f.form();
    nameFiles(f);
    PreviewWindow* p = pressF5(f);
    const QImage before = canvasShot(p);
    // setText, as typing would, not setValue.
    w.SpinEdit4->setText("-5");
    QVERIFY(settled(p));
    QVERIFY(p->stale());
    // A negative count is told on the window, in no box.
    QCOMPARE(p->StaleBanner->text(), QString("Out of date: No. of frames -5 makes no frames."));
    QVERIFY(!p->SaveGifButton->isEnabled());
    QVERIFY(!p->WriteFramesButton->isEnabled());
    // The picture is kept.
    QCOMPARE(canvasShot(p), before);
    w.SpinEdit4->setText("0");
    QVERIFY(settled(p));
    QVERIFY(!p->stale());
    // Zero frames is a run: one step, step 0.
    QCOMPARE(p->StepLabel->text(), QString("0 / 0"));
    QVERIFY(f.dialogs.messages.isEmpty());
}

void PreviewTest::playerKeysWhateverHasTheFocus_data() {
    QTest::addColumn<QString>("control");
    // The timing entry is left out: it keeps the keys that edit its text
    // (typedTimingsAreUsedAndABadOneIsSaid).
    for (const char* name : {"PreviewCanvas", "FpsSpin", "OnionBefore", "OnionAfter", "ModeBox",
                             "PointsBox", "ReloadButton", "WriteFramesButton"})
        QTest::newRow(name) << QString(name);
}

void PreviewTest::playerKeysWhateverHasTheFocus() {
    QFETCH(QString, control);
    WindowFixture f;
    nameFiles(f);
    PreviewWindow* p = pressF5(f);
    // Each row focuses one control, found by its object name.
    auto* w = p->findChild<QWidget*>(control);
    QVERIFY(w);
    w->setFocus();
    QCOMPARE(QApplication::focusWidget(), w);
    // What the control itself would make of these keys must not happen.
    auto state = [&] {
        return QStringList{QString::number(p->FpsSpin->value()),
                           QString::number(p->OnionBefore->value()),
                           QString::number(p->OnionAfter->value()),
                           p->ModeBox->currentText(),
                           p->TimingBox->currentText(),
                           QString::number(p->PointsBox->isChecked())};
    };
    // Taken before the keys and compared after: none of these values may change.
    const QStringList kept = state();
    p->setStep(5);
    // From step 5: Right to 6, Left to 5, End to 10, Left to 9, Home to 0, Right to 1.
    const struct {
        Qt::Key key;
        int step;
    } moves[] = {{Qt::Key_Right, 6}, {Qt::Key_Left, 5}, {Qt::Key_End, 10},
                 {Qt::Key_Left, 9},  {Qt::Key_Home, 0}, {Qt::Key_Right, 1}};
    for (const auto& m : moves) {
        QTest::keyClick(QApplication::focusWidget(), m.key);
        QCOMPARE(p->step(), m.step);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(p->playing());
    // Space twice: play, then pause.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(!p->playing());
    QCOMPARE(state(), kept);
    // The focus stays where it was put.
    QCOMPARE(QApplication::focusWidget(), w);
    QVERIFY(f.dialogs.messages.isEmpty());
}

namespace {

// Types into the preview's timing entry as a user does: all of its text
// selected, the new text, then Enter.
void typeTiming(PreviewWindow* p, const QString& text) {
    p->TimingBox->setFocus();
    QLineEdit* entry = p->TimingBox->lineEdit();
    // The timing box is editable; its line edit is where typed keys go.
    QCOMPARE(entry->objectName(), QString("TimingEntry"));
    // All of it selected, so the typed text replaces the old.
    entry->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), text);
    // Enter takes the text as the timing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// Where the upper stroke's left end stands in the picture, on row 25.
int strokeX(PreviewWindow* p) {
    const QImage shown = reduced(canvasShot(p));
    for (int c = 0; c < 160; ++c)
        if (black(shown, c, 25)) return c;
    // -1 when row 25 has no black pixel.
    return -1;
}

} // namespace

void PreviewTest::typedTimingsAreUsedAndABadOneIsSaid() {
    WindowFixture f;
    nameFiles(f);
    f.form().SpinEdit3->setValue(1);
    PreviewWindow* p = pressF5(f);
    // Four timings in the list.
    QCOMPARE(p->TimingBox->count(), 4);
    QCOMPARE(p->TimingBox->currentText(), QString("Linear"));
    p->setStep(5);
    // Linear at step 5: half of 30, 10 + 15.
    QCOMPARE(strokeX(p), 25);

    // The style sheets' ease at half the time is 0.8024 of the way: 10 + 24.
    typeTiming(p, "cubic-bezier(0.25, 0.1, 0.25, 1)");
    QCOMPARE(p->timing(), *Timing::cubicBezier(0.25, 0.1, 0.25, 1));
    QVERIFY(p->TimingNote->isHidden());
    QCOMPARE(p->step(), 5);
    QCOMPARE(strokeX(p), 34);
    QCOMPARE(p->TimingBox->count(), 4); // typed forms are not added to the list

    // Blanks, Home and End edit the text: they do not play or step.
    p->TimingBox->setFocus();
    p->TimingBox->lineEdit()->selectAll();
    // "steps(4 end)" typed, without its comma.
    QTest::keyClicks(QApplication::focusWidget(), "steps(4 end)");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    // From the end of the 12-character text, five Left presses put the cursor after "steps(4",
    // where the comma goes.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClicks(QApplication::focusWidget(), ",");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The text as edited: the keys stayed in the entry.
    QCOMPARE(p->TimingBox->currentText(), QString("steps(4, end)"));
    QVERIFY(!p->playing());
    QCOMPARE(p->step(), 5);
    // "steps(4, end)" reads as Timing::steps(4).
    QCOMPARE(p->timing(), *Timing::steps(4));
    QCOMPARE(strokeX(p), 10 + 15); // the second of four jumps: half the way

    // Text that is no timing is said on the window, in no box; the picture
    // keeps the last timing and nothing can be written from it.
    typeTiming(p, "bouncy");
    QVERIFY(p->TimingNote->isVisible());
    // The note goes on to list the timings that are allowed, starting with linear and ease-in.
    QVERIFY2(p->TimingNote->text().startsWith("Timing \"bouncy\" is no timing: linear, ease-in"),
             qPrintable(p->TimingNote->text()));
    QCOMPARE(p->timing(), *Timing::steps(4));
    // steps(4) at step 5 is also 25.
    QCOMPARE(strokeX(p), 25);
    QVERIFY(!p->WriteFramesButton->isEnabled());
    QVERIFY(!p->SaveGifButton->isEnabled());
    QVERIFY(f.dialogs.errors.isEmpty());
    shoot(p, "preview-typed-timing-is-none");

    // A curve's own name or the command line's clears it; Work's bytes at
    // linear stay as they were.
    typeTiming(p, "ease-out");
    // "ease-out", the command line's word, picks the same curve as the list's "Ease out".
    QCOMPARE(p->timing(), Timing::EaseOut);
    QVERIFY(p->TimingNote->isHidden());
    QVERIFY(p->WriteFramesButton->isEnabled());
    typeTiming(p, "linear");
    QCOMPARE(p->timing(), Timing::Linear);
    f.click(p->WriteFramesButton);
    // The message names the timing: "Linear".
    QCOMPARE(f.dialogs.messages, QStringList{"Wrote 11 frames, 000.bmp to 010.bmp (Linear)."});
    const QByteArray linear5 = f.readFile("005.bmp");

    // A typed curve writes what it shows.
    f.dialogs.reset();
    typeTiming(p, "cubic-bezier(0.25,0.1,0.25,1)");
    f.click(p->WriteFramesButton);
    // A typed curve is named in the message as it was typed.
    QCOMPARE(f.dialogs.messages,
             QStringList{"Wrote 11 frames, 000.bmp to 010.bmp (cubic-bezier(0.25,0.1,0.25,1))."});
    QCOMPARE(reduced(canvasShot(p)), bmp(f, 5));
    // It differs from linear's step 5.
    QVERIFY(f.readFile("005.bmp") != linear5);
}

void PreviewTest::aSpacingChartMustFitTheFrameCount() {
    WindowFixture f;
    nameFiles(f);
    f.form().SpinEdit3->setValue(1);
    PreviewWindow* p = pressF5(f);
    p->setStep(5);
    // spacing gives one fraction for each step between the keys.
    typeTiming(p, "spacing(0.1,0.2,0.3)");
    QVERIFY(p->TimingNote->isVisible());
    // Ten frames have steps 0 to 10; steps 1 to 9 lie between the keys, so nine fractions are
    // needed.
    QCOMPARE(p->TimingNote->text(),
             QString("Timing spacing(0.1,0.2,0.3): spacing gives 3 fractions; a run of 10 "
                     "frames needs 9 (steps 1 to 9)."));
    QVERIFY(!p->WriteFramesButton->isEnabled());
    QCOMPARE(strokeX(p), 25); // the last picture stays

    // Nine shares fit ten frames: half the way at step 5 stays 25, a third
    // of it at step 4.
    typeTiming(p, "spacing(0.1,0.2,0.3,0.33333,0.5,0.6,0.7,0.8,0.9)");
    QVERIFY(p->TimingNote->isHidden());
    QVERIFY(p->WriteFramesButton->isEnabled());
    p->setStep(4);
    // Step 4 takes the fourth fraction, 0.33333: 30 × 0.33333 ≈ 10, so x 20.
    QCOMPARE(strokeX(p), 20);

    // A frame count that no longer fits says so; one that fits again clears it.
    f.form().SpinEdit4->setValue(12);
    QVERIFY(settled(p));
    // 12 frames would need 11 fractions; the nine given no longer fit.
    QVERIFY2(p->TimingNote->text().contains("a run of 12 frames needs 11"),
             qPrintable(p->TimingNote->text()));
    QVERIFY(!p->SaveGifButton->isEnabled());
    // Back to 10, the nine fit again and the note goes.
    f.form().SpinEdit4->setValue(10);
    QVERIFY(settled(p));
    QVERIFY(p->TimingNote->isHidden());
    QVERIFY(p->SaveGifButton->isEnabled());
    QVERIFY(f.dialogs.errors.isEmpty());
}

void PreviewTest::spinFieldsKeepUpAndDown() {
    WindowFixture f;
    nameFiles(f);
    PreviewWindow* p = pressF5(f);
    p->setStep(5);
    p->FpsSpin->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    // Up on the focused FpsSpin raises it from 12 to 13: the player does not take Up.
    QCOMPARE(p->FpsSpin->value(), 13);
    p->OnionAfter->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // 0, then 1, 2, and back to 1.
    QCOMPARE(p->OnionAfter->value(), 1);
    // The step is unchanged at 5.
    QCOMPARE(p->step(), 5);
    // With a modifier a key is the control's again: Shift+End selects.
    p->FpsSpin->setFocus();
    // Shift+End is not taken as End: the step stays.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(p->step(), 5);
}

void PreviewTest::coloursAreTheMatchViewsAndTheLegendSaysSo() {
    WindowFixture f;
    TForm1& w = f.form();
    nameFiles(f);
    PreviewWindow* p = pressF5(f);
    // Earlier steps in the begin outline's colour, later ones in the end's.
    QCOMPARE(QColor::fromRgb(onionColor(true, 1)), kBeginColour);
    QCOMPARE(QColor::fromRgb(onionColor(false, 1)), kEndColour);
    // The travel lines are in the pair's colour.
    QCOMPARE(QColor::fromRgb(kTravelLineColor), kPairColour);
    p->setStep(5);
    p->OnionBefore->setValue(1);
    p->OnionAfter->setValue(1);
    const QImage shown = reduced(canvasShot(p));
    int earlier = 0, later = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            earlier += shown.pixel(x, y) == kBeginColour.rgb();
            later += shown.pixel(x, y) == kEndColour.rgb();
        }
    // More than 20 pixels of each, so both onion colours are really drawn.
    QVERIFY(earlier > 20);
    QVERIFY(later > 20);

    const QString legend = p->Legend->text();
    for (const auto& [colour, word] : {std::pair{earlierColour(), QString("earlier")},
                                       std::pair{laterColour(), QString("later")},
                                       std::pair{movesToColour(), QString("moves to")}}) {
        // The legend is rich text: each colour's name, as QColor::name gives it, in a span's
        // style, then the word after the span.
        const QRegularExpression said(
            QString("color:%1'>[^<]+</span> %2").arg(colour.name(), word));
        QVERIFY2(said.match(legend).hasMatch(), qPrintable(legend));
    }
    QVERIFY(p->Legend->isVisible());
    QCOMPARE(p->PointsBox->text(), QString("Where points move"));
    p->PointsBox->setChecked(true);
    shoot(p, "preview-onion-and-points");

    // The match view says the same of the same colours.
    QVERIFY(activate(&w));
    // Button16 and then MatchViewButton open the match view.
    f.click(w.Button16);
    f.click(w.MatchViewButton);
    auto* view = w.findChild<MatchView*>("MatchView");
    QVERIFY(view);
    const QString viewLegend = view->findChild<QLabel*>("Legend")->text();
    // The match view's legend shows the same two colours, as begin and end.
    QVERIFY2(viewLegend.contains(
                 QString("color:%1'>&#9632;</span> begin (earlier)").arg(earlierColour().name())),
             qPrintable(viewLegend));
    QVERIFY2(viewLegend.contains(
                 QString("color:%1'>&#9632;</span> end (later)").arg(laterColour().name())),
             qPrintable(viewLegend));
    shoot(view, "match-view-legend");
}

QTEST_MAIN(PreviewTest)
#include "preview_test.moc"
