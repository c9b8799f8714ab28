#pragma once
// The frame run: deltas, interpolation of every step, drawing, the frame
// bitmaps and the exported step outline.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frames/FrameLook.h"
#include "frames/FrameSize.h"
#include "frames/Motion.h"
#include "frames/Timing.h"
#include "outline/FileIo.h"
#include "outline/Outline.h"
#include "outline/PointTables.h"

namespace vellumo {

class FrameFiles;
class LineList;
class RasterCanvas;

struct FrameRunSettings {
    std::int32_t frames = 10;           // N, 10..99
    std::int32_t exportStep = 0;        // k; only k > 0 exports
    std::int32_t width = kFrameWidth;   // W
    std::int32_t height = kFrameHeight; // H
    std::string exportPrefix;           // the two file names cut at the first "."
    std::filesystem::path folder;       // where files go; empty: the working directory
    Timing timing = Timing::Linear;
    Motion motion = Motion::Linear;
    std::int32_t turns = 0; // whole turns added to a turning motion
    FrameLook look;         // how the frames are written
};

// The highest index with BeginX = -3, or 99 when there is none.
int lastIndex(const Table& BeginX);

// "000.bmp", "001.bmp", ... (or ".png", ".svg")
std::string frameName(std::int32_t step, FrameFormat format = FrameFormat::Bmp);
// prefix + ZeroPad(k, 3) + ".dat"
std::string exportName(const std::string& prefix, std::int32_t step);
// The two names each cut at their first ".", joined by "-": "cat.dat" and
// "dog.dat" give "cat-dog".
std::string exportPrefix(const std::string& beginName, const std::string& endName);
// The frame height that follows a width: W x 3 / 4, the product in 32 bits,
// the division in floating point, rounded half to even (160 gives 120).
std::int32_t heightForWidth(std::int32_t W);
// The settings of frames W pixels wide: W x heightForWidth(W), everything
// else as a run starts.
FrameRunSettings frameSettingsForWidth(std::int32_t W);

// Whitens the W x H canvas (pen and brush white) and leaves the pen black.
void clearPreview(RasterCanvas& preview, std::int32_t W, std::int32_t H);

// Turns EndX/EndY into deltas for the points among entries 0..lastIndex;
// markers keep their end values, which nothing reads. Returns lastIndex.
int toDeltas(PointTables& tables);

// Where entry j stands at step i of N, once the end tables are deltas.
// Markers stay markers.
void stepEntry(const PointTables& deltas, std::size_t j, std::int32_t i, std::int32_t N,
               const Timing& timing, std::int32_t& x, std::int32_t& y);

// The share of the way the settings' timing gives step i of N (0 for N = 0).
double stepShare(std::int32_t i, const FrameRunSettings& settings);

// Where the entries 0..last stand at step i of N: the share the timing
// gives for i/N, then the motion's place for it (the plan, made once for the
// run). Entries past last are left as they are.
void placeStep(const PointTables& deltas, int last, std::int32_t i,
               const FrameRunSettings& settings, const MotionPlan& plan, Table& x, Table& y);
// The same, but the entries marked in `leave` are left as they are, for
// one who places them otherwise.
void placeStep(const PointTables& deltas, int last, std::int32_t i,
               const FrameRunSettings& settings, const MotionPlan& plan, Table& x, Table& y,
               const std::array<bool, kTableSize>& leave);
// The same at any share t of the way (0 <= t <= 1).
void placeAt(const PointTables& deltas, int last, double t, const FrameRunSettings& settings,
             const MotionPlan& plan, Table& x, Table& y);

// Step i of N into the canvas: whitened to W x H, then the strokes of
// entries 0..last drawn with the canvas's pen (points off the frame
// clipped). When gather is given, every entry up to the end marker is
// appended to it as a line, as the export writes them; with a turning motion
// or a timing that is not linear, a point of both keys that the step puts at
// x < 0, which an outline would read back as a marker, ends it with Error
// naming the step, the line and the x (linear at linear timing gathers as it
// always has, whatever the keys hold). The points move by the settings' motion; a run
// passes its plan so that it is worked out once, else it is worked out here.
void drawStep(const PointTables& deltas, int last, std::int32_t i, const FrameRunSettings& settings,
              RasterCanvas& canvas, LineList* gather = nullptr, const MotionPlan* plan = nullptr);

// The entries 0..last drawn as drawStep draws them, each where x and y
// place it; nothing gathered.
void drawPlaced(const PointTables& deltas, int last, const Table& x, const Table& y,
                const FrameRunSettings& settings, RasterCanvas& canvas);

// The same at any share t of the way (0 <= t <= 1) under the settings'
// timing, for an in-between that falls on no step of a run.
void drawAt(const PointTables& deltas, int last, double t, const FrameRunSettings& settings,
            RasterCanvas& canvas, LineList* gather = nullptr, const MotionPlan* plan = nullptr);
// The same at an exact share of the way (a decimal read as the fraction it
// writes), each position computed exactly (sharePosition) at linear motion;
// a turning motion, which works in floating point, takes the nearest double.
void drawAt(const PointTables& deltas, int last, Share share, const FrameRunSettings& settings,
            RasterCanvas& canvas, LineList* gather = nullptr, const MotionPlan* plan = nullptr);

// How the run saves the pictures it makes (frames, an animation). All of
// them are made again, byte for byte, by running the same two outline files
// once more, and those were flushed when saved. So they are replaced whole
// for every reader, but the run does not wait for the disk: a flush per file
// made a run of 100 frames more than ten times slower. The exported step is
// an outline that a further run starts from, so it is flushed like every
// outline saved.
inline constexpr SaveOptions kRunOutput{SaveMode::Replace, false};

// Receives each drawn step in turn.
using FrameSink = std::function<void(std::int32_t step, const RasterCanvas& canvas)>;
// The files a run writes, in the order written: every frame in the
// settings' folder in the settings' format, then the export when k > 0. A command hands them to its
// Commit before anything is drawn, so that no target is an input or another
// target.
std::vector<std::filesystem::path> runTargets(const FrameRunSettings& settings);

// The tables a run of two outline values works on: entry j of each outline
// at index j, every other entry 0 (as in tables fresh at start), the end
// tables turned into deltas. Returns the last entry the run covers: the
// highest index of an end marker in begin, as lastIndex gives it; without
// one, begin's own last entry (-1 for an empty begin: nothing is drawn).
// Outlines of more than 200 entries are refused with Error.
int outlineDeltas(const Outline& begin, const Outline& end, PointTables& deltas);

// Empties exportLines, turns EndX/EndY into deltas, then for every step
// 0..N draws the step into the preview and stages it in the commit as its
// frame file in the settings' look, ZeroPad(i, 3) + ".bmp" (or ".png",
// ".svg"), and hands it to `also` when given; gathers step k in exportLines
// and, after the last step, stages it after the frames and empties it. The
// caller adds what else the command writes and commits.
// With a second processor the files are staged on a thread of their own
// while the next steps are drawn; the commit is the caller's again when
// runFrames returns, staged in step order either way.
// The preview's pen width is the line width. A file that cannot be staged
// ends the run there with FileError, nothing replaced, the preview and
// exportLines as that step left them (`also` may have been handed steps
// past it). A checked export whose step would not read back as itself (a
// point at x < 0, see drawStep) ends the run with Error before anything is
// drawn or staged. A stop asked for (Stop.h) ends the run before its next
// step with Stopped. Returns the strokes that could not move by the
// settings' motion.
std::vector<StrokeFallback> runFrames(PointTables& tables, const FrameRunSettings& settings,
                                      RasterCanvas& preview, LineList& exportLines,
                                      Commit& commit, const FrameSink& also = {});

// The same, with the frame files handed to `files` (a sequence's, whose
// thread starts before the run), staged in its commit.
std::vector<StrokeFallback> runFrames(PointTables& tables, const FrameRunSettings& settings,
                                      RasterCanvas& preview, LineList& exportLines,
                                      FrameFiles& files, const FrameSink& also = {});

// The same as one command of its own: the frames and the export are
// replaced together, or nothing is. With a sink, the sink receives the
// frames instead of the files.
std::vector<StrokeFallback> runFrames(PointTables& tables, const FrameRunSettings& settings,
                                      RasterCanvas& preview, LineList& exportLines,
                                      const FrameSink& sink = {});

// The frame run over two outline values, without the process-wide tables:
// what runFrames above writes for tables fresh at start filled with the two
// outlines. A begin outline without an end marker is drawn and exported up
// to its own last entry, where the tables would add their entries up to 99.
std::vector<StrokeFallback> runFrames(const Outline& begin, const Outline& end,
                                      const FrameRunSettings& settings, RasterCanvas& preview,
                                      LineList& exportLines, const FrameSink& sink = {});
// The same, staged in the caller's commit as the tables' run above stages.
std::vector<StrokeFallback> runFrames(const Outline& begin, const Outline& end,
                                      const FrameRunSettings& settings, RasterCanvas& preview,
                                      LineList& exportLines, Commit& commit,
                                      const FrameSink& also = {});
std::vector<StrokeFallback> runFrames(const Outline& begin, const Outline& end,
                                      const FrameRunSettings& settings, RasterCanvas& preview,
                                      LineList& exportLines, FrameFiles& files,
                                      const FrameSink& also = {});

} // namespace vellumo
