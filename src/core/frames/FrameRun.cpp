#include "frames/FrameRun.h"

#include "outline/Entry.h"
#include "outline/Errors.h"
#include "outline/Int32.h"
#include "outline/LineList.h"
#include "outline/Strings.h"
#include "raster/Bmp.h"
#include "raster/RasterCanvas.h"

namespace vellumo {

int lastIndex(const Table& BeginX) {
    int a = 99;
    for (int i = 0; i < kTableSize; ++i) {
        if (BeginX[static_cast<std::size_t>(i)] == kEndX) a = i;
    }
    return a;
}

std::string frameName(std::int32_t step) {
    return ZeroPad(step, 3) + ".bmp";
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
               Timing timing, std::int32_t& x, std::int32_t& y) {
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

void drawStep(const PointTables& deltas, int last, std::int32_t i, const FrameRunSettings& settings,
              RasterCanvas& canvas, LineList* gather) {
    drawEntries(deltas, last, settings, canvas, gather,
                [&](std::size_t j, std::int32_t& x, std::int32_t& y) {
                    stepEntry(deltas, j, i, settings.frames, settings.timing, x, y);
                });
}

void drawAt(const PointTables& deltas, int last, double t, const FrameRunSettings& settings,
            RasterCanvas& canvas, LineList* gather) {
    drawEntries(deltas, last, settings, canvas, gather,
                [&](std::size_t j, std::int32_t& x, std::int32_t& y) {
                    x = deltas.BeginX[j];
                    y = deltas.BeginY[j];
                    if (x >= 0) {
                        x = positionAt(deltas.BeginX[j], deltas.EndX[j], t, settings.timing);
                        y = positionAt(deltas.BeginY[j], deltas.EndY[j], t, settings.timing);
                    }
                });
}

FrameSink bmpFileSink(const std::filesystem::path& folder) {
    return [folder](std::int32_t step, const RasterCanvas& canvas) {
        writeBmp(canvas, folder / frameName(step), kRunOutput);
    };
}

namespace {

// Every step 0..N of the deltas drawn and handed to the sink, step k
// gathered and, after the last step, saved.
void runSteps(const PointTables& deltas, int a, const FrameRunSettings& settings,
              RasterCanvas& preview, LineList& exportLines, const FrameSink& sink) {
    const std::int32_t N = settings.frames;
    const std::int32_t k = settings.exportStep;
    const FrameSink& write = sink ? sink : bmpFileSink(settings.folder);

    // The sink may draw each step again from its strokes (larger, smooth,
    // as vectors).
    preview.setRecording(true);
    for (std::int32_t i = 0; i <= N; ++i) {
        drawStep(deltas, a, i, settings, preview, k > 0 && i == k ? &exportLines : nullptr);
        write(i, preview);
    }

    if (k > 0) {
        exportLines.saveToFile(settings.folder / exportName(settings.exportPrefix, k), kRunOutput);
        exportLines.clear();
    }
}

} // namespace

void runFrames(PointTables& tables, const FrameRunSettings& settings, RasterCanvas& preview,
               LineList& exportLines, const FrameSink& sink) {
    exportLines.clear();
    const int a = toDeltas(tables);
    runSteps(tables, a, settings, preview, exportLines, sink);
}

void runFrames(const Outline& begin, const Outline& end, const FrameRunSettings& settings,
               RasterCanvas& preview, LineList& exportLines, const FrameSink& sink) {
    PointTables deltas;
    const int a = outlineDeltas(begin, end, deltas);
    exportLines.clear();
    runSteps(deltas, a, settings, preview, exportLines, sink);
}

} // namespace vellumo
