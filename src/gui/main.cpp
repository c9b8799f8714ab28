#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

#include "form/Unit1.h"
#include "preview/PreviewInstall.h"

namespace {

bool displayAvailable() {
    if (std::getenv("QT_QPA_PLATFORM")) return true;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char** argv) {
    if (!displayAvailable()) {
        std::fprintf(stderr, "vellumo: no display found. Start it on a desktop, or under a "
                             "virtual one: xvfb-run make run\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    QApplication::setApplicationVersion(QStringLiteral("2.7.3.0"));
    TForm1 form;
    vellumo::installPreview(form);
    const QRect desktop = form.screen()->availableGeometry();
    form.move(desktop.center() - QPoint(form.width() / 2, form.height() / 2));
    form.show();
    return app.exec();
}
