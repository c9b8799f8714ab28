// "Load" and "Save" on the editor page: the name box, the file list, the
// messages, the overwrite question and what a failed read or write leaves.
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <system_error>

#include "EditorLines.h"
#include "WindowFixture.h"
#include "widgets/Controls.h"
#include "widgets/FileListBox.h"

using namespace vellumo;

namespace {

bool listed(TForm1& w, const QString& name) {
    return !w.FileListBox2->findItems(name, Qt::MatchExactly).isEmpty();
}

QStringList filesIn(const WindowFixture& f) {
    return QDir(f.path("."))
        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QString reason(int err) {
    return QString::fromStdString(std::generic_category().message(err));
}

// Files may grow no larger than this while it lives: the one way left to make
// a write fail for a process that may run as root. SIGXFSZ keeps its default
// disposition, as a user has it: a write past the limit must not end the
// program.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldSignal_ = std::signal(SIGXFSZ, SIG_DFL);
        rlimit lowered = old_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldSignal_)(int) = nullptr;
};

} // namespace

class EditorFilesTest : public QObject {
    Q_OBJECT
private slots:
    void loadPickedFile_data();
    void loadPickedFile();
    void loadOfNameThatIsNoFile_data();
    void loadOfNameThatIsNoFile();
    void failedReadChangesNothing();
    void loadedLineThatDoesNotConvertStaysLoaded();
    void saveNames_data();
    void saveNames();
    void savedBytes();
    void overwriteAnsweredOk();
    void overwriteAnsweredCancelOffersNewName();
    void failedWriteToNewName_data();
    void failedWriteToNewName();
    void failedWriteKeepsEarlierFile();
    void untouchedLinesKeepTheirBytes_data();
    void untouchedLinesKeepTheirBytes();
    void loadShowsTheCleanedText();
    void readOnlyFileIsNotReplaced();
    void loadErrorNamesTheFileAndLine_data();
    void loadErrorNamesTheFileAndLine();
    void namesFromFoldersWithDots_data();
    void namesFromFoldersWithDots();
    void earlierCopyBesideTheFileIsTold();
};

void EditorFilesTest::loadPickedFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("CR LF") << QByteArray(" 10,10\r\n20,10\r\n\r\n-3,-3\r\n");
    QTest::newRow("lone LF") << QByteArray(" 10,10\n20,10\n\n-3,-3\n");
    QTest::newRow("no final break") << QByteArray(" 10,10\r\n20,10\r\n\r\n-3,-3");
}

// The picked file's lines, cleaned and drawn; the box keeps the name and the
// re-read list selects nothing.
void EditorFilesTest::loadPickedFile() {
    QFETCH(QByteArray, bytes);
    WindowFixture f;
    TForm1& w = f.form();
    f.writeFile("abc.dat", bytes);
    openEditor(f);
    setLines(w.Memo2, {"50,50", "60,60"});
    const auto items = w.FileListBox2->findItems("abc.dat", Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    QTest::mouseClick(w.FileListBox2->viewport(), Qt::LeftButton, {},
                      w.FileListBox2->visualItemRect(items.first()).center());
    QCOMPARE(w.Edit4->text(), QString("abc.dat"));

    f.click(w.Button7);

    QCOMPARE(lines(w.Memo2->Lines()), (QStringList{"10,10", "20,10", "-3,-3"}));
    QCOMPARE(w.Label9->text(), QString("No. of data=3"));
    QCOMPARE(w.Edit4->text(), QString("abc.dat"));
    QCOMPARE(w.FileListBox2->currentRow(), -1);
    QCOMPARE(w.Image3->Canvas().pixel(10, 10), kBlack);
    QCOMPARE(blackPixels(w.Image3), 10);
    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(f.dialogs.errors.isEmpty());
}

void EditorFilesTest::loadOfNameThatIsNoFile_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("mask left in the box") << "*.dat";
    QTest::newRow("missing") << "missing.dat";
    QTest::newRow("directory") << "dir.dat";
    QTest::newRow("empty") << "";
}

