#pragma once
// The frame run: deltas, interpolation of every step, drawing, the frame
// bitmaps and the exported step outline.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "frames/FrameSize.h"
#include "frames/Timing.h"
#include "outline/FileIo.h"
#include "outline/Outline.h"
#include "outline/PointTables.h"

namespace vellumo {

class LineList;
class RasterCanvas;

struct FrameRunSettings {
    std::int32_t frames = 10;     // N, 10..99
    std::int32_t exportStep = 0;  // k; only k > 0 exports
    std::int32_t width = kFrameWidth;   // W
    std::int32_t height = kFrameHeight; // H
    std::string exportPrefix;     // the two file names cut at the first "."
    std::filesystem::path folder; // where files go; empty: the working directory
    Timing timing = Timing::Linear;
};

// The highest index with BeginX = -3, or 99 when there is none.
int lastIndex(const Table& BeginX);

// "000.bmp", "001.bmp", ...
std::string frameName(std::int32_t step);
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
               Timing timing, std::int32_t& x, std::int32_t& y);

// Step i of N into the canvas: whitened to W x H, then the strokes of
// entries 0..last drawn with the canvas's pen. When gather is given, every
// entry up to the end marker is appended to it as a line, as the export
// writes them.
void drawStep(const PointTables& deltas, int last, std::int32_t i, const FrameRunSettings& settings,
              RasterCanvas& canvas, LineList* gather = nullptr);

// The same at any share t of the way (0 <= t <= 1) under the settings'
// timing, for an in-between that falls on no step of a run.
void drawAt(const PointTables& deltas, int last, double t, const FrameRunSettings& settings,
            RasterCanvas& canvas, LineList* gather = nullptr);

// How the run saves what it makes (frames, the export, an animation). All of
// it is made again, byte for byte, by running the same two outline files
// once more, and those were flushed when saved. So it is replaced whole for
// every reader, but the run does not wait for the disk: a flush per file
// made a run of 100 frames more than ten times slower.
inline constexpr SaveOptions kRunOutput{SaveMode::Replace, false};

// Receives each drawn step in turn; the frame run's own sink writes
// ZeroPad(i, 3) + ".bmp" into the settings' folder.
using FrameSink = std::function<void(std::int32_t step, const RasterCanvas& canvas)>;
FrameSink bmpFileSink(const std::filesystem::path& folder);

// The tables a run of two outline values works on: entry j of each outline
// at index j, every other entry 0 (as in tables fresh at start), the end
// tables turned into deltas. Returns the last entry the run covers: the
// highest index of an end marker in begin, as lastIndex gives it; without
// one, begin's own last entry (-1 for an empty begin: nothing is drawn).
// Outlines of more than 200 entries are refused with Error.
int outlineDeltas(const Outline& begin, const Outline& end, PointTables& deltas);

// Empties exportLines, turns EndX/EndY into deltas, then for every step
// 0..N draws the step into the preview and hands it to the sink (by default
// the BMP files); gathers step k in exportLines and, after the last step,
// saves it and empties it. The preview's pen width is the line width. A file
// that cannot be written ends the run there with FileError.
void runFrames(PointTables& tables, const FrameRunSettings& settings, RasterCanvas& preview,
               LineList& exportLines, const FrameSink& sink = {});

// The frame run over two outline values, without the process-wide tables:
// what runFrames above writes for tables fresh at start filled with the two
// outlines. A begin outline without an end marker is drawn and exported up
// to its own last entry, where the tables would add their entries up to 99.
void runFrames(const Outline& begin, const Outline& end, const FrameRunSettings& settings,
               RasterCanvas& preview, LineList& exportLines, const FrameSink& sink = {});

} // namespace vellumo
