// A bare Qt window: a plain widget of the program's window's size and font
// with one caption in it, in an executable of its own that links Qt alone.
// The baseline of the window's first paint (FirstPaint.h).
//
// Usage: vellumo_bare_window [RSS-FILE]
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include "FirstPaint.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(549, 414);
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(16);
    font.setStretch(90);
    window.setFont(font);
    auto* caption = new QLabel(QStringLiteral("Vellumo"), &window);
    caption->move(8, 8);
    const QRect desktop = window.screen()->availableGeometry();
    window.move(desktop.center() - QPoint(window.width() / 2, window.height() / 2));
    const vellumo::bench::FirstPaint watch(&window, argc > 1 ? argv[1] : nullptr);
    window.show();
    return app.exec();
}