// "File Not found!", the box emptied, the lines kept, the list re-read and
// the canvas redrawn from the lines.
void EditorFilesTest::loadOfNameThatIsNoFile() {
    QFETCH(QString, name);
    WindowFixture f;
    TForm1& w = f.form();
    f.writeFile("other.dat", "1,1\r\n");
    QDir(f.path(".")).mkdir("dir.dat");
    openEditor(f);
    f.writeFile("late.dat", "1,1\r\n");
    setLines(w.Memo2, {"10,10", "20,10"});
    w.Edit4->setText(name);

    f.click(w.Button7);

    QCOMPARE(f.dialogs.messages, QStringList{"File Not found!"});
    QCOMPARE(w.Edit4->text(), QString());
    QCOMPARE(lines(w.Memo2->Lines()), (QStringList{"10,10", "20,10"}));
    QVERIFY(listed(w, "late.dat"));
    QCOMPARE(blackPixels(w.Image3), 10);
}

// A file too large to read: the command ends at once. The lines stay, the
// list is not re-read, the box keeps the name, nothing is drawn.
void EditorFilesTest::failedReadChangesNothing() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    f.writeFile("big.dat", QByteArray(1024 * 1024 + 1, '1'));
    setLines(w.Memo2, {"10,10", "20,10"});
    w.Edit4->setText("big.dat");

    f.click(w.Button7);

    QCOMPARE(f.dialogs.errors.size(), 1);
    QVERIFY2(f.dialogs.errors.first().contains("big.dat"), qPrintable(f.dialogs.errors.first()));
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(lines(w.Memo2->Lines()), (QStringList{"10,10", "20,10"}));
    QCOMPARE(w.Edit4->text(), QString("big.dat"));
    QVERIFY(!listed(w, "big.dat"));
    QCOMPARE(blackPixels(w.Image3), 0);
}

// The redraw fails on the loaded text, after the file is loaded and the box
// and the list are set.
void EditorFilesTest::loadedLineThatDoesNotConvertStaysLoaded() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    f.writeFile("bad.dat", crlfLines({"10,10", "20 ,10", "oops", "30,30"}));
    w.Edit4->setText("bad.dat");

    f.click(w.Button7);

    QCOMPARE(f.dialogs.errors.size(), 1);
    QCOMPARE(lines(w.Memo2->Lines()), (QStringList{"10,10", "20,10", "oops", "30,30"}));
    QCOMPARE(w.Edit4->text(), QString("bad.dat"));
    QVERIFY(listed(w, "bad.dat"));
    QCOMPARE(blackPixels(w.Image3), 10);
}

void EditorFilesTest::saveNames_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written"); // empty: "input file name."
    QTest::addColumn<QString>("box");
    const auto row = [](const char* name, QString typed, QString written, QString box) {
        QTest::newRow(name) << typed << written << box;
    };
    row("no extension", "abc", "abc.dat", "abc.dat");
    row("already .dat", "abc.dat", "abc.dat", "abc.dat");
    row("other extension", "abc.txt", "abc.dat", "abc.dat");
    row("two dots", "a.b.dat", "a.dat", "a.dat");
    row("trailing dot", "abc.", "abc.dat", "abc.dat");
    row("mask", "*.dat", "", "*.dat");
    row("star", "*", "", "*.dat");
    row("empty", "", "", "");
}

// Save cleans the lines whether it writes or not, re-reads the list, keeps
// the name in the box and never redraws.
void EditorFilesTest::saveNames() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, box);
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    f.writeFile("late.dat", "1,1\r\n");
    setLines(w.Memo2, {" 10 , 20 ", "", "30,40"});
    w.Edit4->setText(typed);

    f.click(w.Button8);

    QCOMPARE(lines(w.Memo2->Lines()), (QStringList{"10,20", "30,40"}));
    QCOMPARE(w.Edit4->text(), box);
    QVERIFY(f.dialogs.questions.isEmpty());
    QVERIFY(f.dialogs.errors.isEmpty());
    QVERIFY(listed(w, "late.dat"));
    QCOMPARE(w.FileListBox2->currentRow(), -1);
    QCOMPARE(blackPixels(w.Image3), 0);
    if (written.isEmpty()) {
        QCOMPARE(f.dialogs.messages, QStringList{"input file name."});
        QCOMPARE(filesIn(f), QStringList{"late.dat"});
    } else {
        QVERIFY(f.dialogs.messages.isEmpty());
        QCOMPARE(f.readFile(written), QByteArray("10,20\r\n30,40\r\n"));
        QVERIFY(listed(w, written));
        QCOMPARE(filesIn(f).size(), 2);
    }
}

