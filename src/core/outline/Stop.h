#pragma once
// Stopping a long piece of work part-way, asked for from outside it: by a
// signal handler (vellumo-cli on Ctrl+C, SIGTERM, SIGHUP), or by another
// thread (a Cancel button, a progress line).
//
//   requestStop(SIGINT);         // from a handler: async-signal-safe
//   ...
//   for (step ...) {
//       throwIfStopRequested();  // once a step, where the work can let go
//       ...
//   }
//
// Stopped is thrown like any failure, so whatever the work holds is let go:
// a Commit not yet begun replaces nothing and removes its temporaries
// (Commit::commit() looks before its burst). A burst once begun does not
// look: it finishes, so the files are all old or all new.
// The request stays until it is cleared: whoever starts a new piece of work
// that may be stopped clears it first.
#include <stdexcept>

namespace vellumo {

// Thrown where a step finds that a stop was asked for.
class Stopped : public std::runtime_error {
public:
    explicit Stopped(int signal);
    // The signal that asked, or 0 when it was asked for by hand.
    int signal() const { return signal_; }

private:
    int signal_;
};

// Asks the running work to stop at its next step. `signal` is the signal
// that asked (0: none). Safe in a signal handler and from any thread; the
// first request is the one kept.
void requestStop(int signal = 0) noexcept;
// True once a stop was asked for and not cleared.
bool stopRequested() noexcept;
// The signal of the request (0 when none, or when asked for by hand).
int stopSignal() noexcept;
// Forgets the request, before new work starts.
void clearStopRequest() noexcept;
// Throws Stopped when a stop was asked for.
void throwIfStopRequested();

} // namespace vellumo
