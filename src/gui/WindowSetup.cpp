#include "WindowSetup.h"

#include "history/FormHistory.h"
#include "preview/PreviewInstall.h"
#include "sheet/SheetWindow.h"
#include "widgets/Dialogs.h"

namespace vellumo {

void setUpWindow(TForm1& form, std::shared_ptr<PlayClock> clock) {
    installSheet(form);
    installHistory(form);
    installPreview(form, std::move(clock));
    ShowCommitNotices();
}

} // namespace vellumo