// Every line entered after "Clear File" ends with CR LF; an empty list gives
// an empty file.
void EditorFilesTest::savedBytes() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    f.click(w.Button13);
    f.click(w.Button10);
    f.click(w.Button12);
    w.Edit4->setText("entered");
    f.click(w.Button8);
    QCOMPARE(f.readFile("entered.dat"), QByteArray("0,0\r\n-3,-3\r\n"));

    f.click(w.Button13);
    w.Edit4->setText("empty");
    f.click(w.Button8);
    QVERIFY(f.exists("empty.dat"));
    QCOMPARE(f.readFile("empty.dat"), QByteArray());
}

void EditorFilesTest::overwriteAnsweredOk() {
    WindowFixture f;
    TForm1& w = f.form();
    f.writeFile("abc.dat", "1,1\r\n");
    openEditor(f);
    setLines(w.Memo2, {"5,5", "6,6"});
    w.Edit4->setText("abc");
    f.dialogs.answers << true;

    f.click(w.Button8);

    QCOMPARE(f.dialogs.questions, QStringList{"File exists, Over Write ?"});
    QCOMPARE(f.readFile("abc.dat"), QByteArray("5,5\r\n6,6\r\n"));
    QCOMPARE(w.Edit4->text(), QString("abc.dat"));
    QCOMPARE(filesIn(f), QStringList{"abc.dat"});
}

// Cancel writes nothing and offers a "-2" name, with the focus in the box;
// the next press uses it, asking again when it exists too.
void EditorFilesTest::overwriteAnsweredCancelOffersNewName() {
    WindowFixture f;
    TForm1& w = f.form();
    f.writeFile("abc.dat", "1,1\r\n");
    f.writeFile("abc-2.dat", "2,2\r\n");
    openEditor(f);
    setLines(w.Memo2, {"5,5", "6,6"});
    w.Edit4->setText("abc.dat");

    f.dialogs.answers << false;
    QTest::mouseClick(w.Memo2->viewport(), Qt::LeftButton);
    f.click(w.Button8);
    QCOMPARE(w.Edit4->text(), QString("abc-2.dat"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.Edit4));

    f.dialogs.answers << false;
    QTest::mouseClick(w.Memo2->viewport(), Qt::LeftButton);
    f.click(w.Button8);
    QCOMPARE(w.Edit4->text(), QString("abc-2-2.dat"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.Edit4));
    QCOMPARE(f.dialogs.questions.size(), 2);
    QCOMPARE(filesIn(f), (QStringList{"abc-2.dat", "abc.dat"}));
    QCOMPARE(f.readFile("abc.dat"), QByteArray("1,1\r\n"));
    QCOMPARE(f.readFile("abc-2.dat"), QByteArray("2,2\r\n"));

    f.click(w.Button8);
    QCOMPARE(f.dialogs.questions.size(), 2);
    QCOMPARE(f.readFile("abc-2-2.dat"), QByteArray("5,5\r\n6,6\r\n"));
    QCOMPARE(w.Edit4->text(), QString("abc-2-2.dat"));
    QVERIFY(listed(w, "abc-2-2.dat"));
}

void EditorFilesTest::failedWriteToNewName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("completed");
    QTest::addColumn<int>("err");
    const auto row = [](const char* name, QString typed, QString completed, int err) {
        QTest::newRow(name) << typed << completed << err;
    };
    // A directory is no file, so nothing is asked; the write then fails.
    row("directory of that name", "abc", "abc.dat", EISDIR);
    row("missing folder", "sub/x", "sub/x.dat", ENOENT);
}

