#include "frames/FrameRun.h"

#include <optional>

#include "frames/FrameFormat.h"
#include "frames/StepQueue.h"
#include "outline/Entry.h"
#include "outline/Errors.h"
#include "outline/Int32.h"
#include "outline/LineList.h"
#include "outline/Strings.h"
#include "raster/RasterCanvas.h"

namespace vellumo {

int lastIndex(const Table& BeginX) {
    int a = 99;
    for (int i = 0; i < kTableSize; ++i) {
        if (BeginX[static_cast<std::size_t>(i)] == kEndX) a = i;
    }
    return a;
}

std::string exportName(const std::string& prefix, std::int32_t step) {
    return prefix + ZeroPad(step, 3) + ".dat";
}

std::string exportPrefix(const std::string& beginName, const std::string& endName) {
    return SplitPart(beginName, ".", "-") + "-" + SplitPart(endName, ".", "-");
}

std::int32_t heightForWidth(std::int32_t W) {
    return roundHalfEven(static_cast<double>(wrapMul(W, 3)) / 4);
}

FrameRunSettings frameSettingsForWidth(std::int32_t W) {
    FrameRunSettings settings;
    settings.width = W;
    settings.height = heightForWidth(W);
    return settings;
}

void clearPreview(RasterCanvas& preview, std::int32_t W, std::int32_t H) {
    preview.setPenColor(kWhite);
    preview.setBrushColor(kWhite);
    preview.Rectangle(0, 0, W, H);
    preview.setPenColor(kBlack);
}

namespace {

// The deltas of the points among entries 0..last.
void deltasUpTo(PointTables& tables, int last) {
    auto& [BeginX, BeginY, EndX, EndY] = tables;
    for (int i = 0; i <= last; ++i) {
        const auto j = static_cast<std::size_t>(i);
        if (BeginX[j] >= 0) {
            EndX[j] = wrapSub(EndX[j], BeginX[j]);
            EndY[j] = wrapSub(EndY[j], BeginY[j]);
        }
    }
}

void storeEntries(const Outline& outline, Table& X, Table& Y) {
    if (outline.size() > static_cast<std::size_t>(kTableSize))
        throw Error("An outline has " + std::to_string(outline.size()) +
                    " entries; it can have at most " + std::to_string(kTableSize) + ".");
    for (std::size_t j = 0; j < outline.size(); ++j) {
        X[j] = outline[j].x;
        Y[j] = outline[j].y;
    }
}

} // namespace

int toDeltas(PointTables& tables) {
    const int a = lastIndex(tables.BeginX);
    deltasUpTo(tables, a);
    return a;
}

int outlineDeltas(const Outline& begin, const Outline& end, PointTables& deltas) {
    deltas = PointTables{};
    storeEntries(begin, deltas.BeginX, deltas.BeginY);
    storeEntries(end, deltas.EndX, deltas.EndY);
    const bool ended = endOf(begin) < begin.size();
    const int last = ended ? lastIndex(deltas.BeginX) : static_cast<int>(begin.size()) - 1;
    deltasUpTo(deltas, last);
    return last;
}

void stepEntry(const PointTables& deltas, std::size_t j, std::int32_t i, std::int32_t N,
               const Timing& timing, std::int32_t& x, std::int32_t& y) {
    x = deltas.BeginX[j];
    y = deltas.BeginY[j];
    if (x >= 0) {
        x = stepPosition(deltas.BeginX[j], deltas.EndX[j], i, N, timing);
        y = stepPosition(deltas.BeginY[j], deltas.EndY[j], i, N, timing);
    }
}

namespace {

// Whitens the canvas, then draws the entries 0..last where place(j, x, y)
// puts them, gathering each entry up to the end marker when asked.
template <typename Place>
void drawEntries(const PointTables& deltas, int last, const FrameRunSettings& settings,
                 RasterCanvas& canvas, LineList* gather, Place place) {
    const Table& BeginX = deltas.BeginX;
    clearPreview(canvas, settings.width, settings.height);
    for (int i = 0; i <= last; ++i) {
        const auto j = static_cast<std::size_t>(i);
        std::int32_t x, y;
        place(j, x, y);
        if (gather) gather->append(entryLine(x, y));
        if (BeginX[j] == kEndX) break;
        // The first entry only places the pen; a point after a pen-up
        // marker starts a new stroke; other negative entries draw nothing
        // and leave the pen where it is.
        if (j == 0) {
            canvas.MoveTo(x, y);
        } else if (BeginX[j] >= 0) {
            if (BeginX[j - 1] == kPenUpX) canvas.MoveTo(x, y);
            canvas.LineTo(x, y);
        }
    }
}

} // namespace

namespace {

// Every entry at its linear place (at the share `at` gives), then the
// plan's strokes where the motion puts them at share f.
template <typename Linear>
void placeEntries(int last, double f, const MotionPlan& plan, Table& x, Table& y, Linear linear) {
    for (std::size_t j = 0; j <= static_cast<std::size_t>(last); ++j)
        linear(j, x[j], y[j]);
    plan.place(f, x, y);
}

// The plan to draw with: the one given, else one worked out for the
// settings' motion when that is not linear.
const MotionPlan* planFor(const PointTables& deltas, int last, const FrameRunSettings& settings,
                          const MotionPlan* given, std::optional<MotionPlan>& own) {
    if (given) return given->linear() ? nullptr : given;
    if (settings.motion == Motion::Linear) return nullptr;
    own.emplace(deltas, last, settings.motion, settings.turns);
    return own->linear() ? nullptr : &*own;
}

} // namespace

double stepShare(std::int32_t i, const FrameRunSettings& settings) {
    const std::int32_t N = settings.frames;
    return N == 0 ? 0.0
                  : timingCurve(settings.timing, static_cast<double>(i) / static_cast<double>(N));
}

void placeStep(const PointTables& deltas, int last, std::int32_t i,
               const FrameRunSettings& settings, const MotionPlan& plan, Table& x, Table& y) {
    placeEntries(last, stepShare(i, settings), plan, x, y,
                 [&](std::size_t j, std::int32_t& px, std::int32_t& py) {
                     stepEntry(deltas, j, i, settings.frames, settings.timing, px, py);
                 });
}

void placeStep(const PointTables& deltas, int last, std::int32_t i,
               const FrameRunSettings& settings, const MotionPlan& plan, Table& x, Table& y,
               const std::array<bool, kTableSize>& leave) {
    placeEntries(last, stepShare(i, settings), plan, x, y,
                 [&](std::size_t j, std::int32_t& px, std::int32_t& py) {
                     if (!leave[j])
                         stepEntry(deltas, j, i, settings.frames, settings.timing, px, py);
                 });
}

void drawPlaced(const PointTables& deltas, int last, const Table& x, const Table& y,
                const FrameRunSettings& settings, RasterCanvas& canvas, LineList* gather) {
    drawEntries(deltas, last, settings, canvas, gather,
                [&](std::size_t j, std::int32_t& px, std::int32_t& py) {
                    px = x[j];
                    py = y[j];
                });
}

void placeAt(const PointTables& deltas, int last, double t, const FrameRunSettings& settings,
             const MotionPlan& plan, Table& x, Table& y) {
    placeEntries(last, timingCurve(settings.timing, t), plan, x, y,
                 [&](std::size_t j, std::int32_t& px, std::int32_t& py) {
                     px = deltas.BeginX[j];
                     py = deltas.BeginY[j];
                     if (px >= 0) {
                         px = positionAt(deltas.BeginX[j], deltas.EndX[j], t, settings.timing);
                         py = positionAt(deltas.BeginY[j], deltas.EndY[j], t, settings.timing);
                     }
                 });
}

void drawStep(const PointTables& deltas, int last, std::int32_t i, const FrameRunSettings& settings,
              RasterCanvas& canvas, LineList* gather, const MotionPlan* plan) {
    std::optional<MotionPlan> own;
    if (const MotionPlan* moving = planFor(deltas, last, settings, plan, own)) {
        Table x, y;
        placeStep(deltas, last, i, settings, *moving, x, y);
        drawPlaced(deltas, last, x, y, settings, canvas, gather);
        return;
    }
    drawEntries(deltas, last, settings, canvas, gather,
                [&](std::size_t j, std::int32_t& x, std::int32_t& y) {
                    stepEntry(deltas, j, i, settings.frames, settings.timing, x, y);
                });
}

void drawAt(const PointTables& deltas, int last, double t, const FrameRunSettings& settings,
            RasterCanvas& canvas, LineList* gather, const MotionPlan* plan) {
    std::optional<MotionPlan> own;
    const MotionPlan linear;
    const MotionPlan* moving = planFor(deltas, last, settings, plan, own);
    Table x, y;
    placeAt(deltas, last, t, settings, moving ? *moving : linear, x, y);
    drawPlaced(deltas, last, x, y, settings, canvas, gather);
}

void drawAt(const PointTables& deltas, int last, Share share, const FrameRunSettings& settings,
            RasterCanvas& canvas, LineList* gather, const MotionPlan* plan) {
    std::optional<MotionPlan> own;
    if (const MotionPlan* moving = planFor(deltas, last, settings, plan, own)) {
        drawAt(deltas, last, static_cast<double>(share.num) / static_cast<double>(share.den),
               settings, canvas, gather, moving);
        return;
    }
    drawEntries(deltas, last, settings, canvas, gather,
                [&](std::size_t j, std::int32_t& x, std::int32_t& y) {
                    x = deltas.BeginX[j];
                    y = deltas.BeginY[j];
                    if (x >= 0) {
                        x = sharePosition(deltas.BeginX[j], deltas.EndX[j], share, settings.timing);
                        y = sharePosition(deltas.BeginY[j], deltas.EndY[j], share, settings.timing);
                    }
                });
}

std::vector<std::filesystem::path> runTargets(const FrameRunSettings& settings) {
    std::vector<std::filesystem::path> targets;
    for (std::int32_t i = 0; i <= settings.frames; ++i)
        targets.push_back(settings.folder / frameName(i, settings.look.format));
    if (settings.exportStep > 0)
        targets.push_back(settings.folder / exportName(settings.exportPrefix, settings.exportStep));
    return targets;
}

namespace {

// Every step 0..N of the deltas drawn into the preview and handed to write,
// step k gathered in exportLines. Returns the strokes that could not move by
// the settings' motion.
std::vector<StrokeFallback> runSteps(const PointTables& deltas, int a,
                                     const FrameRunSettings& settings, RasterCanvas& preview,
                                     LineList& exportLines, const FrameSink& write) {
    const std::int32_t N = settings.frames;
    const std::int32_t k = settings.exportStep;
    const MotionPlan plan(deltas, a, settings.motion, settings.turns);
    // Smooth and vector frames are drawn again from each step's strokes.
    preview.setRecording(needsStrokes(settings.look));
    for (std::int32_t i = 0; i <= N; ++i) {
        drawStep(deltas, a, i, settings, preview, k > 0 && i == k ? &exportLines : nullptr, &plan);
        write(i, preview);
    }
    return plan.fallbacks();
}

// After the last step, the gathered step k staged after the frames (or
// saved without a commit), then emptied.
void writeExport(const FrameRunSettings& settings, LineList& exportLines, Commit* commit) {
    const std::int32_t k = settings.exportStep;
    if (k <= 0) return;
    const auto name = settings.folder / exportName(settings.exportPrefix, k);
    if (commit) {
        commit->stage(name, exportLines.text(), kRunOutput);
    } else {
        exportLines.saveToFile(name, kRunOutput);
    }
    exportLines.clear();
}

// A frame file on its way to the commit.
struct FrameFile {
    std::int32_t step = 0;
    std::filesystem::path name;
    std::string bytes;
};

// The run's frame files: each step encoded where it is drawn, into a buffer
// that comes back once written, and staged in the commit on a thread of its
// own, so the next steps are drawn while the system calls for this one are
// made. Until finish() returns, only that thread touches the commit, in
// step order; it holds the file-size signal for all of them.
class FrameFiles {
public:
    FrameFiles(Commit& commit, const FrameRunSettings& settings)
        : folder_(settings.folder), look_(settings.look), files_([&commit, this](FrameFile& f) {
              try {
                  commit.stage(f.name, f.bytes, kRunOutput);
              } catch (...) {
                  failedStep_ = f.step;
                  throw;
              }
          }) {}

