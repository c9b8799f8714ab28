#include "widgets/Guard.h"

#include <QApplication>
#include <QString>
#include <exception>
#include <new>
#include <utility>
#include <vector>

#include "outline/Stop.h"
#include "widgets/Dialogs.h"

namespace vellumo {

namespace {

int depth = 0;
std::vector<std::function<void()>> deferred;

// Counts the commands in progress; when the outermost one ends, what was
// put off until then runs.
struct Running {
    Running() { ++depth; }
    ~Running() {
        if (--depth > 0) return;
        auto actions = std::exchange(deferred, {});
        for (auto& action : actions)
            action();
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

} // namespace

bool commandRunning() {
    return depth > 0;
}

void afterCommand(std::function<void()> action) {
    if (depth > 0)
        deferred.push_back(std::move(action));
    else
        action();
}

QString failureText(const std::exception& e) {
    if (dynamic_cast<const std::bad_alloc*>(&e)) return QStringLiteral("Out of memory.");
    return QString::fromStdString(e.what());
}

void runGuarded(const std::function<void()>& command) {
    Running running;
    QString text;
    try {
        command();
        return;
    } catch (const Stopped&) {
        // Stopped as the user asked (Cancel, a closed window): nothing to say.
        return;
    } catch (const std::exception& e) {
        text = failureText(e);
    }
    dialogs().showError(QApplication::activeWindow(), text);
}

} // namespace vellumo
