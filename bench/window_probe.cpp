// Starts the program's window as its main() does and ends the process once
// the first paint is on the display (FirstPaint.h); the goals bench times it
// as a whole process beside bare_window.
//
// Usage: vellumo_window_probe [RSS-FILE]
#include <QApplication>

#include "FirstPaint.h"
#include "WindowSetup.h"
#include "form/Unit1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TForm1 form;
    vellumo::prepareMainWindow(form);
    const vellumo::bench::FirstPaint watch(&form, argc > 1 ? argv[1] : nullptr);
    form.show();
    return app.exec();
}
