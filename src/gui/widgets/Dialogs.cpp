#include "widgets/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

#include "outline/FileIo.h"
#include "outline/Journal.h"

namespace vellumo {
namespace {

QWidget* activeParent() {
    return QApplication::activeWindow();
}

// While a box is up, the windows under it take no input. The toolkit's own
// modality would do that too, but it also drops the close box of the
// window beneath, and a close asked for during a command must be kept.
// Holds stack: a box shown while another is up (a question during a run
// with its progress box) takes input, the one beneath it none.
class HoldFilter : public QObject {
public:
    explicit HoldFilter(QWidget* box) : box_(box), held_(box != nullptr) {
        stack().push_back(this);
        qApp->installEventFilter(this);
    }
    ~HoldFilter() override {
        qApp->removeEventFilter(this);
        std::erase(stack(), this);
    }
    HoldFilter(const HoldFilter&) = delete;
    HoldFilter& operator=(const HoldFilter&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!isInput(event->type())) return false;
        // Shortcuts are delivered to their action or shortcut object: the
        // widget they belong to decides.
        QObject* o = watched;
        while (o && !o->isWidgetType())
            o = o->parent();
        if (!o) return false;
        // This box's own windows (the file dialog's questions) take input,
        // and so do those of the boxes held over it.
        const auto& all = stack();
        for (auto it = std::find(all.begin(), all.end(), this); it != all.end(); ++it)
            if ((*it)->holds(static_cast<QWidget*>(o))) return false;
        // A box that is gone holds nothing any more.
        return box_ || !held_;
    }

private:
    static std::vector<HoldFilter*>& stack() {
        static std::vector<HoldFilter*> holds;
        return holds;
    }
    bool holds(const QWidget* w) const {
        for (; w && box_; w = w->parentWidget())
            if (w == box_) return true;
        return false;
    }
    static bool isInput(QEvent::Type t) {
        switch (t) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
        case QEvent::HoverLeave:
            return true;
        default:
            return false;
        }
    }
    QPointer<QWidget> box_;
    bool held_; // made for a box (which may be gone now)
};

// Shows the dialog and waits until it is closed.
void waitFor(QDialog& box) {
    box.setWindowModality(Qt::NonModal);
    const InputHold hold(&box);
    QEventLoop loop;
    QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    box.show();
    box.raise();
    box.activateWindow();
    loop.exec(QEventLoop::DialogExec);
}

// The button pressed, or none when the box was closed.
QMessageBox::StandardButton ask(QMessageBox& box) {
    waitFor(box);
    return box.standardButton(box.clickedButton());
}

// The window of a long piece of work: how far it has come, a bar, and
// Cancel, which stays pressed ("Stopping…") until the work has let go.
class ProgressWindow : public QDialog {
public:
    ProgressWindow(QWidget* parent, const QString& title, std::function<void()> cancel)
        : QDialog(parent), cancel_(std::move(cancel)) {
        setObjectName(QStringLiteral("ProgressBox"));
        setWindowTitle(title);
        text = new QLabel(QStringLiteral("Starting…"), this);
        text->setObjectName(QStringLiteral("ProgressText"));
        text->setMinimumWidth(text->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 52);
        bar = new QProgressBar(this);
        bar->setObjectName(QStringLiteral("ProgressBar"));
        bar->setRange(0, 0);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
        cancelButton = buttons->button(QDialogButtonBox::Cancel);
        cancelButton->setObjectName(QStringLiteral("CancelButton"));
        connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(text);
        layout->addWidget(bar);
        layout->addWidget(buttons);
    }
    // Cancel, Escape and the close box: the work is asked to stop, and the
    // box stays until it has.
    void reject() override {
        auto cancel = std::exchange(cancel_, nullptr);
        if (!cancel) return;
        text->setText(QStringLiteral("Stopping…"));
        cancelButton->setEnabled(false);
        cancel();
    }
    bool cancelled() const { return !cancel_; }

    QLabel* text;
    QProgressBar* bar;
    QPushButton* cancelButton;

private:
    std::function<void()> cancel_;
};

