// Long work in the window: "Work", and "Write frames" and "Save GIF…" of the
// preview and of the sheet window, run off the window's thread. A wait
// cursor first, then a progress box with Cancel; the window goes on (its
// timers fire) while the frames are made; Cancel, or closing the window,
// writes nothing and leaves no temporary; a run that ends does what it
// always did, in the same order.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QGuiApplication>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>
#include <functional>

#include "WindowFixture.h"
#include "outline/Stop.h"
#include "preview/PreviewWindow.h"
#include "sheet/SheetWindow.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/Memo.h"
#include "widgets/SpinEdit.h"

using namespace vellumo;

namespace {

// A box with a dot in it, and a triangle with another.
const QByteArray kBox =
    crlfLines({"30,20", "130,20", "130,100", "30,100", "30,20", "-1,-1", "80,60", "-3,-3"});
const QByteArray kTriangle =
    crlfLines({"80,15", "140,105", "20,105", "80,15", "-1,-1", "80,70", "90,70", "-3,-3"});

// Every file under the working folder with its bytes.
QMap<QString, QByteArray> snapshot(const WindowFixture& f) {
    QMap<QString, QByteArray> files;
    const QDir root(f.path(""));
    QDirIterator it(root.path(), QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = root.relativeFilePath(path);
        files[name] = it.fileInfo().isDir() ? QByteArray("folder") : f.readFile(name);
    }
    return files;
}

QStringList temporaries(const WindowFixture& f) {
    QStringList left;
    for (const QString& name : snapshot(f).keys())
        if (name.contains(".vellumo-")) left << name;
    return left;
}

// The two keys, named in the form's fields and in a sheet of two ways.
void writeKeys(WindowFixture& f) {
    f.writeFile("a.dat", kBox);
    f.writeFile("b.dat", kTriangle);
    f.writeFile("walk.sheet", "a.dat frames=30 hold=2\nb.dat frames=20\na.dat\n");
    f.form().Edit1->setText("a.dat");
    f.form().Edit2->setText("b.dat");
    f.form().SpinEdit8->setValue(3);
}

SheetWindow* openSheet(WindowFixture& f, const QString& file) {
    TForm1& w = f.form();
    f.click(w.findChild<QPushButton*>("SheetButton"));
    auto* s = w.findChild<SheetWindow*>("Sheet");
    f.dialogs.fileNames << f.path(file);
    f.click(s->OpenButton);
    return s;
}

PreviewWindow* openPreview(WindowFixture& f) {
    f.click(f.form().findChild<QPushButton*>("PreviewButton"));
    return f.form().findChild<PreviewWindow*>("Preview");
}

// The five faces that write a sequence: how each is reached and pressed,
// the title of its box and what it says when it has written.
enum class Face { Work, PreviewFrames, PreviewGif, SheetFrames, SheetGif };

struct Pressed {
    QString title;
    QString wrote;
};

Pressed press(WindowFixture& f, Face face) {
    switch (face) {
    case Face::Work:
        f.click(f.form().Button3);
        return {"Work", "Complete !"};
    case Face::PreviewFrames:
        f.click(openPreview(f)->WriteFramesButton);
        return {"Write frames", "Wrote 11 frames, 000.bmp to 010.bmp (Linear), and a-b003.dat."};
    case Face::PreviewGif:
        f.dialogs.fileNames << f.path("run.gif");
        f.click(openPreview(f)->SaveGifButton);
        return {"Save GIF", "Wrote " + f.path("run.gif") + "."};
    case Face::SheetFrames:
        f.click(openSheet(f, "walk.sheet")->WriteFramesButton);
        return {"Write frames", "Wrote 53 frames, 000.bmp to 052.bmp."};
    case Face::SheetGif: {
        SheetWindow* s = openSheet(f, "walk.sheet");
        f.dialogs.fileNames << f.path("walk.gif");
        f.click(s->SaveGifButton);
        return {"Save GIF", "Wrote " + f.path("walk.gif") + "."};
    }
    }
    return {};
}

// A sheet of 793 frames in the preview of the sheet window, to be written
// smooth, four times larger, over earlier frames of the same names.
PreviewWindow* longSheet(WindowFixture& f) {
    writeKeys(f);
    QString sheet;
    for (int i = 0; i < 8; ++i)
        sheet += QString(i % 2 ? "b.dat" : "a.dat") + " frames=99 motion=rigid\n";
    f.writeFile("long.sheet", (sheet + "a.dat\n").toLatin1());
    for (int i = 0; i < 793; ++i)
        f.writeFile(QString("%1.png").arg(i, 3, 10, QChar('0')), "earlier");
    SheetWindow* s = openSheet(f, "long.sheet");
    f.click(s->PreviewButton);
    PreviewWindow* p = s->previewWindow();
    p->FormatBox->setCurrentIndex(1); // PNG
    p->ScaleSpin->setValue(4);
    p->SmoothBox->setChecked(true);
    return p;
}

QWidget* shownBox(const char* name) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String(name) && top->isVisible()) return top;
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Face)