// The error box names the file and why; the box shows the completed name
// and the list is not re-read. No temporary file is left behind.
void EditorFilesTest::failedWriteToNewName() {
    QFETCH(QString, typed);
    QFETCH(QString, completed);
    QFETCH(int, err);
    WindowFixture f;
    TForm1& w = f.form();
    QDir(f.path(".")).mkdir("abc.dat");
    openEditor(f);
    f.writeFile("late.dat", "1,1\r\n");
    setLines(w.Memo2, {"5,5", "6,6"});
    w.Edit4->setText(typed);

    f.click(w.Button8);

    QCOMPARE(f.dialogs.errors.size(), 1);
    const QString& error = f.dialogs.errors.first();
    QVERIFY2(error.contains(completed) && error.contains(reason(err)), qPrintable(error));
    QVERIFY(f.dialogs.questions.isEmpty());
    QCOMPARE(w.Edit4->text(), completed);
    QVERIFY(!listed(w, "late.dat"));
    QCOMPARE(filesIn(f), QStringList{"late.dat"});
    QVERIFY(QFileInfo(f.path("abc.dat")).isDir());
}

// Replacing an existing file that cannot be written in full leaves the
// earlier file whole.
void EditorFilesTest::failedWriteKeepsEarlierFile() {
    WindowFixture f;
    TForm1& w = f.form();
    f.writeFile("keep.dat", "1,1\r\n");
    openEditor(f);
    setLines(w.Memo2, {"5,5", "6,6", "-3,-3"});
    w.Edit4->setText("keep");
    f.dialogs.answers << true;
    {
        FileSizeLimit limit(4);
        f.click(w.Button8);
    }
    QCOMPARE(f.dialogs.questions.size(), 1);
    QCOMPARE(f.dialogs.errors.size(), 1);
    const QString& error = f.dialogs.errors.first();
    QVERIFY2(error.contains("keep.dat") && error.contains(reason(EFBIG)), qPrintable(error));
    QCOMPARE(f.readFile("keep.dat"), QByteArray("1,1\r\n"));
    QCOMPARE(filesIn(f), QStringList{"keep.dat"});
    QCOMPARE(w.Edit4->text(), QString("keep.dat"));
}

// Lines that are not UTF-8 are shown with replacement characters, but a
// keystroke elsewhere must not write those characters over their bytes.
void EditorFilesTest::untouchedLinesKeepTheirBytes_data() {
    QTest::addColumn<QByteArray>("loaded");
    QTest::addColumn<QString>("keys");  // typed after Ctrl+Home and Down; ">" is End
    QTest::addColumn<int>("down");      // lines to go down before typing
    QTest::addColumn<QByteArray>("saved");
    const QByteArray loaded("10,10\r\n\xe9t\xe9\r\n20,\xff\xfe" "20\r\n\xc2\xa0\r\n-3,-3\r\n");
    QTest::newRow("a key on the first line")
        << loaded << "5" << 0
        << QByteArray("510,10\r\n\xe9t\xe9\r\n20,\xff\xfe" "20\r\n\xc2\xa0\r\n-3,-3\r\n");
    QTest::newRow("a new line in between")
        << loaded << ">\n7,7" << 1
        << QByteArray("10,10\r\n\xe9t\xe9\r\n7,7\r\n20,\xff\xfe" "20\r\n\xc2\xa0\r\n-3,-3\r\n");
    QTest::newRow("a key on the last line")
        << loaded << "9" << 4
        << QByteArray("10,10\r\n\xe9t\xe9\r\n20,\xff\xfe" "20\r\n\xc2\xa0\r\n9-3,-3\r\n");
    // The line typed on is taken as shown: its own odd bytes go.
    QTest::newRow("a key on an odd line")
        << loaded << "8" << 1
        << QByteArray("10,10\r\n8\xef\xbf\xbdt\xef\xbf\xbd\r\n20,\xff\xfe" "20\r\n\xc2\xa0\r\n-3,-3\r\n");
    QTest::newRow("typed text is UTF-8")
        << QByteArray("\xe9\r\n1,1\r\n") << "\xc3\xa9" << 1
        << QByteArray("\xe9\r\n\xc3\xa9" "1,1\r\n");
}

