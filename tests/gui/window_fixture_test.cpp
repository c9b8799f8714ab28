// The window tests' fixture itself: what makes a window test fail although
// every check written in it passed. Each case runs in a child copy of this
// program, which must fail and say why, or, for the cases done right, pass.
#include <QProcess>
#include <QProcessEnvironment>

#include "WindowFixture.h"

using namespace vellumo;

namespace {

const char* const kChildVariable = "VELLUMO_FIXTURE_CHILD";

// Each case of child(): how the child's test must end and what it must say.
struct Case {
    const char* tag;
    bool passes;
    const char* says;
};
const Case kCases[] = {
    {"warning", false, "the knob fell off"},
    {"expected warning", true, ""},
    {"unseen message", false, "message nobody looked at: Begining data file is not found."},
    {"seen message", true, ""},
    {"message after the look", false,
     "message nobody looked at: Begining data file is not found."},
    {"unseen error", false, "error box nobody looked at: \"x\" is not an integer."},
    {"unscripted question", false, "unexpected question: Replace?"},
    {"unused answer", false, "answer Cancel scripted but never asked for"},
    {"unused file name", false, "file name \"x.gif\" scripted but never asked for"},
    {"unscripted file name", false, "unexpected file name question: Save GIF"},
    {"reset", true, ""},
};
// Run by leaksFailTheTest.
const char* const kLeak = "leak";

} // namespace

class WindowFixtureTest : public QObject {
    Q_OBJECT
private slots:
    void endsAsExpected_data();
    void endsAsExpected();
    void leaksFailTheTest();
    // Run only in the child; each row is one case.
    void child_data();
    void child();
};

void WindowFixtureTest::endsAsExpected_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("says");
    for (const Case& c : kCases)
        QTest::newRow(c.tag) << c.tag << c.passes << c.says;
}

namespace {

struct ChildRun {
    int exitCode = -1;
    QString out;
};

// This program in a child, running the one case `tag` of child().
ChildRun runChild(const QString& tag) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildVariable, "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"child:" + tag});
    ChildRun run;
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit) return run;
    run.exitCode = child.exitCode();
    run.out = QString::fromLocal8Bit(child.readAll());
    return run;
}

} // namespace

void WindowFixtureTest::endsAsExpected() {
    QFETCH(QString, tag);
    QFETCH(bool, passes);
    QFETCH(QString, says);
    const ChildRun run = runChild(tag);
    QVERIFY2(run.out.contains("PASS   : WindowFixtureTest::child(" + tag + ")") == passes,
             qPrintable(run.out));
    QVERIFY2((run.exitCode == 0) == passes, qPrintable(run.out));
    if (!says.isEmpty()) QVERIFY2(run.out.contains(says), qPrintable(run.out));
}

// Leak detection is on in the window tests: memory of ours that nothing
// frees makes the test program fail.
void WindowFixtureTest::leaksFailTheTest() {
#if !defined(__SANITIZE_ADDRESS__)
    QSKIP("built without AddressSanitizer");
#endif
    const ChildRun run = runChild(kLeak);
    QVERIFY2(run.out.contains("PASS   : WindowFixtureTest::child(leak)"), qPrintable(run.out));
    QVERIFY2(run.exitCode != 0, qPrintable(run.out));
    QVERIFY2(run.out.contains("LeakSanitizer: detected memory leaks"), qPrintable(run.out));
}

void WindowFixtureTest::child_data() {
    QTest::addColumn<int>("unused");
    for (const Case& c : kCases)
        QTest::newRow(c.tag) << 0;
    QTest::newRow(kLeak) << 0;
}

void WindowFixtureTest::child() {
    if (!qEnvironmentVariableIsSet(kChildVariable)) QSKIP("run in a child by endsAsExpected");
    const QString tag = QTest::currentDataTag();
    WindowFixture f;
    TForm1& w = f.form();
    if (tag == "warning") {
        qWarning("the knob fell off");
    } else if (tag == "expected warning") {
        QTest::ignoreMessage(QtWarningMsg, "the knob fell off");
        qWarning("the knob fell off");
    } else if (tag == "unseen message") {
        f.click(w.Button3); // "Work" without files
    } else if (tag == "seen message") {
        f.click(w.Button3);
        QCOMPARE(f.dialogs.messages, QStringList{"Begining data file is not found."});
    } else if (tag == "message after the look") {
        QVERIFY(f.dialogs.messages.isEmpty());
        f.click(w.Button3);
    } else if (tag == "unseen error") {
        dialogs().showError(&w, "\"x\" is not an integer.");
    } else if (tag == "unscripted question") {
        QVERIFY(!ConfirmOkCancel("Replace?"));
    } else if (tag == "unused answer") {
        f.dialogs.answers << false;
    } else if (tag == "unused file name") {
        f.dialogs.fileNames << "x.gif";
    } else if (tag == "unscripted file name") {
        QCOMPARE(AskSaveFileName("Save GIF", "a.gif", "GIF (*.gif)"), QString());
    } else if (tag == kLeak) {
        char* volatile lost = new char[48];
        lost = nullptr;
        QVERIFY(!lost);
    } else if (tag == "reset") {
        f.click(w.Button3);
        f.dialogs.answers << true;
        f.dialogs.reset();
    }
}

QTEST_MAIN(WindowFixtureTest)
#include "window_fixture_test.moc"
