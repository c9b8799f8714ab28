// Starts the program's window as its main() does and ends the process once
// the first paint is on the display (FirstPaint.h); the goals bench times it
// as a whole process beside bare_window.
//
// Usage: vellumo_window_probe [RSS-FILE]
#include <QApplication>
#include <QScreen>

#include "FirstPaint.h"
#include "Version.h"
#include "WindowSetup.h"
#include "form/Unit1.h"
#include "widgets/Names.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    QApplication::setApplicationVersion(vellumo::qtext(vellumo::kVersion));
    QGuiApplication::setDesktopFileName(QStringLiteral(VELLUMO_APP_ID));
    TForm1 form;
    vellumo::setUpWindow(form);
    const QRect desktop = form.screen()->availableGeometry();
    form.move(desktop.center() - QPoint(form.width() / 2, form.height() / 2));
    const vellumo::bench::FirstPaint watch(&form, argc > 1 ? argv[1] : nullptr);
    form.show();
    return app.exec();
}
