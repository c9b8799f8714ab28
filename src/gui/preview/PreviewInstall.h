#pragma once
// Puts the preview window on the form: the ways to it on page "main" (F5,
// the "Preview" button, the "Preview…" menu of the preview image), and what
// it shows taken from that page, followed as it changes. The form and the
// preview window know nothing of each other; this is where they meet.
#include <memory>

class TForm1;

namespace vellumo {

class PlayClock;
class PreviewWindow;

// The clock is the one the window plays by (the system's when none).
void installPreview(TForm1& form, std::shared_ptr<PlayClock> clock = nullptr);

// The form's preview window: made at the first call, shown and loaded.
PreviewWindow* openPreview(TForm1& form, std::shared_ptr<PlayClock> clock = nullptr);

} // namespace vellumo
