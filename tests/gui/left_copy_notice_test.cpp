// Every face that writes a sequence tells of the copy a cut-short rewrite
// left beside one of its targets in the same words: the command line's
// frames and sheet, "Work", the preview's and the sheet window's Write
// frames and Save GIF. The copy itself is left alone.
#include <QApplication>
#include <QPushButton>
#include <sstream>
#include <string>
#include <vector>

#include "Cli.h"
#include "WindowFixture.h"
#include "outline/FileIo.h"
#include "preview/PreviewWindow.h"
#include "sheet/SheetWindow.h"

using namespace vellumo;

namespace {

const QByteArray kBegin = crlfLines({"10,10", "10,40", "-1,-1", "60,60", "90,60", "-3,-3"});
const QByteArray kEnd = crlfLines({"40,10", "40,40", "-1,-1", "60,100", "90,100", "-3,-3"});
const QByteArray kOldBytes = "earlier bytes";
// The copy holds other bytes than its file: a copy of the file's own bytes
// is removed as a cut-short rewrite that had not begun.
const QByteArray kCopyBytes = "the bytes before those";

enum class Face { CliFrames, CliSheet, Work, PreviewFrames, PreviewGif, SheetFrames, SheetGif };

// What the face told: its notices, each without the face's own prefix.
QStringList writeWith(WindowFixture& f, Face face) {
    TForm1& w = f.form();
    switch (face) {
    case Face::CliFrames:
    case Face::CliSheet: {
        const std::vector<std::string> args =
            face == Face::CliFrames ? std::vector<std::string>{"frames", "a.dat", "b.dat", "--gif",
                                                               "x.gif"}
                                    : std::vector<std::string>{"sheet", "walk.sheet", "--gif",
                                                               "x.gif"};
        std::ostringstream out, err;
        if (cli::run(args, out, err) != 0) qWarning("%s", err.str().c_str());
        const QString prefix = QStringLiteral("vellumo-cli %1: ").arg(QString::fromStdString(args[0]));
        QStringList told;
        for (const QString& line : QString::fromStdString(out.str()).split('\n'))
            if (line.startsWith(prefix) && line.contains("vellumo-old"))
                told << line.mid(prefix.size());
        return told;
    }
    case Face::Work:
        f.click(w.Button3);
        break;
    case Face::PreviewFrames:
    case Face::PreviewGif: {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        auto* p = w.findChild<PreviewWindow*>("Preview");
        if (face == Face::PreviewGif) f.dialogs.fileNames << "x.gif";
        f.click(face == Face::PreviewFrames ? p->WriteFramesButton : p->SaveGifButton);
        break;
    }
    case Face::SheetFrames:
    case Face::SheetGif: {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        auto* s = w.findChild<SheetWindow*>("Sheet");
        f.dialogs.fileNames << f.path("walk.sheet");
        f.click(s->OpenButton);
        if (face == Face::SheetGif) f.dialogs.fileNames << "x.gif";
        f.click(face == Face::SheetFrames ? s->WriteFramesButton : s->SaveGifButton);
        break;
    }
    }
    QStringList told;
    for (const QString& m : f.dialogs.messages)
        if (m.contains("vellumo-old")) told << m;
    return told;
}

} // namespace

class LeftCopyNoticeTest : public QObject {
    Q_OBJECT
private slots:
    void everyWriterTellsOfTheCopyAlike_data();
    void everyWriterTellsOfTheCopyAlike();
};

void LeftCopyNoticeTest::everyWriterTellsOfTheCopyAlike_data() {
    QTest::addColumn<int>("face");
    QTest::addColumn<QString>("target");
    QTest::newRow("vellumo-cli frames, a frame") << int(Face::CliFrames) << "000.bmp";
    QTest::newRow("vellumo-cli frames, the GIF") << int(Face::CliFrames) << "x.gif";
    QTest::newRow("vellumo-cli sheet, a frame") << int(Face::CliSheet) << "000.bmp";
    QTest::newRow("vellumo-cli sheet, the GIF") << int(Face::CliSheet) << "x.gif";
    QTest::newRow("Work") << int(Face::Work) << "000.bmp";
    QTest::newRow("preview, Write frames") << int(Face::PreviewFrames) << "000.bmp";
    QTest::newRow("preview, Save GIF") << int(Face::PreviewGif) << "x.gif";
    QTest::newRow("sheet window, Write frames") << int(Face::SheetFrames) << "000.bmp";
    QTest::newRow("sheet window, Save GIF") << int(Face::SheetGif) << "x.gif";
}

void LeftCopyNoticeTest::everyWriterTellsOfTheCopyAlike() {
    QFETCH(int, face);
    QFETCH(QString, target);
    WindowFixture f;
    TForm1& w = f.form();
    f.writeFile("a.dat", kBegin);
    f.writeFile("b.dat", kEnd);
    f.writeFile("walk.sheet", "a.dat\nb.dat\n");
    w.Edit1->setText("a.dat");
    w.Edit2->setText("b.dat");
    f.writeFile(target, kOldBytes);
    f.writeFile(target + ".vellumo-old", kCopyBytes);

    const QStringList told = writeWith(f, static_cast<Face>(face));
    QCOMPARE(f.dialogs.errors, QStringList());
    // The command line names the folder it was given ("." by default).
    const bool cli = face == int(Face::CliFrames) || face == int(Face::CliSheet);
    const std::filesystem::path named =
        cli && !target.endsWith(".gif") ? std::filesystem::path(".") / target.toStdString()
                                        : std::filesystem::path(target.toStdString());
    QCOMPARE(told, QStringList{QString::fromStdString(oldCopyNotice(named))});
    QVERIFY(f.readFile(target) != kOldBytes);
    QCOMPARE(f.readFile(target + ".vellumo-old"), kCopyBytes);
}

QTEST_MAIN(LeftCopyNoticeTest)
#include "left_copy_notice_test.moc"
