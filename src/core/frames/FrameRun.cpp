#include "frames/FrameRun.h"

#include <charconv>
#include <optional>

#include "frames/FrameFormat.h"
#include "frames/FrameFiles.h"
#include "outline/Entry.h"
#include "outline/Errors.h"
#include "outline/Int32.h"
#include "outline/LineList.h"
#include "outline/Stop.h"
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

// "Step 3 of 10", "The in-between at 0.3": the step an export is made of.
std::string stepName(std::int32_t i, std::int32_t N) {
    return "Step " + std::to_string(i) + " of " + std::to_string(N);
}
std::string inBetweenName(double t) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, t);
    return "The in-between at " + std::string(buf, ec == std::errc() ? end : buf);
}

// Hands each(j) the entries 0..last up to and including the first end
// marker: the entries a step's outline has.
template <typename Each> void eachEntry(const PointTables& deltas, int last, Each each) {
    for (int i = 0; i <= last; ++i) {
        const auto j = static_cast<std::size_t>(i);
        each(j);
        if (deltas.BeginX[j] == kEndX) return;
    }
}

// Linear motion at linear timing exports what it always has, whatever the
// keys hold; a turning motion or another timing can take a point where
// neither key has one, so its exports are checked.
bool exportChecked(const FrameRunSettings& settings) {
    return settings.motion != Motion::Linear || !settings.timing.exactlyLinear();
}

// Entry j of a step's outline, appended as the export writes it. An outline
// reads x = -1 as a pen-up, x = -3 as the end and any other x below 0 as an
// entry that neither draws nor splits, so a point of both keys that the step
// has taken there would read back as something else: a checked export is
// refused whole, naming the step (name()), the line and its x. An entry the
// keys disagree on (a point in one, a marker in the other) is written as
// linear writes it.
template <typename Name>
void gatherEntry(LineList& lines, const PointTables& deltas, std::size_t j, std::int32_t x,
                 std::int32_t y, bool checked, const Name& name) {
    const bool bothPoints = deltas.BeginX[j] >= 0 && endKeyX(deltas, j) >= 0;
    if (checked && x < 0 && bothPoints) {
        const std::string reads = x == kPenUpX ? "the pen-up marker"
                                  : x == kEndX ? "the end marker"
                                               : "an entry that neither draws nor splits";
        throw Error(name() + " cannot be exported: its line " + std::to_string(j + 1) +
                    " would hold x = " + std::to_string(x) + ", which an outline reads as " +
                    reads + ", not as a point; nothing is written.");
    }
    lines.append(entryLine(x, y));
}

// Whitens the canvas, then draws the entries 0..last where place(j, x, y)
// puts them, gathering the step's outline when asked.
template <typename Place, typename Name>
void drawEntries(const PointTables& deltas, int last, const FrameRunSettings& settings,
                 RasterCanvas& canvas, LineList* gather, const Name& name, Place place) {
    const Table& BeginX = deltas.BeginX;
    const bool checked = exportChecked(settings);
    clearPreview(canvas, settings.width, settings.height);
    eachEntry(deltas, last, [&](std::size_t j) {
        std::int32_t x, y;
        place(j, x, y);
        if (gather) gatherEntry(*gather, deltas, j, x, y, checked, name);
        if (BeginX[j] == kEndX) return;
        // The first entry only places the pen; a point after a pen-up
        // marker starts a new stroke; other negative entries draw nothing
        // and leave the pen where it is.
        if (j == 0) {
            canvas.MoveTo(x, y);
        } else if (BeginX[j] >= 0) {
            if (BeginX[j - 1] == kPenUpX) canvas.MoveTo(x, y);
            canvas.LineTo(x, y);
        }
    });
}

