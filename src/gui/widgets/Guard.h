#pragma once
// The one place where a command's failure is caught: every connection from a
// widget event to a handler goes through guarded(). A conversion or file error
// ends the whole command, across nested handler calls, and shows the error
// box; what ran before stays done. Long work stopped as asked (Stopped) ends
// it the same way, without a box. No exception crosses the event loop.
#include <QString>
#include <exception>
#include <functional>
#include <utility>

namespace vellumo {

// The text the error box shows for a failure.
QString failureText(const std::exception& e);

void runGuarded(const std::function<void()>& command);

// True while a command runs, the boxes it shows included.
bool commandRunning();
// Runs `action` once the running command has ended, or at once when none
// runs.
void afterCommand(std::function<void()> action);

template <class F> auto guarded(F f) {
    return [f = std::move(f)](auto&&...) { runGuarded(f); };
}

} // namespace vellumo