class ProgressDialog : public ProgressBox {
public:
    ProgressDialog(QWidget* parent, const QString& title, const std::function<void()>& cancel)
        : window_(parent, title, cancel) {
        window_.setWindowModality(Qt::NonModal);
        window_.show();
        window_.raise();
        window_.activateWindow();
        hold_.emplace(&window_);
    }
    void setProgress(const QString& text, std::size_t done, std::size_t total) override {
        // The bar counts in ints; a sequence has far fewer frames.
        window_.bar->setRange(0, static_cast<int>(std::min<std::size_t>(total, INT_MAX)));
        window_.bar->setValue(static_cast<int>(std::min(done, total)));
        if (!window_.cancelled()) window_.text->setText(text);
    }

private:
    ProgressWindow window_;
    std::optional<InputHold> hold_; // let go before the window
};

class MessageBoxes : public Dialogs {
public:
    void showMessage(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                        parent);
        ask(box);
    }
    bool confirm(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::Question, tr("Confirm"), text,
                        QMessageBox::Ok | QMessageBox::Cancel, parent);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
        return ask(box) == QMessageBox::Ok;
    }
    void showError(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::Critical, tr("Error"), text, QMessageBox::Ok, parent);
        ask(box);
    }
    QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                         const QString& filter) override {
        QFileDialog box(parent, caption, suggested, filter);
        box.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without extension gets the filter's, before the
        // dialog asks whether to replace a file of that name.
        const QRegularExpressionMatch ext =
            QRegularExpression(QStringLiteral("\\(\\*\\.(\\w+)")).match(filter);
        if (ext.hasMatch()) box.setDefaultSuffix(ext.captured(1));
        waitFor(box);
        const QStringList names = box.selectedFiles();
        return box.result() == QDialog::Accepted && !names.isEmpty() ? names.first() : QString();
    }

    QString openFileName(QWidget* parent, const QString& caption, const QString& start,
                         const QString& filter) override {
        QFileDialog box(parent, caption, start, filter);
        box.setAcceptMode(QFileDialog::AcceptOpen);
        box.setFileMode(QFileDialog::ExistingFile);
        waitFor(box);
        const QStringList names = box.selectedFiles();
        return box.result() == QDialog::Accepted && !names.isEmpty() ? names.first() : QString();
    }

    std::unique_ptr<ProgressBox> showProgress(QWidget* parent, const QString& title,
                                              const std::function<void()>& cancel) override {
        return std::make_unique<ProgressDialog>(parent, title, cancel);
    }

private:
    static QString tr(const char* s) { return QApplication::translate("Dialogs", s); }
};

MessageBoxes realBoxes;
Dialogs* current = nullptr;

} // namespace

InputHold::InputHold(QWidget* box) : filter_(std::make_unique<HoldFilter>(box)) {}
InputHold::~InputHold() = default;

Dialogs& dialogs() {
    return current ? *current : realBoxes;
}
void setDialogs(Dialogs* replacement) {
    current = replacement;
}

void ShowMessage(const QString& text) {
    dialogs().showMessage(activeParent(), text);
}
void TellOldCopies(const std::vector<std::filesystem::path>& files) {
    for (const std::string& notice : oldCopyNotices(files))
        ShowNotice(notice);
}
void ShowNotice(const std::string& text) {
    ShowMessage(QString::fromStdString(text));
}
void ShowCommitNotices() {
    setCommitNoticeSink([](const std::string& line) {
        const QString text = QString::fromStdString(line);
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            ShowMessage(text);
        else
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [text] { ShowMessage(text); }, Qt::QueuedConnection);
    });
}
bool ConfirmOkCancel(const QString& text) {
    return dialogs().confirm(activeParent(), text);
}
QString AskSaveFileName(const QString& caption, const QString& suggested, const QString& filter) {
    return dialogs().saveFileName(activeParent(), caption, suggested, filter);
}

QString AskOpenFileName(const QString& caption, const QString& start, const QString& filter) {
    return dialogs().openFileName(activeParent(), caption, start, filter);
}

} // namespace vellumo
