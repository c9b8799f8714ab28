#pragma once
// Writing a numbered sequence of frames: the one way a run's files reach the
// disk, for every face (the command line's frames and sheet, the window's
// Work, the preview's and the sheet window's Write frames and Save GIF).
//
//     SequenceWriter writer(output, count, inputs, after, notice); // clashes throw
//     ... read the inputs ...
//     writeRun(writer, begin, end, settings, preview, exportLines); // or writeSheet
//
// Every target is checked against the inputs and each other before anything
// is read, the copy a cut-short rewrite left beside a target is told, the
// frames are staged while the next ones are drawn, the GIF is made from the
// same frames, and everything is replaced in one commit, or nothing is.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frames/Animation.h"
#include "frames/FrameFiles.h"
#include "frames/FrameLook.h"
#include "frames/FrameRun.h"
#include "frames/FrameSize.h"
#include "frames/Preview.h"
#include "frames/Sheet.h"
#include "outline/FileIo.h"
#include "outline/Progress.h"
#include "raster/Gif.h"

namespace vellumo {

class LineList;
class RasterCanvas;

// What a sequence writes.
struct SequenceOutput {
    std::filesystem::path folder; // the frames' folder; empty: the working directory
    bool frames = true;           // false: the GIF alone
    FrameLook look;               // of the frames and the GIF
    std::filesystem::path gif;    // empty: no GIF
    PlayMode gifMode = PlayMode::Loop;
    GifRate gifRate{12};
    // The size the frames are drawn at, when known: their files' memory is
    // made ready on the staging thread while the first is drawn.
    std::int32_t width = kFrameWidth;
    std::int32_t height = kFrameHeight;
};

// Receives each sentence the writer has to tell the user.
using Notice = std::function<void(const std::string&)>;

class SequenceWriter {
public:
    // A sequence of `count` frames made from `inputs`; `after` are the files
    // its run stages itself after the frames (a run's exported step). Throws
    // FileError for a target that is an input or another target, before
    // anything is read or written. open() tells `notice` of every old copy
    // left beside a target.
    SequenceWriter(const SequenceOutput& output, std::size_t count,
                   const std::vector<std::filesystem::path>& inputs,
                   const std::vector<std::filesystem::path>& after = {},
                   const Notice& notice = {});
    ~SequenceWriter();
    SequenceWriter(const SequenceWriter&) = delete;
    SequenceWriter& operator=(const SequenceWriter&) = delete;

    const SequenceOutput& output() const { return output_; }
    std::size_t count() const { return count_; }
    // Frames, then `after`, then the GIF: every file the commit replaces.
    const std::vector<std::filesystem::path>& targets() const { return targets_; }
    // The file of frame `index`: "000.bmp" ..., as wide as the count needs.
    std::filesystem::path frameFile(std::size_t index) const;

    // Tells of the old copies beside the targets and makes the folders the
    // files go into: a frames folder that does not
    // exist yet is built whole by the commit and appears only when it
    // commits. Called after the inputs are read; writeRun, writeSheet and
    // writeDrawn call it, and a second call does nothing, so a window opens
    // the writer on its own thread (its notices in boxes) before the
    // frames are made on another.
    void open();
    // From now on the frames made are counted (ProgressMeter) and `sink`
    // told of them on the thread that makes them, and once more when the
    // writer has finished, is let go or is given another sink (an empty one:
    // none).
    void setProgress(ProgressSink sink);
    // Frame `index` of the sequence, in order: its file staged (FrameFiles
    // says on which thread), and its GIF frame made.
    void frame(std::size_t index, const RasterCanvas& canvas);
    // The frame files, staged on a thread of their own that starts with the
    // writer, for a run that hands them its frames; null for a GIF alone.
    FrameFiles* frameFiles() { return files_ ? &*files_ : nullptr; }
    // Frame `index`'s GIF frame alone, for a run that stages its own frame
    // files. Every frame of every sequence passes here, so
    // here they are counted.
    void gifFrame(std::size_t index, const RasterCanvas& canvas);
    // The commit, for what a run stages itself (frames, an export).
    Commit& commit() { return commit_; }
    // Waits for the frames handed over; stages the GIF; replaces every
    // target in one burst. The first failure in frame order is thrown, and
    // nothing is replaced.
    void finish();

private:
    SequenceOutput output_;
    std::size_t count_;
    std::vector<std::filesystem::path> targets_;
    Notice notice_;
    bool opened_ = false;
    // Told last, once everything below is let go.
    std::optional<ProgressMeter> progress_;
    // Held once for every file of the sequence rather than once a file.
    FileSizeSignalHeld held_;
    Commit commit_;
    std::optional<RunGif> gif_;
    // Last: made with the writer, its thread readies the files' memory
    // while the inputs are read; it stops before what it stages into goes.
    std::optional<FrameFiles> files_;
};

// The frames of a run of the settings: its folder and look.
SequenceOutput runOutput(const FrameRunSettings& settings);

// The targets a run of the settings stages after its frames: the exported
// step, when one is asked for.
std::vector<std::filesystem::path> runAfter(const FrameRunSettings& settings);

// A run of two outlines (or of the tables, turned into deltas as runFrames
// does) written through the writer: the frames in the writer's folder and
// look, the export, the GIF, one commit. The preview and the export lines
// end as runFrames leaves them. Returns the strokes that could not move by
// the settings' motion.
std::vector<StrokeFallback> writeRun(SequenceWriter& writer, PointTables& tables,
                                     FrameRunSettings settings, RasterCanvas& preview,
                                     LineList& exportLines);
std::vector<StrokeFallback> writeRun(SequenceWriter& writer, const Outline& begin,
                                     const Outline& end, FrameRunSettings settings,
                                     RasterCanvas& preview, LineList& exportLines);

// A sheet's whole sequence written through the writer, made as runSheet
// makes it. Returns the number of frames.
std::size_t writeSheet(SequenceWriter& writer, const Sheet& sheet,
                       const std::filesystem::path& sheetFile, SheetRunSettings settings);

// Frames already drawn (step(i) for i = 0 .. count - 1) written through the
// writer.
void writeDrawn(SequenceWriter& writer,
                const std::function<const RasterCanvas&(std::size_t index)>& step);

} // namespace vellumo