void EditorFilesTest::untouchedLinesKeepTheirBytes() {
    QFETCH(QByteArray, loaded);
    QFETCH(QString, keys);
    QFETCH(int, down);
    QFETCH(QByteArray, saved);
    WindowFixture f;
    TForm1& w = f.form();
    f.writeFile("odd.dat", loaded);
    openEditor(f);
    w.Edit4->setText("odd.dat");
    f.click(w.Button7);
    QCOMPARE(f.dialogs.errors.size(), 1); // the redraw stops at the first odd line

    QTest::mouseClick(w.Memo2->viewport(), Qt::LeftButton);
    QTest::keyClick(w.Memo2, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < down; ++i)
        QTest::keyClick(w.Memo2, Qt::Key_Down);
    for (const QChar c : keys) {
        if (c == QLatin1Char('\n')) {
            QTest::keyClick(w.Memo2, Qt::Key_Return);
        } else if (c == QLatin1Char('>')) {
            QTest::keyClick(w.Memo2, Qt::Key_End);
        } else if (c.unicode() > 127) {
            // Typed on a keyboard that has the letter.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w.Memo2, &press);
        } else {
            QTest::keyClicks(w.Memo2, QString(c));
        }
    }
    w.Edit4->setText("odd.dat");
    f.dialogs.answers << true;
    f.click(w.Button8);
    QCOMPARE(f.dialogs.questions, QStringList{"File exists, Over Write ?"});
    QCOMPARE(f.readFile("odd.dat"), saved);
}

// The box shows what the list holds once loaded and cleaned, and the label
// counts it.
void EditorFilesTest::loadShowsTheCleanedText() {
    WindowFixture f;
    TForm1& w = f.form();
    f.writeFile("spaced.dat", "1 0,10\r\n\r\n 20 , 10\r\n-3,-3");
    openEditor(f);
    w.Edit4->setText("spaced.dat");
    f.click(w.Button7);
    QCOMPARE(w.Memo2->toPlainText(), QString("10,10\n20,10\n-3,-3"));
    QCOMPARE(w.Label9->text(), QString("No. of data=3"));
    QVERIFY(f.dialogs.errors.isEmpty());
}

// A file without write permission is refused after the question, whoever
// runs the program: the error box names it and it keeps its bytes.
void EditorFilesTest::readOnlyFileIsNotReplaced() {
    WindowFixture f;
    TForm1& w = f.form();
    f.writeFile("ro.dat", "1,1\r\n");
    QVERIFY(QFile::setPermissions(f.path("ro.dat"), QFile::ReadOwner | QFile::ReadGroup |
                                                        QFile::ReadOther));
    openEditor(f);
    setLines(w.Memo2, {"5,5", "6,6", "-3,-3"});
    w.Edit4->setText("ro");
    f.dialogs.answers << true;

    f.click(w.Button8);

    QCOMPARE(f.dialogs.questions, QStringList{"File exists, Over Write ?"});
    QCOMPARE(f.dialogs.errors, QStringList{"\"ro.dat\" cannot be written: Permission denied."});
    QCOMPARE(f.readFile("ro.dat"), QByteArray("1,1\r\n"));
    QCOMPARE(filesIn(f), QStringList{"ro.dat"});
    QCOMPARE(w.Edit4->text(), QString("ro.dat"));
    QCOMPARE(lines(w.Memo2->Lines()), (QStringList{"5,5", "6,6", "-3,-3"}));
}

void EditorFilesTest::loadErrorNamesTheFileAndLine_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::newRow("a byte that is no character")
        << QByteArray("10,10\r\n\xE9\r\n-3,-3\r\n")
        << R"("bad.dat", line 2 ("\xE9"): "" is not an integer.)";
    QTest::newRow("a word after blank lines")
        << QByteArray("10,10\r\n\r\n \r\noops\r\n")
        << R"("bad.dat", line 4 ("oops"): "" is not an integer.)";
    QTest::newRow("y, blanks in the line")
        << QByteArray(" 7 , 8x \r\n")
        << R"("bad.dat", line 1 (" 7 , 8x "): "8x" is not an integer.)";
}

