// The preview window: the ways to open it, the step it shows against the
// frames "Work" writes, onion skin, timing, playing, writing and reloading.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QSet>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QXmlStreamReader>

#include "WindowFixture.h"
#include "frames/Preview.h"
#include "outline/PointTables.h"
#include "preview/PreviewWindow.h"
#include "widgets/Controls.h"
#include "widgets/Image.h"
#include "widgets/Memo.h"
#include "widgets/SpinEdit.h"

using namespace vellumo;

namespace {

// An upper stroke moving right from x 10 to x 40, a pen-up, and a lower
// stroke moving down: neighbouring steps hardly overlap.
const QByteArray kBegin = crlfLines({"10,10", "10,40", "-1,-1", "60,60", "90,60", "-3,-3"});
const QByteArray kEnd = crlfLines({"40,10", "40,40", "-1,-1", "60,100", "90,100", "-3,-3"});

void nameFiles(WindowFixture& f, const QByteArray& begin = kBegin, const QByteArray& end = kEnd) {
    f.writeFile("a.dat", begin);
    f.writeFile("b.dat", end);
    f.form().Edit1->setText("a.dat");
    f.form().Edit2->setText("b.dat");
}

PreviewWindow* preview(TForm1& w) {
    return w.findChild<PreviewWindow*>("Preview");
}

// F5 on page "main", the way a user opens it.
PreviewWindow* pressF5(WindowFixture& f) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    PreviewWindow* p = preview(f.form());
    if (!p) return nullptr;
    // As a window manager would, the new window gets the keyboard.
    QApplication::setActiveWindow(p);
    if (!QTest::qWaitForWindowActive(p) || !p->isActiveWindow())
        qWarning("preview did not become active");
    return p;
}

void key(PreviewWindow* p, Qt::Key k) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target && target->window() == p ? target : p, k);
}

QImage canvasShot(PreviewWindow* p) {
    return p->Canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The shot reduced 3 x; every 3 x 3 block must be of one colour.
QImage reduced(const QImage& big) {
    QImage small(big.width() / 3, big.height() / 3, QImage::Format_RGB32);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            const QRgb c = big.pixel(3 * x, 3 * y);
            for (int d = 1; d < 9; ++d)
                if (big.pixel(3 * x + d % 3, 3 * y + d / 3) != c) {
                    qWarning("block %d,%d is not of one colour", x, y);
                    return {};
                }
            small.setPixel(x, y, c);
        }
    return small;
}

QImage bmp(const WindowFixture& f, int step) {
    return QImage(f.path(QString::asprintf("%03d.bmp", step)))
        .convertToFormat(QImage::Format_RGB32);
}

QStringList written(const WindowFixture& f) {
    return QDir(f.path(".")).entryList(QDir::Files, QDir::Name);
}

QRgb rgb(Color c) {
    return 0xFF000000u | c;
}

bool black(const QImage& img, int x, int y) {
    return img.pixel(x, y) == qRgb(0, 0, 0);
}

} // namespace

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
    void onceStopsAtTheLastStep();
    void writeFramesAtLinearGivesWorksBytes();
    void writeFramesWithTimingWritesWhatThePreviewShows();
    void saveGifWritesTheBitmapsFrameByFrame();
    void writeFramesInTheChosenFormat();
    void formatChoiceSitsInFreeSpace();
    void failedLoadKeepsTheWindowAsItWas_data();
    void failedLoadKeepsTheWindowAsItWas();
    void firstLoadFailingLeavesAnEmptyWindow();
    void f5InThePreviewReloads();
    void loadingLeavesThePointTablesAlone();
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
    QCOMPARE(p->StepLabel->text(), QString("0 / 10"));
    QVERIFY(f.dialogs.messages.isEmpty());
    p->close();

    // The button sits in free space of page "main".
    auto* button = w.findChild<QPushButton*>("PreviewButton");
    QVERIFY(button);
    QCOMPARE(button->text(), QString("Preview"));
    QWidget* main = w.Notebook1->page("main");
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
    QCOMPARE(w.Image1->actions().size(), 1);
    QAction* menu = w.Image1->actions().first();
    QCOMPARE(menu->text(), QString("Preview…"));
    menu->trigger();
    QVERIFY(p->isVisible());
    QCOMPARE(w.findChildren<PreviewWindow*>().size(), 1);
    QVERIFY(f.dialogs.errors.isEmpty());
}