    void operator()(std::int32_t step, const RasterCanvas& canvas) {
        FrameFile f = files_.spare();
        f.step = step;
        f.name = folder_ / frameName(step, look_.format);
        encodeFrameFile(canvas, look_, f.name, f.bytes);
        const std::size_t bytes = f.bytes.size();
        if (!files_.push(std::move(f), bytes)) files_.finish();
    }

    // Waits until every frame handed over is staged; throws the first
    // failure, again at each call.
    void finish() { files_.finish(); }
    // The step whose staging failed, once finish() threw; -1 for none.
    std::int32_t failedStep() const { return failedStep_; }

private:
    std::filesystem::path folder_;
    FrameLook look_;
    std::int32_t failedStep_ = -1;
    StepQueue<FrameFile, FileSizeSignalHeld> files_;
};

// The frames as files of the settings' look and the export staged in the
// commit, each step handed to `also` too.
std::vector<StrokeFallback> runStepsInto(const PointTables& deltas, int a,
                                         const FrameRunSettings& settings, RasterCanvas& preview,
                                         LineList& exportLines, Commit& commit,
                                         const FrameSink& also) {
    // Held once for every file of the run rather than once a file.
    const FileSizeSignalHeld held;
    std::vector<StrokeFallback> fallbacks;
    {
        FrameFiles files(commit, settings);
        try {
            fallbacks = runSteps(deltas, a, settings, preview, exportLines,
                                 [&](std::int32_t step, const RasterCanvas& canvas) {
                                     files(step, canvas);
                                     if (also) also(step, canvas);
                                 });
            files.finish();
        } catch (...) {
            // The run fails as it would one step at a time: a frame staged
            // before the step that failed here fails first, and the preview
            // and the export lines are left as that step left them.
            try {
                files.finish();
            } catch (...) {
                const std::int32_t j = files.failedStep();
                if (j >= 0) {
                    drawStep(deltas, a, j, settings, preview);
                    if (settings.exportStep > j) exportLines.clear();
                }
                throw;
            }
            throw;
        }
    }
    writeExport(settings, exportLines, &commit);
    return fallbacks;
}

// The steps to the sink, or, without one, as one command of their own.
std::vector<StrokeFallback> runStepsAlone(const PointTables& deltas, int a,
                                          const FrameRunSettings& settings, RasterCanvas& preview,
                                          LineList& exportLines, const FrameSink& sink) {
    if (sink) {
        const FileSizeSignalHeld held;
        std::vector<StrokeFallback> fallbacks =
            runSteps(deltas, a, settings, preview, exportLines, sink);
        writeExport(settings, exportLines, nullptr);
        return fallbacks;
    }
    Commit commit({}, runTargets(settings));
    std::vector<StrokeFallback> fallbacks =
        runStepsInto(deltas, a, settings, preview, exportLines, commit, {});
    commit.commit();
    return fallbacks;
}

} // namespace

std::vector<StrokeFallback> runFrames(PointTables& tables, const FrameRunSettings& settings,
                                      RasterCanvas& preview, LineList& exportLines,
                                      Commit& commit, const FrameSink& also) {
    exportLines.clear();
    const int a = toDeltas(tables);
    return runStepsInto(tables, a, settings, preview, exportLines, commit, also);
}

std::vector<StrokeFallback> runFrames(PointTables& tables, const FrameRunSettings& settings,
                                      RasterCanvas& preview, LineList& exportLines,
                                      const FrameSink& sink) {
    exportLines.clear();
    const int a = toDeltas(tables);
    return runStepsAlone(tables, a, settings, preview, exportLines, sink);
}

std::vector<StrokeFallback> runFrames(const Outline& begin, const Outline& end,
                                      const FrameRunSettings& settings, RasterCanvas& preview,
                                      LineList& exportLines, Commit& commit,
                                      const FrameSink& also) {
    PointTables deltas;
    const int a = outlineDeltas(begin, end, deltas);
    exportLines.clear();
    return runStepsInto(deltas, a, settings, preview, exportLines, commit, also);
}

std::vector<StrokeFallback> runFrames(const Outline& begin, const Outline& end,
                                      const FrameRunSettings& settings, RasterCanvas& preview,
                                      LineList& exportLines, const FrameSink& sink) {
    PointTables deltas;
    const int a = outlineDeltas(begin, end, deltas);
    exportLines.clear();
    return runStepsAlone(deltas, a, settings, preview, exportLines, sink);
}

} // namespace vellumo
