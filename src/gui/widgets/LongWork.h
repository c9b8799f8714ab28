#pragma once
// Long work of a command (a frame run, a sequence written) off the window's
// thread, waited for as a message box is waited for: the command goes on
// where it was once the work has ended, so what it does before and after
// happens in the same order as ever, while the windows paint, their timers
// run and a progress box offers Cancel.
#include <QString>
#include <functional>

#include "outline/Progress.h"

class QWidget;

namespace vellumo {

class SequenceWriter;

// Runs `work` on a thread of its own and waits for it. The windows take no
// input meanwhile (InputHold); a wait cursor shows at once, the progress box
// (Dialogs) once the work has run for the dialogs' progressDelay(), told
// what `work` tells its sink (from its own thread). Cancel, or a close of
// `owner`'s window, of a window that one stands on or of the window that
// was active, asks the work to stop (Stop.h). Returns once the work has
// ended, throwing what it threw: Stopped when it stopped as asked, which ends
// the command without a box (Guard).
void runLongWork(QWidget* owner, const QString& title,
                 const std::function<void(const ProgressSink& progress)>& work);

// A sequence written that way: the writer opened first, on the window's
// thread, so that what it tells shows in boxes before the frames are made;
// then `write` (writeRun, writeSheet or writeDrawn on that writer) runs on
// the work's thread, the writer telling the progress box.
void writeOffThread(QWidget* owner, const QString& title, SequenceWriter& writer,
                    const std::function<void()>& write);

} // namespace vellumo
