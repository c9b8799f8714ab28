// Starts and shows one window, and ends the process at its first paint:
// "form", the program's window as its main() makes it, or "bare", a plain
// widget of the same size and font with one caption in it. The goals bench
// times these as whole processes. Given a file name after the mode, writes
// there the process's peak resident memory in kB (its own: what wait4
// reports for a child also counts the parent's memory it was started from).
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "WindowSetup.h"
#include "form/Unit1.h"

namespace {

// VmHWM of /proc/self/status, in kB; 0 when it cannot be read.
long peakKb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    std::fclose(f);
    return kb;
}

class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* window, const char* rssFile) : window_(window), rssFile_(rssFile) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Paint) {
            if (rssFile_) {
                if (std::FILE* f = std::fopen(rssFile_, "w")) {
                    std::fprintf(f, "%ld\n", peakKb());
                    std::fclose(f);
                }
            }
            std::fflush(stdout);
            ::_exit(0);
        }
        return false;
    }

private:
    QWidget* window_;
    const char* rssFile_;
};

} // namespace

int main(int argc, char** argv) {
    const bool form = argc >= 2 && std::strcmp(argv[1], "form") == 0;
    if (argc < 2 || argc > 3 || (!form && std::strcmp(argv[1], "bare") != 0)) {
        std::fprintf(stderr, "usage: vellumo_window_probe form|bare [RSS-FILE]\n");
        return 2;
    }
    const char* rssFile = argc == 3 ? argv[2] : nullptr;
    QApplication app(argc, argv);
    QWidget* window = nullptr;
    if (form) {
        auto* f = new TForm1;
        vellumo::setUpWindow(*f);
        window = f;
    } else {
        window = new QWidget;
        window->setFixedSize(549, 414);
        QFont font(QStringLiteral("IPAPGothic"));
        font.setPixelSize(16);
        font.setStretch(90);
        window->setFont(font);
        auto* caption = new QLabel(QStringLiteral("Vellumo"), window);
        caption->move(8, 8);
    }
    FirstPaint watch(window, rssFile);
    window->installEventFilter(&watch);
    window->show();
    QTimer::singleShot(10000, [] { ::_exit(3); });
    return app.exec();
}
