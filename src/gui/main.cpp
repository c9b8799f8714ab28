#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

#include "Version.h"
#include "form/Unit1.h"
#include "widgets/Names.h"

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
    QApplication::setApplicationVersion(vellumo::qtext(vellumo::kVersion));
    TForm1 form;
    const QRect desktop = form.screen()->availableGeometry();
    form.move(desktop.center() - QPoint(form.width() / 2, form.height() / 2));
    form.show();
    return app.exec();
}