class LongWorkTest : public QObject {
    Q_OBJECT
private slots:
    void everyFaceShowsItsBoxAndCancelWritesNothing_data();
    void everyFaceShowsItsBoxAndCancelWritesNothing();
    void aLongRunShowsItsBoxAfterAWaitCursorAndCancelWritesNothing();
    void theRealBoxTakesInputAndItsCancelStopsTheRun();
    void closingTheWindowStopsItsRun();
    void workDoesToTheEditorWhatItDidInTheSameOrder();
};

void LongWorkTest::everyFaceShowsItsBoxAndCancelWritesNothing_data() {
    QTest::addColumn<Face>("face");
    QTest::newRow("Work") << Face::Work;
    QTest::newRow("the preview's Write frames") << Face::PreviewFrames;
    QTest::newRow("the preview's Save GIF") << Face::PreviewGif;
    QTest::newRow("the sheet's Write frames") << Face::SheetFrames;
    QTest::newRow("the sheet's Save GIF") << Face::SheetGif;
}

// With the box shown at once, Cancel is pressed before the first frame:
// the folder stays as it was, and nothing is said. Without it, the run
// writes and says so.
void LongWorkTest::everyFaceShowsItsBoxAndCancelWritesNothing() {
    QFETCH(Face, face);
    for (const bool cancel : {true, false}) {
        WindowFixture f;
        writeKeys(f);
        f.dialogs.progressAfter = std::chrono::milliseconds(0);
        f.dialogs.cancelProgress = cancel;
        const QMap<QString, QByteArray> before = snapshot(f);
        const Pressed pressed = press(f, face);
        QCOMPARE(f.dialogs.progressTitles, QStringList{pressed.title});
        QCOMPARE(f.dialogs.errors, QStringList());
        QVERIFY(!QApplication::overrideCursor());
        if (cancel) {
            QCOMPARE(f.dialogs.messages, QStringList());
            QCOMPARE(snapshot(f), before);
        } else {
            QCOMPARE(f.dialogs.messages, QStringList{pressed.wrote});
            QVERIFY(snapshot(f).size() > before.size());
            QCOMPARE(temporaries(f), QStringList());
        }
    }
}

// A long run (793 frames, smooth, four times larger): half a second of
// the wait cursor while the window's timers fire, then the box; Cancel
// pressed once frames have been made and handed on leaves the folder as it
// was, the earlier frames of the same names untouched.
void LongWorkTest::aLongRunShowsItsBoxAfterAWaitCursorAndCancelWritesNothing() {
    WindowFixture f;
    PreviewWindow* p = longSheet(f);
    const QMap<QString, QByteArray> before = snapshot(f);

    int ticks = 0;
    QList<Qt::CursorShape> cursors;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (f.dialogs.progressTitles.isEmpty()) {
            const QCursor* c = QApplication::overrideCursor();
            cursors << (c ? c->shape() : Qt::ArrowCursor);
        } else if (!f.dialogs.progressTexts.isEmpty()) {
            f.dialogs.pressCancel();
        }
    });
    int ticksBeforeBox = -1;
    bool waitCursorWithBox = true;
    f.dialogs.whileProgress = [&] {
        ticksBeforeBox = ticks;
        waitCursorWithBox = QApplication::overrideCursor() != nullptr;
    };
    timer.start();
    f.click(p->WriteFramesButton);
    timer.stop();

    QCOMPARE(f.dialogs.errors, QStringList());
    QCOMPARE(f.dialogs.progressTitles, QStringList{"Write frames"});
    QVERIFY2(ticksBeforeBox >= 5, qPrintable(QString::number(ticksBeforeBox)));
    QCOMPARE(cursors, QList<Qt::CursorShape>(cursors.size(), Qt::WaitCursor));
    QVERIFY(!waitCursorWithBox);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!f.dialogs.progressTexts.isEmpty());
    for (const QString& text : f.dialogs.progressTexts)
        QVERIFY2(QRegularExpression("^\\d+ of 793 frames").match(text).hasMatch(),
                 qPrintable(text));
    QCOMPARE(f.dialogs.messages, QStringList());
    QCOMPARE(snapshot(f), before);
}

