#pragma once
// What every window test needs: a scripted stand-in for the message boxes,
// a fresh working directory, and the window itself as the program sets it up
// (setUpWindow: the sheet window, the histories and the preview put on the
// form, the preview playing by a clock the test moves), shown and active. A Qt warning, or a box the test did not expect, fails the test.
#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <functional>
#include <memory>

#include "ManualClock.h"
#include "form/Unit1.h"
#include "widgets/Dialogs.h"

// The texts of the boxes of one kind, in order. Reading them marks them seen:
// a box the test never looked at fails the test when its window closes, so a
// message or an error nobody expected cannot pass silently.
class BoxLog {
public:
    void add(const QString& text) { texts_ << text; }
    const QStringList& all() const {
        seen_ = texts_.size();
        return texts_;
    }
    operator const QStringList&() const { return all(); }
    bool isEmpty() const { return all().isEmpty(); }
    qsizetype size() const { return all().size(); }
    const QString& first() const { return all().first(); }
    const QString& last() const { return all().last(); }
    const QString& operator[](qsizetype i) const { return all()[i]; }
    const QString& at(qsizetype i) const { return all().at(i); }
    qsizetype count() const { return all().count(); }
    bool contains(const QString& text) const { return all().contains(text); }
    QString join(const QString& separator) const { return all().join(separator); }
    QStringList::const_iterator begin() const { return all().begin(); }
    QStringList::const_iterator end() const { return texts_.end(); }
    // The boxes shown since the test last looked.
    QStringList unseen() const { return texts_.mid(seen_); }
    void clear() {
        texts_.clear();
        seen_ = 0;
    }

private:
    QStringList texts_;
    mutable qsizetype seen_ = 0;
};
bool operator==(const BoxLog& log, const QStringList& texts);
QDebug operator<<(QDebug debug, const BoxLog& log);

class ScriptedDialogs : public vellumo::Dialogs {
public:
    BoxLog messages;       // every ShowMessage text, in order
    BoxLog errors;         // every error box text
    QStringList questions; // every confirmation asked
    QList<bool> answers;   // the answers to give, first first (OK = true)

    QStringList fileQuestions; // the caption of every file name asked for
    QStringList fileOffers;    // the name offered with each
    QStringList fileNames;     // the names to answer, first first ("" = cancel)

    void showMessage(QWidget*, const QString& text) override { messages.add(text); }
    bool confirm(QWidget*, const QString& text) override;
    void showError(QWidget*, const QString& text) override { errors.add(text); }
    QString saveFileName(QWidget*, const QString& caption, const QString& suggested,
                         const QString& filter) override;
    // Answered from fileNames too.
    QString openFileName(QWidget* parent, const QString& caption, const QString& start,
                         const QString& filter) override {
        return saveFileName(parent, caption, start, filter);
    }
    // Progress boxes: the title of each one shown, and every text they were
    // told, in order. A box shows once work has run for `progressAfter`.
    QStringList progressTitles;
    QStringList progressTexts;
    std::chrono::milliseconds progressAfter = kProgressDelay;
    // Cancel pressed as soon as a box shows.
    bool cancelProgress = false;
    // Called while a box is up, as it shows (a look at the windows then).
    std::function<void()> whileProgress;
    // Presses Cancel on the box that is up; false when none is.
    bool pressCancel();

    std::unique_ptr<vellumo::ProgressBox>
    showProgress(QWidget* parent, const QString& title,
                 const std::function<void()>& cancel) override;
    std::chrono::milliseconds progressDelay() const override { return progressAfter; }

    void reset();
    // What the test did not expect: boxes it never looked at, and scripted
    // answers no box asked for. Empty when all went as scripted.
    QStringList surprises() const;

private:
    std::function<void()> cancel_; // the Cancel of the box that is up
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
