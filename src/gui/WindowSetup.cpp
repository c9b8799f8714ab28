/*
 * Builds the program's window. setUpWindow installs the sheet, then the histories, then the
 * preview on the form, and then calls ShowCommitNotices. prepareMainWindow names the application
 * for the desktop, sets the form up with the default clock, and centres it on its screen's free
 * area.
 */
#include "WindowSetup.h"

#include <QApplication>
#include <QScreen>

#include "Version.h"
#include "form/Unit1.h"
#include "history/FormHistory.h"
#include "preview/PreviewInstall.h"
#include "sheet/SheetWindow.h"
#include "widgets/Dialogs.h"
#include "widgets/Names.h"

namespace vellumo {

void setUpWindow(TForm1& form, std::shared_ptr<PlayClock> clock) {
    installSheet(form);
    installHistory(form);
    installPreview(form, std::move(clock));
    ShowCommitNotices();
}

void prepareMainWindow(TForm1& form) {
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    QApplication::setApplicationVersion(qtext(kVersion));
    // So that the desktop shows the window as its entry, by name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELLUMO_APP_ID));
    setUpWindow(form);
    const QRect desktop = form.screen()->availableGeometry();
    // Moves the top-left corner so the form's centre sits on the free area's centre. For example,
    // a 549x414 form on an area centred at (960,520) goes to (960-274, 520-207) = (686,313).
    form.move(desktop.center() - QPoint(form.width() / 2, form.height() / 2));
}

} // namespace vellumo
