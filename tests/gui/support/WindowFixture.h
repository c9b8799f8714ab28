#pragma once
// What every window test needs: a scripted stand-in for the message boxes,
// a fresh working directory, and the window itself as the program sets it up
// (the preview installed, playing by a clock the test moves), shown and
// active.
#include <QByteArray>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "ManualClock.h"
#include "form/Unit1.h"
#include "widgets/Dialogs.h"

class ScriptedDialogs : public vellumo::Dialogs {
public:
    QStringList messages;  // every ShowMessage text, in order
    QStringList errors;    // every error box text
    QStringList questions; // every confirmation asked
    QList<bool> answers;   // the answers to give, first first (OK = true)

    QStringList fileQuestions; // the caption of every file name asked for
    QStringList fileOffers;    // the name offered with each
    QStringList fileNames;     // the names to answer, first first ("" = cancel)

    void showMessage(QWidget*, const QString& text) override { messages << text; }
    bool confirm(QWidget*, const QString& text) override;
    void showError(QWidget*, const QString& text) override { errors << text; }
    QString saveFileName(QWidget*, const QString& caption, const QString& suggested,
                         const QString& filter) override;
    void reset();
};

class WindowFixture {
public:
    WindowFixture();
    ~WindowFixture();
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    TForm1& form() { return *form_; }
    ScriptedDialogs dialogs;
    // The clock the preview plays by.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();

    QString path(const QString& name) const { return dir_.filePath(name); }
    void writeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray readFile(const QString& name) const;
    bool exists(const QString& name) const { return QFileInfo::exists(path(name)); }

    // Presses a button the way a user does: focus moves to it first.
    void click(QPushButton* button);
    // Types into a line edit after selecting all of its text.
    void typeOver(QLineEdit* edit, const QString& text);

private:
    QTemporaryDir dir_;
    QString oldDir_;
    std::unique_ptr<TForm1> form_;
};

// With VELLUMO_SHOTS naming a folder, the window is saved there as seen, for
// a person to look at; nothing otherwise.
void shoot(QWidget* window, const QString& name);

// Lines "a", "b" joined with CR LF after each: the bytes of an outline file.
QByteArray crlfLines(const QStringList& lines);
