#pragma once
// Every modal box the program shows goes through here, so that tests can
// answer them with a scripted stand-in instead of a real dialog.
#include <QString>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class QObject;
class QWidget;

namespace vellumo {

// While it lives, the windows take no input (keys, the mouse, the wheel)
// but `box` and the boxes held over it; without a box, none at all. The
// windows still paint, their timers run and a close box pressed is heard.
// Every box holds one while it is up, and so does long work (LongWork).
class InputHold {
public:
    explicit InputHold(QWidget* box = nullptr);
    ~InputHold();
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

private:
    std::unique_ptr<QObject> filter_;
};

// How far a long piece of work has come, shown from when the box is made
// until it is let go.
class ProgressBox {
public:
    virtual ~ProgressBox() = default;
    // `text` says how far; done of total fills the bar.
    virtual void setProgress(const QString& text, std::size_t done, std::size_t total) = 0;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A text with an OK button.
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
    // A question with OK and Cancel; closing the box is Cancel.
    virtual bool confirm(QWidget* parent, const QString& text) = 0;
    // The error box for a text that is no integer or a failed file operation.
    virtual void showError(QWidget* parent, const QString& text) = 0;
    // The name of a file to write, starting from `suggested`; empty when the
    // user cancels. Asking whether to replace an existing file is part of it.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                                 const QString& filter) = 0;
    // The name of an existing file to read; empty when the user cancels.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& start,
                                 const QString& filter) = 0;
    // The progress box of a long piece of work called `title`; its Cancel
    // button, and closing the box, call `cancel`.
    virtual std::unique_ptr<ProgressBox> showProgress(QWidget* parent, const QString& title,
                                                      const std::function<void()>& cancel) = 0;
    // How long a piece of work runs before its progress box shows: half a
    // second, so that short work shows no box at all.
    virtual std::chrono::milliseconds progressDelay() const { return kProgressDelay; }

    static constexpr std::chrono::milliseconds kProgressDelay{500};
};

// The one in use; the real message boxes unless replaced.
Dialogs& dialogs();
// Replaces the boxes (tests); nullptr restores the real ones.
void setDialogs(Dialogs* replacement);

void ShowMessage(const QString& text);
// true for OK.
bool ConfirmOkCancel(const QString& text);
// One message each for the files that have the copy of a cut-short rewrite
// beside them, naming where their earlier bytes are; nothing otherwise.
void TellOldCopies(const std::vector<std::filesystem::path>& files);
// A sentence of the core's (a sequence writer's notice) in a message box.
void ShowNotice(const std::string& text);
// From now on, what the commit engine tells of a commit cut short and
// finished or undone (on a load or a save) is shown as a message, as the
// old copies are; from another thread, once the window's thread gets to it.
void ShowCommitNotices();
// Empty when cancelled.
QString AskSaveFileName(const QString& caption, const QString& suggested, const QString& filter);
QString AskOpenFileName(const QString& caption, const QString& start, const QString& filter);

} // namespace vellumo
