/*
 * Starts the window program. A lone --help or --version argument is answered on standard output
 * with exit code 0. Otherwise, with no display it prints a hint to standard error and exits with
 * 1. With a display it builds the form, prepares it and runs Qt's event loop until the window
 * closes.
 */
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Version.h"
#include "WindowSetup.h"
#include "form/Unit1.h"

namespace {

bool displayAvailable() {
    // A platform named in QT_QPA_PLATFORM counts as enough on its own, even with no X11 or Wayland
    // display set.
    if (std::getenv("QT_QPA_PLATFORM")) return true;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// Answered before any display is needed, so a packager's checks and the
// manual page generator can ask without one.
bool answeredHelpOrVersion(int argc, char** argv) {
    // Any other count of arguments, or a single argument other than these two, goes on to start
    // the window.
    if (argc != 2) return false;
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("vellumo %.*s\n", static_cast<int>(vellumo::kVersion.size()),
                    vellumo::kVersion.data());
        return true;
    }
    if (std::strcmp(argv[1], "--help") == 0) {
        std::printf("Usage: vellumo [--help | --version]\n"
                    "The in-between frames of a line animation, made in a window from two\n"
                    "outline files (*.dat) of the folder it starts in, and written there.\n"
                    "vellumo-cli does the same without the window.\n\n"
                    "Options:\n"
                    "  --help     show this help and exit\n"
                    "  --version  show the version and exit\n");
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (answeredHelpOrVersion(argc, argv)) return 0;
    if (!displayAvailable()) {
        std::fprintf(stderr, "vellumo: no display found. Start it on a desktop, or under a "
                             "virtual one: xvfb-run make run\n");
        return 1;
    }
    QApplication app(argc, argv);
    TForm1 form;
    vellumo::prepareMainWindow(form);
    form.show();
    return app.exec();
}