// The entries drawn where x and y place them.
template <typename Name>
void drawTables(const PointTables& deltas, int last, const Table& x, const Table& y,
                const FrameRunSettings& settings, RasterCanvas& canvas, LineList* gather,
                const Name& name) {
    drawEntries(deltas, last, settings, canvas, gather, name,
                [&](std::size_t j, std::int32_t& px, std::int32_t& py) {
                    px = x[j];
                    py = y[j];
                });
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
                const FrameRunSettings& settings, RasterCanvas& canvas) {
    drawTables(deltas, last, x, y, settings, canvas, nullptr, [] { return std::string(); });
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
    const auto name = [&] { return stepName(i, settings.frames); };
    std::optional<MotionPlan> own;
    if (const MotionPlan* moving = planFor(deltas, last, settings, plan, own)) {
        Table x, y;
        placeStep(deltas, last, i, settings, *moving, x, y);
        drawTables(deltas, last, x, y, settings, canvas, gather, name);
        return;
    }
    drawEntries(deltas, last, settings, canvas, gather, name,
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
    drawTables(deltas, last, x, y, settings, canvas, gather, [&] { return inBetweenName(t); });
}

void drawAt(const PointTables& deltas, int last, Share share, const FrameRunSettings& settings,
            RasterCanvas& canvas, LineList* gather, const MotionPlan* plan) {
    std::optional<MotionPlan> own;
    if (const MotionPlan* moving = planFor(deltas, last, settings, plan, own)) {
        drawAt(deltas, last, static_cast<double>(share.num) / static_cast<double>(share.den),
               settings, canvas, gather, moving);
        return;
    }
    const auto name = [&] {
        return inBetweenName(static_cast<double>(share.num) / static_cast<double>(share.den));
    };
    drawEntries(deltas, last, settings, canvas, gather, name,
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

// Throws, before anything is drawn, when the step to export would not read
// back as the outline it is (gatherEntry).
void refuseUnreadableExport(const PointTables& deltas, int a, const FrameRunSettings& settings,
                            const MotionPlan& plan) {
    const std::int32_t k = settings.exportStep;
    if (k <= 0 || !exportChecked(settings)) return;
    Table x, y;
    placeStep(deltas, a, k, settings, plan, x, y);
    LineList lines;
    eachEntry(deltas, a, [&](std::size_t j) {
        gatherEntry(lines, deltas, j, x[j], y[j], true,
                    [&] { return stepName(k, settings.frames); });
    });
}

// Every step 0..N of the deltas drawn into the preview and handed to write,
// step k gathered in exportLines. Returns the strokes that could not move by
// the settings' motion.
std::vector<StrokeFallback> runSteps(const PointTables& deltas, int a,
                                     const FrameRunSettings& settings, RasterCanvas& preview,
                                     LineList& exportLines, const FrameSink& write) {
    const std::int32_t N = settings.frames;
    const std::int32_t k = settings.exportStep;
    const MotionPlan plan(deltas, a, settings.motion, settings.turns);
    refuseUnreadableExport(deltas, a, settings, plan);
    // Smooth and vector frames are drawn again from each step's strokes.
    preview.setRecording(needsStrokes(settings.look));
    for (std::int32_t i = 0; i <= N; ++i) {
        throwIfStopRequested();
        drawStep(deltas, a, i, settings, preview, k > 0 && i == k ? &exportLines : nullptr, &plan);
        write(i, preview);
    }
    return plan.fallbacks();
}

// After the last step, the gathered step k staged after the frames (or
// saved without a commit), then emptied. Flushed, as an outline is.
void writeExport(const FrameRunSettings& settings, LineList& exportLines, Commit* commit) {
    const std::int32_t k = settings.exportStep;
    if (k <= 0) return;
    const auto name = settings.folder / exportName(settings.exportPrefix, k);
    if (commit) {
        commit->stage(name, exportLines.text());
    } else {
        exportLines.saveToFile(name);
    }
    exportLines.clear();
}

// The frames handed to `files` and the export staged in their commit, each
// step handed to `also` too.
std::vector<StrokeFallback> runStepsInto(const PointTables& deltas, int a,
                                         const FrameRunSettings& settings, RasterCanvas& preview,
                                         LineList& exportLines, FrameFiles& files,
                                         const FrameSink& also) {
    // Held once for every file of the run rather than once a file.
    const FileSizeSignalHeld held;
    std::vector<StrokeFallback> fallbacks;
    try {
        fallbacks = runSteps(deltas, a, settings, preview, exportLines,
                             [&](std::int32_t step, const RasterCanvas& canvas) {
                                 files(static_cast<std::size_t>(step), canvas);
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
            const auto j = static_cast<std::int32_t>(files.failedFrame());
            if (j >= 0) {
                drawStep(deltas, a, j, settings, preview);
                if (settings.exportStep > j) exportLines.clear();
            }
            throw;
        }
        throw;
    }
    writeExport(settings, exportLines, &files.commit());
    return fallbacks;
}

// A run's frame files in the settings' folder and look, staged in the
// commit.
FrameFiles runFiles(Commit& commit, const FrameRunSettings& settings, const RasterCanvas& preview) {
    return FrameFiles(commit, settings.look, preview.width(), preview.height(),
                      [&settings](std::size_t step) {
                          return settings.folder /
                                 frameName(static_cast<std::int32_t>(step), settings.look.format);
                      });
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
    FrameFiles files = runFiles(commit, settings, preview);
    std::vector<StrokeFallback> fallbacks =
        runStepsInto(deltas, a, settings, preview, exportLines, files, {});
    commit.commit();
    return fallbacks;
}

} // namespace

std::vector<StrokeFallback> runFrames(PointTables& tables, const FrameRunSettings& settings,
                                      RasterCanvas& preview, LineList& exportLines,
                                      Commit& commit, const FrameSink& also) {
    FrameFiles files = runFiles(commit, settings, preview);
    return runFrames(tables, settings, preview, exportLines, files, also);
}

std::vector<StrokeFallback> runFrames(PointTables& tables, const FrameRunSettings& settings,
                                      RasterCanvas& preview, LineList& exportLines,
                                      FrameFiles& files, const FrameSink& also) {
    exportLines.clear();
    const int a = toDeltas(tables);
    return runStepsInto(tables, a, settings, preview, exportLines, files, also);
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
    FrameFiles files = runFiles(commit, settings, preview);
    return runFrames(begin, end, settings, preview, exportLines, files, also);
}

std::vector<StrokeFallback> runFrames(const Outline& begin, const Outline& end,
                                      const FrameRunSettings& settings, RasterCanvas& preview,
                                      LineList& exportLines, const FrameSink& sink) {
    PointTables deltas;
    const int a = outlineDeltas(begin, end, deltas);
    exportLines.clear();
    return runStepsAlone(deltas, a, settings, preview, exportLines, sink);
}

std::vector<StrokeFallback> runFrames(const Outline& begin, const Outline& end,
                                      const FrameRunSettings& settings, RasterCanvas& preview,
                                      LineList& exportLines, FrameFiles& files,
                                      const FrameSink& also) {
    PointTables deltas;
    const int a = outlineDeltas(begin, end, deltas);
    exportLines.clear();
    return runStepsInto(deltas, a, settings, preview, exportLines, files, also);
}

} // namespace vellumo