// The redraw after "Load" fails on a line: the error names the file and the
// line as the file holds them, its bytes escaped where they show as nothing.
// x is the text before the first ",", so a line without one gives "".
void EditorFilesTest::loadErrorNamesTheFileAndLine() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    f.writeFile("bad.dat", bytes);
    w.Edit4->setText("bad.dat");

    f.click(w.Button7);

    QCOMPARE(f.dialogs.errors, QStringList{error});
    QCOMPARE(w.Edit4->text(), QString("bad.dat"));
}

void EditorFilesTest::namesFromFoldersWithDots_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written"); // from the fixture's folder; empty: refused
    QTest::addColumn<QString>("box");
    const auto row = [](const char* name, QString typed, QString written, QString box) {
        QTest::newRow(name) << typed << written << box;
    };
    row("up a folder", "../up.dat", "up.dat", "../up.dat");
    row("up a folder, no extension", "../up", "up.dat", "../up.dat");
    row("this folder", "./a.b.dat", "inner/a.dat", "./a.dat");
    row("a folder with a dot", "sub.d/x", "inner/sub.d/x.dat", "sub.d/x.dat");
    row("a folder with a dot, two dots", "sub.d/x.y.z", "inner/sub.d/x.dat", "sub.d/x.dat");
    row("only dots", "..", "", "..");
    row("three dots", "...", "", "...");
    row("one dot", ".", "", ".");
    row("a folder", "sub.d/", "", "sub.d/");
    row("up to a folder", "../", "", "../");
}

// The name rule applies to the file's own name, not its folder; a name
// that is only dots or a folder is refused with a message, nothing written.
void EditorFilesTest::namesFromFoldersWithDots() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, box);
    WindowFixture f;
    TForm1& w = f.form();
    QVERIFY(QDir().mkpath(f.path("inner/sub.d")));
    QVERIFY(QDir::setCurrent(f.path("inner")));
    openEditor(f);
    setLines(w.Memo2, {"10,20"});
    w.Edit4->setText(typed);

    f.click(w.Button8);

    QCOMPARE(w.Edit4->text(), box);
    QVERIFY(f.dialogs.errors.isEmpty());
    QVERIFY(f.dialogs.questions.isEmpty());
    if (written.isEmpty()) {
        QCOMPARE(f.dialogs.messages,
                 QStringList{"\"" + typed + "\" names a folder, not a file: type a file name."});
        QCOMPARE(QDir(f.path(".")).entryList(QDir::Files | QDir::Hidden), QStringList{});
        QCOMPARE(QDir(f.path("inner")).entryList(QDir::Files | QDir::Hidden), QStringList{});
    } else {
        QVERIFY(f.dialogs.messages.isEmpty());
        QCOMPARE(f.readFile(written), QByteArray("10,20\r\n"));
    }
}

// A rewrite cut short left the earlier bytes beside the file: loading and
// saving it say where they are, and the copy is left for the user.
void EditorFilesTest::earlierCopyBesideTheFileIsTold() {
    WindowFixture f;
    TForm1& w = f.form();
    openEditor(f);
    f.writeFile("abc.dat", crlfLines({"1,1", "2,2"}));
    f.writeFile("abc.dat.vellumo-old", crlfLines({"1,1"}));
    const QString notice = "\"abc.dat.vellumo-old\" holds the earlier bytes of \"abc.dat\": a "
                           "rewrite of it was cut short. Compare the two, keep what is right "
                           "and remove the copy.";
    w.Edit4->setText("abc.dat");
    f.click(w.Button7);
    QCOMPARE(f.dialogs.messages, QStringList{notice});
    QCOMPARE(lines(w.Memo2->Lines()), (QStringList{"1,1", "2,2"}));

    f.dialogs.reset();
    f.dialogs.answers = {true};
    w.Edit4->setText("abc.dat");
    f.click(w.Button8);
    QCOMPARE(f.dialogs.messages, QStringList{notice});
    QVERIFY(f.dialogs.errors.isEmpty());
    QCOMPARE(f.readFile("abc.dat"), crlfLines({"1,1", "2,2"}));
    QCOMPARE(f.readFile("abc.dat.vellumo-old"), crlfLines({"1,1"}));
}

QTEST_MAIN(EditorFilesTest)
#include "editor_files_test.moc"
