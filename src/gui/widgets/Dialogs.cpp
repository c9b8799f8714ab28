#include "widgets/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>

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
class InputBlock : public QObject {
public:
    explicit InputBlock(QWidget* box) : box_(box) { qApp->installEventFilter(this); }
    ~InputBlock() override { qApp->removeEventFilter(this); }
    InputBlock(const InputBlock&) = delete;
    InputBlock& operator=(const InputBlock&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!isInput(event->type())) return false;
        // Shortcuts are delivered to their action or shortcut object: the
        // widget they belong to decides.
        QObject* o = watched;
        while (o && !o->isWidgetType())
            o = o->parent();
        // The box's own windows (the file dialog's questions) take input.
        for (auto* w = static_cast<QWidget*>(o); w; w = w->parentWidget())
            if (w == box_) return false;
        return o && box_;
    }

private:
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
};

// Shows the dialog and waits until it is closed.
void waitFor(QDialog& box) {
    box.setWindowModality(Qt::NonModal);
    InputBlock block(&box);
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

private:
    static QString tr(const char* s) { return QApplication::translate("Dialogs", s); }
};

MessageBoxes realBoxes;
Dialogs* current = nullptr;

} // namespace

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
