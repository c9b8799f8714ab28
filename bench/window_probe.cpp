// Starts and shows one window, and ends the process at its first paint:
// "form", the program's window as its main() makes it, or "bare", a plain
// widget of the same size and font with one caption in it. The goals bench
// times these as whole processes.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "form/Unit1.h"
#include "preview/PreviewInstall.h"

namespace {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* window) : window_(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Paint) {
            std::fflush(stdout);
            ::_exit(0);
        }
        return false;
    }

private:
    QWidget* window_;
};

} // namespace

int main(int argc, char** argv) {
    const bool form = argc == 2 && std::strcmp(argv[1], "form") == 0;
    if (!form && !(argc == 2 && std::strcmp(argv[1], "bare") == 0)) {
        std::fprintf(stderr, "usage: vellumo_window_probe form|bare\n");
        return 2;
    }
    QApplication app(argc, argv);
    QWidget* window = nullptr;
    if (form) {
        auto* f = new TForm1;
        vellumo::installPreview(*f);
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
    FirstPaint watch(window);
    window->installEventFilter(&watch);
    window->show();
    QTimer::singleShot(10000, [] { ::_exit(3); });
    return app.exec();
}
