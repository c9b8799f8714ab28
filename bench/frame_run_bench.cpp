// The frame run against the cost of writing its files plainly, and the
// turning motions against the linear run. A run of
// N = 99 over a full 200-entry outline writes 100 frames and one export;
// "plain writes" writes the same bytes with nothing but open, write and
// close, written here rather than taken from the project's own writer, whose
// care (a temporary file, the rename, the mode) is part of what is measured.
// In RunOverPlain both write new files into a folder of their own. The run
// should stay within 1.2 times the plain writes; vellumo_goals measures the
// same as whole processes.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "InTurns.h"
#include "PlainWrite.h"
#include "frames/FrameFormat.h"
#include "frames/FrameRun.h"
#include "frames/Motion.h"
#include "outline/Entry.h"
#include "outline/FileIo.h"
#include "outline/LineList.h"
#include "outline/PointTables.h"
#include "raster/Bmp.h"
#include "raster/RasterCanvas.h"

namespace {

using namespace vellumo;
using bench::inTurns;
namespace fs = std::filesystem;

constexpr std::int32_t kFrames = 99;
constexpr std::int32_t kExportStep = 50;

// 199 points spread over the raster, then the end marker.
void fillOutline(Table& X, Table& Y, unsigned seed) {
    std::mt19937 rng(seed);
    for (int i = 0; i < kTableSize - 1; ++i) {
        X[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(rng() % 160);
        Y[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(rng() % 120);
    }
    X[kTableSize - 1] = kEndX;
    Y[kTableSize - 1] = -3;
}

// Ten strokes of 19 points between pen-ups, then the end marker: 200
// entries, every stroke a turning motion's work. The shapes are the same
// for every seed, points 3 apart on a grid about the frame's middle; the
// seed turns each stroke about the middle by an angle of its own, so that
// the two keys are turned copies, whole inside the frame at every step.
void fillStrokes(Table& X, Table& Y, unsigned seed) {
    std::mt19937 shapes(1), angles(seed);
    double angle = 0;
    std::int32_t dx = 0, dy = 0;
    for (int i = 0; i < kTableSize - 1; ++i) {
        const auto j = static_cast<std::size_t>(i);
        if (i % 20 == 19) {
            X[j] = kPenUpX;
            Y[j] = -1;
            continue;
        }
        if (i % 20 == 0)
            angle = (static_cast<double>(angles() % 121) - 60) * std::numbers::pi / 180;
        const std::int32_t px = dx, py = dy;
        do {
            dx = 3 * (static_cast<std::int32_t>(shapes() % 21) - 10);
            dy = 3 * (static_cast<std::int32_t>(shapes() % 21) - 10);
        } while (i % 20 != 0 && dx == px && dy == py);
        X[j] = static_cast<std::int32_t>(
            std::lround(80 + std::cos(angle) * dx - std::sin(angle) * dy));
        Y[j] = static_cast<std::int32_t>(
            std::lround(60 + std::sin(angle) * dx + std::cos(angle) * dy));
    }
    X[kTableSize - 1] = kEndX;
    Y[kTableSize - 1] = -3;
}

struct Setup {
    fs::path folder;
    PointTables tables;

    explicit Setup(void (*fill)(Table&, Table&, unsigned) = fillOutline) {
        std::string tmpl = (fs::temp_directory_path() / "vellumo-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        folder = tmpl;
        fill(tables.BeginX, tables.BeginY, 1);
        fill(tables.EndX, tables.EndY, 2);
    }
    ~Setup() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    FrameRunSettings settings(Motion motion = Motion::Linear, const fs::path& into = {}) const {
        FrameRunSettings s;
        s.motion = motion;
        s.frames = kFrames;
        s.exportStep = kExportStep;
        s.exportPrefix = "begin-end";
        s.folder = into.empty() ? folder : into;
        return s;
    }
    // Into the setup's folder, or into `into` when given.
    void run(int penWidth, Motion motion = Motion::Linear, const fs::path& into = {}) const {
        PointTables t = tables; // the run turns the end tables into deltas
        RasterCanvas preview(160, 120);
        preview.setPenWidth(penWidth);
        LineList exportLines;
        if (!runFrames(t, settings(motion, into), preview, exportLines).empty())
            std::abort(); // every stroke is to move by the motion measured
    }
    void run(int penWidth, const FrameLook& look) const {
        PointTables t = tables;
        RasterCanvas preview(160, 120);
        preview.setPenWidth(penWidth);
        LineList exportLines;
        FrameRunSettings s = settings();
        s.look = look;
        runFrames(t, s, preview, exportLines);
    }
    // The files one run writes, name and bytes, in the order it writes them.
    std::vector<std::pair<fs::path, std::string>> filesOfRun(int penWidth) const {
        run(penWidth);
        std::vector<std::pair<fs::path, std::string>> files;
        for (std::int32_t i = 0; i <= kFrames; ++i)
            files.emplace_back(folder / frameName(i), readFileBytes(folder / frameName(i)));
        const fs::path exported = folder / exportName(settings().exportPrefix, kExportStep);
        files.emplace_back(exported, readFileBytes(exported));
        return files;
    }
};

using bench::plainWrite;

Setup& setup() {
    static Setup s;
    return s;
}

void FrameRunN99(benchmark::State& state) {
    const int penWidth = static_cast<int>(state.range(0));
    for (auto _ : state)
        setup().run(penWidth);
    state.SetItemsProcessed(state.iterations() * (kFrames + 1));
}
BENCHMARK(FrameRunN99)
    ->Arg(1)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same run in other formats, beside the BMP run through the same
// sink: 0 BMP, 1 PNG (1-bit), 2 PNG four times larger and smooth (8-bit
// grey, drawn by Cairo), 3 SVG. Pen width 2, the window's default.
void FrameRunN99Format(benchmark::State& state) {
    static const FrameLook kLooks[] = {{FrameFormat::Bmp, 1, false},
                                       {FrameFormat::Png, 1, false},
                                       {FrameFormat::Png, 4, true},
                                       {FrameFormat::Svg, 1, false}};
    const FrameLook& look = kLooks[state.range(0)];
    for (auto _ : state)
        setup().run(2, look);
    state.SetItemsProcessed(state.iterations() * (kFrames + 1));
    state.SetLabel(std::string(formatName(look.format)) + " x" + std::to_string(look.scale) +
                   (look.smooth ? " smooth" : ""));
}
BENCHMARK(FrameRunN99Format)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void PlainWrites(benchmark::State& state) {
    const auto files = setup().filesOfRun(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const auto& [name, bytes] : files)
            plainWrite(name, bytes);
    }
    state.SetItemsProcessed(state.iterations() * (kFrames + 1));
}
BENCHMARK(PlainWrites)
    ->Arg(1)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The two above, taken in turns within each iteration so that both see the
// same load on the machine and the same state of the disk; "ratio" is the
// goal's figure: run time over plain-write time, wall clock.
// Both write new files into a folder of their own each round: a rewrite of
// files that are there already is another cost (the file system flushes a
// replaced file's data when it is closed).
void RunOverPlain(benchmark::State& state) {
    const int penWidth = static_cast<int>(state.range(0));
    const auto files = setup().filesOfRun(penWidth);
    const fs::path runDir = setup().folder / "run", plainDir = setup().folder / "plain";
    inTurns(
        state, "run_ms",
        [&] {
            fs::create_directory(runDir);
            setup().run(penWidth, Motion::Linear, runDir);
        },
        "plain_ms",
        [&] {
            fs::create_directory(plainDir);
            for (const auto& [name, bytes] : files)
                plainWrite(plainDir / name.filename(), bytes, true);
        },
        [&] {
            fs::remove_all(runDir);
            fs::remove_all(plainDir);
        });
}
BENCHMARK(RunOverPlain)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

Setup& strokeSetup() {
    static Setup s(fillStrokes);
    return s;
}

constexpr Motion kMotions[] = {Motion::Linear, Motion::Rigid, Motion::Intrinsic};

// A run of N = 99 over ten strokes of 19 points: linear, rigid, intrinsic.
void MotionRunN99(benchmark::State& state) {
    const Motion motion = kMotions[state.range(0)];
    state.SetLabel(std::string(motionName(motion)));
    for (auto _ : state)
        strokeSetup().run(1, motion);
    state.SetItemsProcessed(state.iterations() * (kFrames + 1));
}
BENCHMARK(MotionRunN99)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A turning run and the linear run taken in turns, as RunOverPlain does;
// "ratio" is the goal's figure (within 1.1).
void MotionOverLinear(benchmark::State& state) {
    const Motion motion = kMotions[state.range(0)];
    state.SetLabel(std::string(motionName(motion)));
    inTurns(
        state, "motion_ms", [&] { strokeSetup().run(1, motion); }, "linear_ms",
        [&] { strokeSetup().run(1, Motion::Linear); });
}
BENCHMARK(MotionOverLinear)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// Where the entries of one step stand, by motion: what a turning run adds.
void PlaceOneStep(benchmark::State& state) {
    const Motion motion = kMotions[state.range(0)];
    state.SetLabel(std::string(motionName(motion)));
    PointTables t = strokeSetup().tables;
    const int last = toDeltas(t);
    FrameRunSettings settings = strokeSetup().settings(motion);
    const MotionPlan plan(t, last, motion);
    Table x{}, y{};
    std::int32_t i = 0;
    for (auto _ : state) {
        placeStep(t, last, 1 + i, settings, plan, x, y);
        i = (i + 1) % (kFrames - 1);
        benchmark::DoNotOptimize(x.data());
    }
}
BENCHMARK(PlaceOneStep)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The parts of a frame that are not file writing, for a closer look.

void DrawOneStep(benchmark::State& state) {
    const PointTables& t = setup().tables;
    RasterCanvas canvas(160, 120);
    canvas.setPenWidth(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        clearPreview(canvas, 160, 120);
        canvas.MoveTo(t.BeginX[0], t.BeginY[0]);
        for (std::size_t j = 1; j + 1 < t.BeginX.size(); ++j)
            canvas.LineTo(t.BeginX[j], t.BeginY[j]);
        benchmark::DoNotOptimize(canvas.pixels().data());
    }
}
BENCHMARK(DrawOneStep)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

void EncodeOneFrame(benchmark::State& state) {
    const RasterCanvas canvas(160, 120);
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeBmp(canvas));
}
BENCHMARK(EncodeOneFrame)->Unit(benchmark::kMicrosecond);

} // namespace
