#include "widgets/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace vellumo {
namespace {

QWidget* activeParent() {
    return QApplication::activeWindow();
}

class MessageBoxes : public Dialogs {
public:
    void showMessage(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                        parent);
        box.exec();
    }
    bool confirm(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::Question, tr("Confirm"), text,
                        QMessageBox::Ok | QMessageBox::Cancel, parent);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
        return box.exec() == QMessageBox::Ok;
    }
    void showError(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::Critical, tr("Error"), text, QMessageBox::Ok, parent);
        box.exec();
    }
    QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                         const QString& filter) override {
        return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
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
bool ConfirmOkCancel(const QString& text) {
    return dialogs().confirm(activeParent(), text);
}
QString AskSaveFileName(const QString& caption, const QString& suggested, const QString& filter) {
    return dialogs().saveFileName(activeParent(), caption, suggested, filter);
}

} // namespace vellumo
