// vellumo-cli: the command line on the same core as the window.
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "Cli.h"
#include "HelpFormat.h"
#include "outline/Stop.h"

namespace {

extern "C" void askToStop(int signal) {
    vellumo::requestStop(signal);
}

// Ctrl+C, a termination and a closed terminal stop a run at its next step,
// with nothing written (or, once the files are being replaced, the run
// finished); a second of the same signal ends the process as it would
// have. A signal the process was started ignoring stays ignored.
void stopOnSignals() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction now {};
        if (sigaction(signal, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
        struct sigaction stop {};
        stop.sa_handler = askToStop;
        sigemptyset(&stop.sa_mask);
        stop.sa_flags = SA_RESTART | SA_RESETHAND;
        sigaction(signal, &stop, nullptr);
    }
}

} // namespace

int main(int argc, char** argv) {
    stopOnSignals();
    std::vector<std::string> args(argv + 1, argv + argc);
    // A line of progress only where someone watches it.
    const std::size_t progressColumns =
        isatty(STDERR_FILENO) ? vellumo::cli::terminalWidth(STDERR_FILENO) : 0;
    return vellumo::cli::run(args, std::cout, std::cerr, vellumo::cli::terminalWidth(STDOUT_FILENO),
                             progressColumns);
}
