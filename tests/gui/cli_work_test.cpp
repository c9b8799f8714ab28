// The command line's frames against the window's "Work": the same files,
// byte for byte, for a table of outline pairs and settings typed into the
// window as a user types them.
#include <QDir>
#include <QFile>
#include <sstream>
#include <string>
#include <vector>

#include "Cli.h"
#include "WindowFixture.h"
#include "outline/PointTables.h"
#include "widgets/SpinEdit.h"

using namespace vellumo;

namespace {

QByteArray sample(const char* name) {
    QFile f(QStringLiteral(VELLUMO_SAMPLES "/") + name);
    if (!f.open(QIODevice::ReadOnly)) qFatal("no sample %s", name);
    return f.readAll();
}

// 199 points that cross the raster in long strokes, then the end marker.
QByteArray longOutline(int a, int b, int c) {
    QStringList lines;
    for (int i = 0; i < 199; ++i)
        lines << QString("%1,%2").arg((i * a + c) % 160).arg((i * b + c) % 120);
    lines << "-3,-3";
    return crlfLines(lines);
}

// The names in a folder (files only), and the bytes of each.
QStringList fileNames(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class CliWorkTest : public QObject {
    Q_OBJECT
private slots:
    void cliWritesWhatWorkWrites_data();
    void cliWritesWhatWorkWrites();
};

void CliWorkTest::cliWritesWhatWorkWrites_data() {
    QTest::addColumn<QString>("beginName");
    QTest::addColumn<QByteArray>("begin");
    QTest::addColumn<QString>("endName");
    QTest::addColumn<QByteArray>("end");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("lineWidth");
    QTest::addColumn<int>("exportStep");
    // The command line reads outline values, which end at their last entry;
    // "Work" runs the point tables, which go on to entry 99. So the command
    // line on an outline without an end marker writes what "Work" writes for
    // the outline closed by one (its export then without the marker).
    QTest::addColumn<bool>("openForCli");

    const QByteArray strokes = crlfLines({"10,10", "20,10", "-1,-1", "50,50", "60,60", "-3,-3"});
    const QByteArray strokesEnd = crlfLines({"10,20", "40,10", "-1,-1", "70,50", "80,80", "-3,-3"});
    const QByteArray unclosed = crlfLines({"30,30", "90,30", "90,90", "30,90", "30,30"});
    const QByteArray unclosedEnd = crlfLines({"60,10", "150,60", "60,110", "10,60", "60,10"});
    // Off the raster on every side, a sum that wraps, an entry that is
    // neither drawn nor a pen-up.
    const QByteArray wild =
        crlfLines({"150,110", "2147483647,5", "-2,7", "-1,-1", "0,0", "159,119", "-3,-3"});
    const QByteArray wildEnd =
        crlfLines({"400,-90", "-2147483648,300", "3,3", "-1,-1", "-50,200", "159,0", "-3,-3"});
    const QByteArray penUpFirst =
        crlfLines({"-1,-1", "30,30", "60,40", "-1,-1", "90,90", "100,20", "-3,-3"});
    const QByteArray penUpFirstEnd =
        crlfLines({"5,5", "35,20", "-1,-1", "70,70", "-1,-1", "120,100", "-3,-3"});

    QTest::newRow("defaults") << "cat.dat" << strokes << "dog.dat" << strokesEnd << 10 << 2 << 0
                              << false;
    QTest::newRow("width 1, export 3")
        << "cat.dat" << strokes << "dog.dat" << strokesEnd << 10 << 1 << 3 << false;
    QTest::newRow("samples N 37 width 3 export 36")
        << "diamond.dat" << sample("diamond.dat") << "square.dat" << sample("square.dat") << 37 << 3
        << 36 << false;
    QTest::newRow("samples N 99 width 1 export 1")
        << "square.dat" << sample("square.dat") << "diamond.dat" << sample("diamond.dat") << 99 << 1
        << 1 << false;
    QTest::newRow("no end marker")
        << "open.a.dat" << unclosed << "open.b.dat" << unclosedEnd << 10 << 2 << 9 << true;
    QTest::newRow("off the raster")
        << "wild.dat" << wild << "wild2.dat" << wildEnd << 23 << 3 << 11 << false;
    QTest::newRow("200 entries") << "long.dat" << longOutline(37, 53, 3) << "long2.dat"
                                 << longOutline(91, 17, 11) << 50 << 2 << 25 << false;
    QTest::newRow("pen-up first") << "p.dat" << penUpFirst << "q" << penUpFirstEnd << 12 << 1 << 6
                                  << false;
}

void CliWorkTest::cliWritesWhatWorkWrites() {
    QFETCH(QString, beginName);
    QFETCH(QByteArray, begin);
    QFETCH(QString, endName);
    QFETCH(QByteArray, end);
    QFETCH(int, frames);
    QFETCH(int, lineWidth);
    QFETCH(int, exportStep);
    QFETCH(bool, openForCli);
    const QByteArray endMarker = crlfLines({"-3,-3"});

    // A window just started: the process-wide tables hold zeros, as they
    // do in every run of the command line.
    pointTables() = PointTables{};
    WindowFixture f;
    TForm1& w = f.form();
    f.writeFile(beginName, openForCli ? begin + endMarker : begin);
    f.writeFile(endName, openForCli ? end + endMarker : end);
    f.typeOver(w.Edit1, beginName);
    f.typeOver(w.Edit2, endName);
    f.typeOver(w.SpinEdit4->lineEdit(), QString::number(frames));
    f.typeOver(w.SpinEdit3->lineEdit(), QString::number(lineWidth));
    f.typeOver(w.SpinEdit8->lineEdit(), QString::number(exportStep));
    f.click(w.Button3);
    QCOMPARE(f.dialogs.messages, QStringList{"Complete !"});
    QCOMPARE(w.SpinEdit4->Value(), frames);
    QCOMPARE(w.SpinEdit8->Value(), exportStep);

    f.writeFile(beginName, begin);
    f.writeFile(endName, end);
    const QString cliFolder = f.path("cli");
    std::vector<std::string> args{"frames",
                                  f.path(beginName).toStdString(),
                                  f.path(endName).toStdString(),
                                  "--out",
                                  cliFolder.toStdString(),
                                  "--frames",
                                  std::to_string(frames),
                                  "--line-width",
                                  std::to_string(lineWidth)};
    if (exportStep != 0) args.insert(args.end(), {"--export", std::to_string(exportStep)});
    std::ostringstream out, err;
    QCOMPARE(cli::run(args, out, err), 0);
    QCOMPARE(QString::fromStdString(err.str()), QString());

    QStringList fromWork = fileNames(f.path("."));
    fromWork.removeAll(beginName);
    fromWork.removeAll(endName);
    QCOMPARE(fileNames(cliFolder), fromWork);
    QCOMPARE(fromWork.size(), frames + 1 + (exportStep > 0 ? 1 : 0));
    for (const QString& name : fromWork) {
        const bool openExport = openForCli && name.endsWith(QStringLiteral(".dat"));
        QVERIFY2(f.readFile(name) == f.readFile("cli/" + name) + (openExport ? endMarker : QByteArray()),
                 qPrintable(name));
    }
}

QTEST_MAIN(CliWorkTest)
#include "cli_work_test.moc"
