#pragma once
// Ends a window probe once its window's first paint has been handed to the
// display (the turn of the event loop after the paint, where the backing
// store is flushed), writing the process's peak resident memory in kB to a
// file first (its own: what wait4 reports for a child also counts the
// parent's memory it was started from).
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

namespace vellumo::bench {

// VmHWM of /proc/self/status, in kB; 0 when it cannot be read.
inline long peakKb() {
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
    FirstPaint(QWidget* window, const char* rssFile) : window_(window), rssFile_(rssFile) {
        window_->installEventFilter(this);
        QTimer::singleShot(10000, [] { ::_exit(3); });
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QTimer::singleShot(0, this, [this] { end(); });
        }
        return false;
    }

private:
    void end() {
        if (rssFile_) {
            if (std::FILE* f = std::fopen(rssFile_, "w")) {
                std::fprintf(f, "%ld\n", peakKb());
                std::fclose(f);
            }
        }
        std::fflush(stdout);
        ::_exit(0);
    }

    QWidget* window_;
    const char* rssFile_;
    bool painted_ = false;
};

} // namespace vellumo::bench