void PreviewTest::rightShowsStepOneWithTheFrameRunsPixels() {
    WindowFixture f;
    TForm1& w = f.form();
    nameFiles(f);
    w.SpinEdit3->setValue(3);
    PreviewWindow* p = pressF5(f);
    key(p, Qt::Key_Right);
    QCOMPARE(p->StepLabel->text(), QString("1 / 10"));
    const QImage shown = reduced(canvasShot(p));
    QCOMPARE(shown.size(), QSize(160, 120));
    // The preview writes nothing.
    QCOMPARE(written(f), (QStringList{"a.dat", "b.dat"}));

    f.click(w.Button3);
    QCOMPARE(f.dialogs.messages, QStringList{"Complete !"});
    QCOMPARE(shown, bmp(f, 1));
    QVERIFY(shown != bmp(f, 0));
}

void PreviewTest::stepKeysSliderAndLabel() {
    WindowFixture f;
    nameFiles(f);
    f.form().SpinEdit4->setValue(12);
    PreviewWindow* p = pressF5(f);
    QCOMPARE(p->StepSlider->maximum(), 12);
    key(p, Qt::Key_Left);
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
    p->OnionAfter->setValue(1);
    const QImage shown = reduced(canvasShot(p));
    f.click(w.Button3);
    QCOMPARE(f.dialogs.messages, QStringList{"Complete !"});
    const QImage own = bmp(f, 5), before1 = bmp(f, 4), before2 = bmp(f, 3), after1 = bmp(f, 6);
    int tints = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            QRgb want = qRgb(255, 255, 255);
            if (black(own, x, y))
                want = qRgb(0, 0, 0);
            else if (black(before1, x, y))
                want = rgb(onionColor(true, 1));
            else if (black(after1, x, y))
                want = rgb(onionColor(false, 1));
            else if (black(before2, x, y))
                want = rgb(onionColor(true, 2));
            if (shown.pixel(x, y) != want)
                QFAIL(qPrintable(QString("pixel %1,%2: %3 instead of %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(shown.pixel(x, y), 0, 16)
                                     .arg(want, 0, 16)));
            tints += want != qRgb(0, 0, 0) && want != qRgb(255, 255, 255);
        }
    QVERIFY(tints > 100);
    // Switched off again, the step alone.
    p->OnionBefore->setValue(0);
    p->OnionAfter->setValue(0);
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
    f.form().SpinEdit3->setValue(1);
    PreviewWindow* p = pressF5(f);
    p->setStep(step);
    p->TimingBox->setCurrentText(timing);
    QCOMPARE(p->TimingBox->currentText(), timing);
    QCOMPARE(p->step(), step);
    const QImage shown = reduced(canvasShot(p));
    int found = -1;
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
    QVERIFY(p->PointsBox->isChecked());
    const QImage shown = canvasShot(p);
    // The first point travels (10,10) -> (40,10): grey through the middle of
    // the blocks of row 10, and its begin point a dot.
    QCOMPARE(shown.pixel(25 * 3 + 1, 10 * 3 + 1), rgb(kTravelLineColor));
    QCOMPARE(shown.pixel(25 * 3 + 1, 10 * 3), plain.pixel(25 * 3 + 1, 10 * 3));
    // The lower right point travels straight down, (90,60) -> (90,100).
    QCOMPARE(shown.pixel(90 * 3 + 1, 80 * 3 + 1), rgb(kTravelLineColor));
    QCOMPARE(shown.pixel(90 * 3, 60 * 3), rgb(kTravelDotColor)); // end pixel of its segment: unset
    // The step itself stays black on top.
    QCOMPARE(shown.pixel(10 * 3, 20 * 3), qRgb(0, 0, 0));
    QCOMPARE(shown.pixel(10 * 3, 10 * 3), qRgb(0, 0, 0));
    QCOMPARE(p->pointLines().size(), std::size_t(4));
}