// The real box: not modal in the toolkit's sense (a close box beneath it is
// heard), the windows beneath take no input, its Cancel stops the run and
// says so until it has.
void LongWorkTest::theRealBoxTakesInputAndItsCancelStopsTheRun() {
    WindowFixture f;
    TForm1& w = f.form();
    PreviewWindow* p = longSheet(f);
    const QMap<QString, QByteArray> before = snapshot(f);
    setDialogs(nullptr);
    QString title, page, stopping;
    bool modal = true, enabledAfter = true;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget* box = shownBox("ProgressBox");
        if (!box || !title.isEmpty()) return;
        auto* text = box->findChild<QLabel*>("ProgressText");
        if (text->text() == QStringLiteral("Starting…")) return;
        title = box->windowTitle();
        modal = QGuiApplication::modalWindow() != nullptr;
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {},
                          w.Button6->mapTo(&w, w.Button6->rect().center()));
        page = w.Notebook1->ActivePage();
        shoot(box, "progress-box");
        auto* cancel = box->findChild<QPushButton*>("CancelButton");
        QTest::mouseClick(cancel, Qt::LeftButton);
        stopping = text->text();
        enabledAfter = cancel->isEnabled();
    });
    // Should the box not be found, the run is stopped all the same: no hang.
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [] { requestStop(); });
    look.start();
    rescue.start(60000);
    f.click(p->WriteFramesButton);
    setDialogs(&f.dialogs);
    QCOMPARE(title, QString("Write frames"));
    QVERIFY(!modal);
    QCOMPARE(page, QString("main"));
    QCOMPARE(stopping, QString("Stopping…"));
    QVERIFY(!enabledAfter);
    QVERIFY(!shownBox("ProgressBox"));
    QCOMPARE(snapshot(f), before);
}

// The window a run was started from closed during it: the run stops and
// nothing is written. (The form's close box: window_use_test.)
void LongWorkTest::closingTheWindowStopsItsRun() {
    for (const Face face : {Face::PreviewFrames, Face::SheetFrames}) {
        WindowFixture f;
        writeKeys(f);
        const QMap<QString, QByteArray> before = snapshot(f);
        f.dialogs.progressAfter = std::chrono::milliseconds(0);
        QWidget* closed = nullptr;
        bool shownAfterClose = false;
        f.dialogs.whileProgress = [&] {
            closed = face == Face::PreviewFrames
                         ? static_cast<QWidget*>(f.form().findChild<PreviewWindow*>("Preview"))
                         : f.form().findChild<SheetWindow*>("Sheet");
            closed->close();
            shownAfterClose = closed->isVisible();
        };
        press(f, face);
        QCOMPARE(f.dialogs.messages, QStringList());
        QCOMPARE(snapshot(f), before);
        QVERIFY(closed);
        QVERIFY(!shownAfterClose);
    }
}

// The run works on copies off the window's thread; once it has ended the
// editor goes through what the run did to it: emptied, the exported step's
// lines gathered (its entry count shown), emptied again; then "Complete !".
void LongWorkTest::workDoesToTheEditorWhatItDidInTheSameOrder() {
    WindowFixture f;
    writeKeys(f);
    TForm1& w = f.form();
    w.SpinEdit4->setValue(20);
    w.SpinEdit8->setValue(5);
    w.Memo2->Lines().append("1,1");
    QStringList seen; // the editor's entry count at each change, and the boxes
    w.Memo2->onChange = [&] {
        seen << QString::number(w.Memo2->Lines().count());
        w.Memo2Change(&w);
    };
    f.dialogs.progressAfter = std::chrono::milliseconds(0);
    f.dialogs.whileProgress = [&] { seen << "box"; };
    f.click(w.Button3);
    QCOMPARE(f.dialogs.messages, QStringList{"Complete !"});
    QCOMPARE(seen, QStringList({"box", "1", "2", "3", "4", "5", "6", "7", "8"}));
    QCOMPARE(w.Memo2->Lines().count(), 0);
    QCOMPARE(w.Label9->Caption(), QString("No. of data=8"));
    QCOMPARE(f.readFile("a-b005.dat").count("\r\n"), 8);
    QVERIFY(f.exists("020.bmp"));
}

QTEST_MAIN(LongWorkTest)
#include "long_work_test.moc"
