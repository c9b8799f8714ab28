#include "WindowSetup.h"

#include "history/FormHistory.h"
#include "preview/PreviewInstall.h"
#include "sheet/SheetWindow.h"

namespace vellumo {

void setUpWindow(TForm1& form, std::shared_ptr<PlayClock> clock) {
    installSheet(form);
    installHistory(form);
    installPreview(form, std::move(clock));
}

} // namespace vellumo