void PreviewTest::pausedRunsNoTimerPlayingOneShotPerFrame() {
    WindowFixture f;
    nameFiles(f);
    PreviewWindow* p = pressF5(f);
    auto* timer = p->findChild<QTimer*>();
    QVERIFY(timer);
    QVERIFY(!timer->isActive());
    QCOMPARE(p->FpsSpin->value(), 12);
    QCOMPARE(p->FpsSpin->minimum(), 1);
    QCOMPARE(p->FpsSpin->maximum(), 60);
    QCOMPARE(p->ModeBox->currentText(), QString("Loop"));

    p->FpsSpin->setValue(50);
    key(p, Qt::Key_Space);
    QVERIFY(p->playing());
    QCOMPARE(p->PlayButton->text(), QString("Pause"));
    QVERIFY(timer->isActive());
    QVERIFY(timer->isSingleShot());
    QVERIFY(timer->interval() <= 20);
    QTRY_VERIFY_WITH_TIMEOUT(p->step() >= 3, 2000);

    key(p, Qt::Key_Space);
    QVERIFY(!p->playing());
    QVERIFY(!timer->isActive());
    const int stopped = p->step();
    QTest::qWait(100);
    QCOMPARE(p->step(), stopped);
    QCOMPARE(p->PlayButton->text(), QString("Play"));

    // Looping comes round past the last step.
    f.click(p->PlayButton);
    QTRY_VERIFY_WITH_TIMEOUT(p->step() == 10, 2000);
    QTRY_VERIFY_WITH_TIMEOUT(p->step() < 10, 2000);
    f.click(p->PlayButton);
    QVERIFY(!timer->isActive());
}

