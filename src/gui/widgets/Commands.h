#pragma once
// A window's commands as they start and end, told to whoever follows them
// (the form's history makes each one an undo step). The window only tells;
// it knows nothing of who listens.
#include <QString>
#include <functional>

class QObject;

namespace vellumo {

struct CommandNotices {
    // Before the command runs: the control that started it and what the
    // command is called. When it throws, the command does not run.
    std::function<void(QObject* source, const QString& what)> started;
    // After the command, also when it ended by an error. Must not throw.
    std::function<void()> ended;
};

// One command, from its start to its end, told to the notices' listener.
class CommandScope {
public:
    CommandScope(const CommandNotices& notices, QObject* source, const QString& what)
        : notices_(notices) {
        if (!notices_.started) return;
        notices_.started(source, what);
        told_ = true;
    }
    ~CommandScope() {
        if (told_ && notices_.ended) notices_.ended();
    }
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

private:
    const CommandNotices& notices_;
    bool told_ = false;
};

} // namespace vellumo
