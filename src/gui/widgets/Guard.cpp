#include "widgets/Guard.h"

#include <QApplication>
#include <QString>
#include <exception>
#include <new>

#include "outline/Errors.h"
#include "widgets/Dialogs.h"

namespace vellumo {

void runGuarded(const std::function<void()>& command) {
    QString text;
    try {
        command();
        return;
    } catch (const Error& e) {
        text = QString::fromStdString(e.what());
    } catch (const std::bad_alloc&) {
        text = QStringLiteral("Out of memory.");
    } catch (const std::exception& e) {
        text = QString::fromStdString(e.what());
    }
    dialogs().showError(QApplication::activeWindow(), text);
}

} // namespace vellumo
