/*
 * Scripted dialogs record the text of every box and answer confirmations and file-name questions
 * from queues the test fills beforehand. Progress boxes log their texts and keep a Cancel that the
 * test can press. The fixture constructor moves into a temporary directory, installs the scripted
 * dialogs, then builds, sets up and shows the form. The destructor destroys the form first, then
 * fails the test on any surprise, then uninstalls the dialogs and restores the directory, in that
 * order.
 */
#include "WindowFixture.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "WindowSetup.h"

bool ScriptedDialogs::confirm(QWidget*, const QString& text) {
    questions << text;
    // With no scripted answer left, the question becomes a warning, which fails the test under
    // failOnWarning; returning false answers it as Cancel.
    if (answers.isEmpty()) {
        qWarning("unexpected question: %s", qPrintable(text));
        return false;
    }
    return answers.takeFirst();
}

QString ScriptedDialogs::saveFileName(QWidget*, const QString& caption, const QString& suggested,
                                      const QString&) {
    fileQuestions << caption;
    fileOffers << suggested;
    // An empty name is what a cancelled file dialog gives, so an unscripted question is also
    // answered as cancelled.
    if (fileNames.isEmpty()) {
        qWarning("unexpected file name question: %s", qPrintable(caption));
        return {};
    }
    return fileNames.takeFirst();
}

namespace {

// Tells the log what the work says; forgets its Cancel when let go.
class ScriptedProgress : public vellumo::ProgressBox {
public:
    ScriptedProgress(ScriptedDialogs& log, std::function<void()>& cancel)
        : log_(log), cancel_(cancel) {}
    // Clears the fixture's stored Cancel through the reference, so pressCancel returns false once
    // the work has let its box go.
    ~ScriptedProgress() override { cancel_ = nullptr; }
    void setProgress(const QString& text, std::size_t, std::size_t) override {
        log_.progressTexts << text;
    }

private:
    ScriptedDialogs& log_;
    std::function<void()>& cancel_;
};

} // namespace

std::unique_ptr<vellumo::ProgressBox>
ScriptedDialogs::showProgress(QWidget*, const QString& title, const std::function<void()>& cancel) {
    progressTitles << title;
    // Kept in the member because the box refers to this member, not to the caller's function;
    // ScriptedDialogs must outlive the box.
    cancel_ = cancel;
    auto box = std::make_unique<ScriptedProgress>(*this, cancel_);
    // Cancel comes before whileProgress, so a look taken in whileProgress already sees the
    // cancelled state.
    if (cancelProgress) pressCancel();
    if (whileProgress) whileProgress();
    return box;
}

bool ScriptedDialogs::pressCancel() {
    if (!cancel_) return false;
    cancel_();
    return true;
}

QStringList ScriptedDialogs::surprises() const {
    QStringList out;
    // unseen() does not mark anything seen; only texts appended after the test's last read are
    // reported.
    for (const QString& m : messages.unseen())
        out << "message nobody looked at: " + m;
    for (const QString& e : errors.unseen())
        out << "error box nobody looked at: " + e;
    // Anything left in the queues means the code asked fewer times than the test scripted.
    for (bool a : answers)
        out << QString("answer %1 scripted but never asked for").arg(a ? "OK" : "Cancel");
    for (const QString& n : fileNames)
        out << "file name \"" + n + "\" scripted but never asked for";
    return out;
}

// all() marks every text seen, so comparing a log counts as looking at it.
bool operator==(const BoxLog& log, const QStringList& texts) {
    return log.all() == texts;
}

QDebug operator<<(QDebug debug, const BoxLog& log) {
    return debug << log.all();
}

// Only the logs and queues are emptied; the stored Cancel, cancelProgress, whileProgress and
// progressAfter stay as they were.
void ScriptedDialogs::reset() {
    progressTitles.clear();
    progressTexts.clear();
    messages.clear();
    errors.clear();
    questions.clear();
    answers.clear();
    fileQuestions.clear();
    fileOffers.clear();
    fileNames.clear();
}

WindowFixture::WindowFixture() : oldDir_(QDir::currentPath()) {
    // Qt forgets this at the end of each test function, so every test that
    // has a window gets it. A test that expects a warning says so with
    // QTest::ignoreMessage, which is checked first. The offscreen platform
    // says, by design, which window requests it leaves undone.
    QTest::failOnWarning(QRegularExpression("^(?!This plugin does not support )"));
    // Relative names such as "a.dat" now resolve inside the temporary directory.
    QDir::setCurrent(dir_.path());
    // Installed before the form exists, so boxes shown while the form is built and set up are
    // scripted too.
    vellumo::setDialogs(&dialogs);
    form_ = std::make_unique<TForm1>();
    vellumo::setUpWindow(*form_, clock);
    form_->show();
    QApplication::setActiveWindow(form_.get());
    if (!QTest::qWaitForWindowActive(form_.get())) qWarning("window did not become active");
}

WindowFixture::~WindowFixture() {
    // Destroyed before the check, so boxes shown while the window closes are still logged and
    // judged.
    form_.reset();
    // A test that already failed stopped before looking at what came after.
    if (!QTest::currentTestFailed()) {
        const QStringList surprises = dialogs.surprises();
        if (!surprises.isEmpty())
            QTest::qFail(qPrintable(surprises.join("\n")), __FILE__, __LINE__);
    }
    vellumo::setDialogs(nullptr);
    QDir::setCurrent(oldDir_);
}

void WindowFixture::writeFile(const QString& name, const QByteArray& bytes) const {
    QFile f(path(name));
    // A short write counts as failure; qFatal ends the whole test run, not just this test.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(name));
}

QByteArray WindowFixture::readFile(const QString& name) const {
    QFile f(path(name));
    // A missing file reads as an empty array, the same as an existing empty file.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void WindowFixture::click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

void WindowFixture::typeOver(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Every line gets CR LF, the last too: {"a", "b"} gives "a\r\nb\r\n", and an empty list gives no
// bytes.
QByteArray crlfLines(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines)
        out += l.toLatin1() + "\r\n";
    return out;
}

void shoot(QWidget* window, const QString& name) {
    const QString dir = qEnvironmentVariable("VELLUMO_SHOTS");
    if (dir.isEmpty()) return;
    // Lets pending events and paints run before the window is grabbed.
    QTest::qWait(200);
    window->grab().save(dir + "/" + name + ".png");
    // On a real display (xvfb-run, QT_QPA_PLATFORM=xcb) also the screen as
    // the window system shows it.
    if (qEnvironmentVariableIsSet("VELLUMO_SHOTS_SCREEN"))
        QProcess::execute("import", {"-window", "root", dir + "/" + name + "-screen.png"});
}
