#pragma once
// The window as the program shows it: the form with what is built on it
// (the sheet window, the histories of its pages, the preview), each put on
// from outside, in the order that lays out page "main" and the preview
// image's menu as they are.
#include <memory>

class TForm1;

namespace vellumo {

class PlayClock;

// The clock is the one the preview plays by (the system's when none).
void setUpWindow(TForm1& form, std::shared_ptr<PlayClock> clock = nullptr);

// What the program does before it shows its window: the application named
// (for the desktop: its name, version and entry), the form set up and
// centred on its screen.
void prepareMainWindow(TForm1& form);

} // namespace vellumo
