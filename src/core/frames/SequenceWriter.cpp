/*
 * Stages a numbered frame sequence, an optional GIF and a run's `after` files into one Commit, and
 * replaces them all together. The constructor fixes the target list (frames, then `after`, then
 * the GIF) and gives it to the commit with the inputs; when frames are written it also starts
 * FrameFiles, which names each file through frameFile. open must come before any frame: it tells
 * of old copies, makes folders and starts the GIF. Each frame then passes through frame or
 * gifFrame, which also counts progress, and finish waits for the staging, stages the GIF and
 * commits. writeRun, writeSheet and writeDrawn each keep that open, frames, finish order.
 */
#include "frames/SequenceWriter.h"

#include <utility>

#include "frames/FrameFormat.h"
#include "outline/Errors.h"
#include "outline/LineList.h"
#include "outline/Outline.h"
#include "raster/RasterCanvas.h"

namespace vellumo {

namespace fs = std::filesystem;

namespace {

// The name's width comes from `count`, so every frame of one sequence has the same width.
fs::path frameFileOf(const SequenceOutput& output, std::size_t index, std::size_t count) {
    return output.folder / sequenceFrameName(index, count, formatEnding(output.look.format));
}

// The order here (frames, then `after`, then the GIF) is the order targets() reports.
std::vector<fs::path> targetsOf(const SequenceOutput& output, std::size_t count,
                                const std::vector<fs::path>& after) {
    std::vector<fs::path> targets;
    if (output.frames)
        for (std::size_t i = 0; i < count; ++i)
            targets.push_back(frameFileOf(output, i, count));
    targets.insert(targets.end(), after.begin(), after.end());
    if (!output.gif.empty()) targets.push_back(output.gif);
    return targets;
}

} // namespace

// targets_ is declared before commit_, so it is already built when commit_ is given a reference to
// it.
SequenceWriter::SequenceWriter(const SequenceOutput& output, std::size_t count,
                               const std::vector<fs::path>& inputs,
                               const std::vector<fs::path>& after, const Notice& notice)
    : output_(output), count_(count), targets_(targetsOf(output, count, after)), notice_(notice),
      commit_(inputs, targets_) {
    // The lambda captures `this`; the writer cannot be copied, so the pointer stays valid for as
    // long as files_ lives.
    if (output_.frames)
        files_.emplace(commit_, output_.look, output_.width, output_.height,
                       [this](std::size_t i) { return frameFile(i); });
}

SequenceWriter::~SequenceWriter() = default;

fs::path SequenceWriter::frameFile(std::size_t index) const {
    return frameFileOf(output_, index, count_);
}

void SequenceWriter::open() {
    // A second call returns here, so a window may open the writer on one thread and draw on
    // another.
    if (opened_) return;
    if (notice_)
        for (const std::string& text : oldCopyNotices(targets_))
            notice_(text);
    const fs::path& dir = output_.folder;
    // A GIF in a folder of its own has it made first: made inside a new
    // frames folder, that one is then an existing folder.
    if (!output_.gif.empty() && (!output_.frames || !sameFolder(output_.gif.parent_path(), dir)))
        makeFolder(output_.gif.parent_path());
    // An empty folder means the working directory, which is never made; a folder the commit builds
    // whole is left to the commit.
    if (output_.frames && !dir.empty() && !commit_.newFolder(dir)) makeFolder(dir);
    // The GIF is told the last step index, `count - 1`, not the frame count.
    if (!output_.gif.empty())
        gif_.emplace(output_.gifMode, static_cast<std::int32_t>(count_) - 1, output_.gifRate,
                     output_.look);
    opened_ = true;
}

void SequenceWriter::frame(std::size_t index, const RasterCanvas& canvas) {
    if (files_) (*files_)(index, canvas);
    gifFrame(index, canvas);
}

void SequenceWriter::setProgress(ProgressSink sink) {
    // Resetting first lets the old meter go, which tells the old sink once more before any new one
    // is set.
    progress_.reset();
    if (sink) progress_.emplace(std::move(sink), count_, output_.frames);
}

void SequenceWriter::gifFrame(std::size_t index, const RasterCanvas& canvas) {
    if (gif_) gif_->addStep(static_cast<std::int32_t>(index), canvas);
    // `index + 1` is the number of frames done once frame `index` is made; for example, frame 0
    // reports 1.
    if (progress_) progress_->advance(index + 1);
}

void SequenceWriter::finish() {
    // The staged frames must be finished and ended before the commit, since the commit replaces
    // what they staged.
    if (files_) {
        files_->finish();
        files_->end();
    }
    // The GIF is staged only after every frame has been added, then everything commits at once,
    // and progress is ended last.
    if (gif_) commit_.stage(output_.gif, gif_->finish(), kRunOutput);
    commit_.commit();
    if (progress_) progress_->end();
}

// Only the folder, look and size are taken; frames stays on and no GIF is set.
SequenceOutput runOutput(const FrameRunSettings& settings) {
    SequenceOutput output;
    output.folder = settings.folder;
    output.look = settings.look;
    output.width = settings.width;
    output.height = settings.height;
    return output;
}

std::vector<fs::path> runAfter(const FrameRunSettings& settings) {
    // A step of zero or below asks for no export, so the run stages nothing after its frames.
    if (settings.exportStep <= 0) return {};
    return {settings.folder / exportName(settings.exportPrefix, settings.exportStep)};
}

namespace {

// The run stages its own frames (and redraws the preview at a frame that
// failed); the writer adds the GIF and commits.
template <typename Run>
std::vector<StrokeFallback> writeRunWith(SequenceWriter& writer, FrameRunSettings& settings,
                                         Run run) {
    // The run writes into the writer's folder and look, whatever the settings held, so its files
    // match the writer's targets.
    settings.folder = writer.output().folder;
    settings.look = writer.output().look;
    // A run of N steps draws N + 1 frames; for example, frames=24 needs a writer of 25.
    if (writer.count() != static_cast<std::size_t>(settings.frames) + 1)
        throw Error("a run of " + std::to_string(settings.frames) + " steps has " +
                    std::to_string(settings.frames + 1) + " frames, not " +
                    std::to_string(writer.count()));
    writer.open();
    std::vector<StrokeFallback> fallbacks =
        run([&](std::int32_t step, const RasterCanvas& canvas) {
            writer.gifFrame(static_cast<std::size_t>(step), canvas);
        });
    writer.finish();
    return fallbacks;
}

} // namespace

std::vector<StrokeFallback> writeRun(SequenceWriter& writer, PointTables& tables,
                                     FrameRunSettings settings, RasterCanvas& preview,
                                     LineList& exportLines) {
    return writeRunWith(writer, settings, [&](const FrameSink& gif) {
        // With frame files the run hands its frames to FrameFiles; without them it stages through
        // the commit itself.
        if (FrameFiles* files = writer.frameFiles())
            return runFrames(tables, settings, preview, exportLines, *files, gif);
        return runFrames(tables, settings, preview, exportLines, writer.commit(), gif);
    });
}

std::vector<StrokeFallback> writeRun(SequenceWriter& writer, const Outline& begin,
                                     const Outline& end, FrameRunSettings settings,
                                     RasterCanvas& preview, LineList& exportLines) {
    return writeRunWith(writer, settings, [&](const FrameSink& gif) {
        if (FrameFiles* files = writer.frameFiles())
            return runFrames(begin, end, settings, preview, exportLines, *files, gif);
        return runFrames(begin, end, settings, preview, exportLines, writer.commit(), gif);
    });
}

std::size_t writeSheet(SequenceWriter& writer, const Sheet& sheet, const fs::path& sheetFile,
                       SheetRunSettings settings) {
    // The canvas records strokes only when the writer's look needs them.
    settings.recordStrokes = needsStrokes(writer.output().look);
    writer.open();
    const std::size_t count =
        runSheet(sheet, sheetFile, settings,
                 [&](std::size_t index, std::size_t, const RasterCanvas& canvas) {
                     writer.frame(index, canvas);
                 });
    writer.finish();
    return count;
}

void writeDrawn(SequenceWriter& writer,
                const std::function<const RasterCanvas&(std::size_t index)>& step) {
    writer.open();
    // step is called once for each index, in order, and its canvas is written before the next
    // call.
    for (std::size_t i = 0; i < writer.count(); ++i)
        writer.frame(i, step(i));
    writer.finish();
}

} // namespace vellumo
