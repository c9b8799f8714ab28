#pragma once
// What "Work" shares with the preview window: the frame settings of page
// "main" and the loading of the two named files with "Work"'s messages.
#include <QString>
#include <optional>

#include "frames/FrameRun.h"

class TForm1;

namespace vellumo {

class LineList;

// The settings of a frame run as page "main" holds them, the export name
// prefix taken from Panel11's caption.
FrameRunSettings frameRunSettings(TForm1& form, Timing timing = Timing::Linear,
                                  Motion motion = Motion::Linear);

// Loads the file `begin` into BeginX/BeginY and `end` into EndX/EndY of
// `tables`, each read whole through `scratch`, as "Work" loads them. Gives
// "Work"'s message for a missing file (the begin tables already loaded when
// only the end file is missing); a conversion or file error is thrown.
std::optional<QString> loadNamedPair(const QString& begin, const QString& end, PointTables& tables,
                                     LineList& scratch);

// Loads the file named in Edit1 into BeginX/BeginY and the one named in
// Edit2 into EndX/EndY of `tables`, each read whole through `scratch`. A
// missing file shows "Work"'s message and gives false, the begin tables
// already loaded when only the end file is missing; a conversion or file
// error is thrown as the loading throws it.
bool loadBeginAndEnd(TForm1& form, PointTables& tables, LineList& scratch);

// The frame run of the loaded point tables into the preview, Image1, with
// the given timing and motion: the bitmaps and, for an export step, the step
// outline. Returns the strokes that could not move by the motion.
std::vector<StrokeFallback> runFrameRun(TForm1& form, Timing timing,
                                        Motion motion = Motion::Linear);

} // namespace vellumo