void PreviewTest::onceStopsAtTheLastStep() {
    WindowFixture f;
    nameFiles(f);
    PreviewWindow* p = pressF5(f);
    p->ModeBox->setCurrentText("Once");
    p->FpsSpin->setValue(60);
    p->setStep(7);
    key(p, Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(!p->playing(), 2000);
    QCOMPARE(p->step(), 10);
    QVERIFY(!p->findChild<QTimer*>()->isActive());
    // From the last step, playing once starts over.
    key(p, Qt::Key_Space);
    QVERIFY(p->playing());
    QVERIFY(p->step() < 10);
    key(p, Qt::Key_Space);
}

void PreviewTest::writeFramesAtLinearGivesWorksBytes() {
    WindowFixture f;
    TForm1& w = f.form();
    nameFiles(f);
    w.SpinEdit4->setValue(12);
    w.SpinEdit8->setValue(4);
    PreviewWindow* p = pressF5(f);
    f.click(p->WriteFramesButton);
    QCOMPARE(f.dialogs.messages,
             QStringList{"Wrote 13 frames, 000.bmp to 012.bmp (Linear), and a-b004.dat."});
    QVERIFY(f.dialogs.errors.isEmpty());
    QStringList names = written(f);
    names.removeAll("a.dat");
    names.removeAll("b.dat");
    QCOMPARE(names.size(), 14);
    QMap<QString, QByteArray> fromPreview;
    for (const QString& n : names) {
        fromPreview[n] = f.readFile(n);
        QFile::remove(f.path(n));
    }
    f.click(w.Button3);
    QCOMPARE(f.dialogs.messages.size(), 2);
    QCOMPARE(f.dialogs.messages.last(), QString("Complete !"));
    for (const QString& n : names)
        QVERIFY2(f.readFile(n) == fromPreview[n], qPrintable(n));
    QCOMPARE(written(f).size(), 16);
}

void PreviewTest::writeFramesWithTimingWritesWhatThePreviewShows() {
    WindowFixture f;
    TForm1& w = f.form();
    nameFiles(f);
    PreviewWindow* p = pressF5(f);
    p->TimingBox->setCurrentText("Ease out");
    f.click(p->WriteFramesButton);
    QCOMPARE(f.dialogs.messages, QStringList{"Wrote 11 frames, 000.bmp to 010.bmp (Ease out)."});
    QCOMPARE(w.Memo2->Lines().count(), 0);
    for (int i : {0, 3, 5, 10}) {
        p->setStep(i);
        QCOMPARE(reduced(canvasShot(p)), bmp(f, i));
    }
    const QByteArray easeOut5 = f.readFile("005.bmp");
    f.click(w.Button3);
    QCOMPARE(f.dialogs.messages.size(), 2);
    QCOMPARE(f.dialogs.messages.last(), QString("Complete !"));
    QVERIFY(f.readFile("005.bmp") != easeOut5);
    QCOMPARE(f.readFile("000.bmp").size(), easeOut5.size());
}

void PreviewTest::saveGifWritesTheBitmapsFrameByFrame() {
    WindowFixture f;
    TForm1& w = f.form();
    nameFiles(f);
    w.SpinEdit3->setValue(3);
    PreviewWindow* p = pressF5(f);
    p->FpsSpin->setValue(20);

    // Cancelled: nothing written, nothing said.
    f.dialogs.fileNames << "";
    f.click(p->SaveGifButton);
    QCOMPARE(f.dialogs.fileQuestions, QStringList{"Save GIF"});
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(written(f), (QStringList{"a.dat", "b.dat"}));

    f.dialogs.fileNames << "loop.gif"
                        << "back.gif";
    f.click(p->SaveGifButton);
    p->ModeBox->setCurrentText("Ping-pong");
    f.click(p->SaveGifButton);
    QCOMPARE(f.dialogs.messages, (QStringList{"Wrote loop.gif.", "Wrote back.gif."}));
    QVERIFY(f.dialogs.errors.isEmpty());

    f.click(w.Button3);
    QCOMPARE(f.dialogs.messages.size(), 3);
    QCOMPARE(f.dialogs.messages.last(), QString("Complete !"));
    const struct {
        const char* name;
        QList<int> steps;
    } gifs[] = {{"loop.gif", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                {"back.gif", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}}};
    for (const auto& g : gifs) {
        QImageReader reader(f.path(g.name));
        QCOMPARE(reader.format(), QByteArray("gif"));
        QCOMPARE(reader.imageCount(), int(g.steps.size()));
        for (int step : g.steps) {
            const QImage frame = reader.read().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(reader.nextImageDelay(), 50); // 20 frames a second
            QVERIFY2(frame == bmp(f, step),
                     qPrintable(QString("%1 step %2").arg(g.name).arg(step)));
        }
    }
}

// The format choice, set as a user sets it: arrow keys in the list, the
// scale typed over, the box clicked.
static void chooseLook(PreviewWindow* p, int formatIndex, int scale, bool smooth) {
    p->FormatBox->setFocus();
    for (int i = 0; i < p->FormatBox->count(); ++i)
        QTest::keyClick(p->FormatBox, Qt::Key_Up);
    for (int i = 0; i < formatIndex; ++i)
        QTest::keyClick(p->FormatBox, Qt::Key_Down);
    p->ScaleSpin->setFocus();
    p->ScaleSpin->selectAll();
    QTest::keyClicks(p->ScaleSpin, QString::number(scale));
    QTest::keyClick(p->ScaleSpin, Qt::Key_Tab);
    if (p->SmoothBox->isChecked() != smooth) QTest::mouseClick(p->SmoothBox, Qt::LeftButton);
}

void PreviewTest::writeFramesInTheChosenFormat() {
    WindowFixture f;
    TForm1& w = f.form();
    nameFiles(f);
    PreviewWindow* p = pressF5(f);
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
    QCOMPARE(viewBox, QString("0 0 480 360"));
    QCOMPARE(polylines, 2);

    // Smooth PNG: eight bits of grey, greys between black and white.
    f.dialogs.reset();
    chooseLook(p, 1, 4, true);
    f.click(p->WriteFramesButton);
    QCOMPARE(f.dialogs.messages,
             QStringList{"Wrote 11 frames, 000.png to 010.png (Linear, ×4, smooth)."});
    const QImage smooth(f.path("005.png"));
    QCOMPARE(smooth.format(), QImage::Format_Grayscale8);
    QCOMPARE(smooth.size(), QSize(640, 480));
    QSet<int> greys;
    for (int y = 0; y < smooth.height(); ++y)
        for (int x = 0; x < smooth.width(); ++x)
            greys.insert(qGray(smooth.pixel(x, y)));
    QVERIFY(greys.contains(0));
    QVERIFY(greys.contains(255));
    QVERIFY2(greys.size() >= 4, qPrintable(QString::number(greys.size())));

    // Too large to enlarge: the error box, nothing written.
    f.dialogs.reset();
    const QStringList before = written(f);
    w.SpinEdit1->setValue(400);
    chooseLook(p, 1, 16, false);
    f.click(p->WriteFramesButton);
    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY2(f.dialogs.errors[0].contains("6400"), qPrintable(f.dialogs.errors[0]));
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(written(f), before);
}

void PreviewTest::formatChoiceSitsInFreeSpace() {
    WindowFixture f;
    nameFiles(f);
    PreviewWindow* p = pressF5(f);
    const QList<QWidget*> added{p->FormatBox, p->ScaleSpin, p->SmoothBox};
    for (QWidget* a : added) {
        QVERIFY(a->isVisible());
        for (QWidget* other : p->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other == a || !other->isVisible()) continue;
            QVERIFY2(!a->geometry().intersects(other->geometry()),
                     qPrintable(a->objectName() + " over " + other->objectName()));
        }
    }
    // No wider than the enlarged picture.
    QVERIFY2(p->width() <= p->Canvas->width() + 2 * p->layout()->contentsMargins().left(),
             qPrintable(QString::number(p->width())));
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
    QTest::newRow("begin empty") << ""
                                 << "b.dat"
                                 << "Begining data file is not found."
                                 << "";
    QTest::newRow("end missing") << "a.dat"
                                 << "none.dat"
                                 << "Ending data file is not found."
                                 << "";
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
    p->setStep(4);
    p->OnionBefore->setValue(1);
    const QImage before = canvasShot(p);

    w.Edit1->setText(begin);
    w.Edit2->setText(end);
    w.SpinEdit4->setValue(20);
    f.click(p->ReloadButton);
    QCOMPARE(f.dialogs.messages, message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(f.dialogs.errors.size(), error.isEmpty() ? 0 : 1);
    if (!error.isEmpty()) QVERIFY(f.dialogs.errors.first().contains(error));
    QCOMPARE(canvasShot(p), before);
    QCOMPARE(p->StepLabel->text(), QString("4 / 10"));
    QCOMPARE(p->StepSlider->maximum(), 10);
    QCOMPARE(written(f), (QStringList{"a.dat", "b.dat", "bad.dat"}));
}

void PreviewTest::firstLoadFailingLeavesAnEmptyWindow() {
    WindowFixture f;
    f.form().Edit1->setText("none.dat");
    PreviewWindow* p = pressF5(f);
    QVERIFY(p && p->isVisible());
    QCOMPARE(f.dialogs.messages, QStringList{"Begining data file is not found."});
    QVERIFY(!p->hasRun());
    QCOMPARE(p->StepLabel->text(), QString("0 / 0"));
    QVERIFY(!p->SaveGifButton->isEnabled());
    key(p, Qt::Key_Space);
    QVERIFY(!p->playing());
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
    f.writeFile("b.dat", crlfLines({"20,70", "20,90", "-1,-1", "60,60", "90,60", "-3,-3"}));
    w.SpinEdit4->setValue(15);
    key(p, Qt::Key_F5);
    QCOMPARE(p->StepLabel->text(), QString("10 / 15"));
    key(p, Qt::Key_End);
    QVERIFY(canvasShot(p) != old);
    // And F5 on page "main" again reloads the open window.
    f.writeFile("b.dat", kEnd);
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Edit1->setFocus();
    QTest::keyClick(w.Edit1, Qt::Key_F5);
    QCOMPARE(w.findChildren<PreviewWindow*>().size(), 1);
    key(p, Qt::Key_End);
    QCOMPARE(p->StepLabel->text(), QString("15 / 15"));
    QVERIFY(f.dialogs.messages.isEmpty());
}

void PreviewTest::loadingLeavesThePointTablesAlone() {
    WindowFixture f;
    nameFiles(f);
    pointTables().BeginX[0] = 1234;
    pointTables().EndX[0] = 4321;
    const PointTables kept = pointTables();
    PreviewWindow* p = pressF5(f);
    QVERIFY(p->hasRun());
    QCOMPARE(pointTables().BeginX, kept.BeginX);
    QCOMPARE(pointTables().EndX, kept.EndX);
    QCOMPARE(f.form().Memo1->Lines().count(), 0);
}

QTEST_MAIN(PreviewTest)
#include "preview_test.moc"
