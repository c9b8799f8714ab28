// The frame run against the cost of writing its files plainly. A run of
// N = 99 over a full 200-entry outline writes 100 frames and one export;
// "plain writes" writes the same bytes to the same names with nothing but
// open, write and close, written here rather than taken from the project's
// own writer, whose care (a temporary file, the rename, the mode) is part of
// what is measured. The run should stay within 1.2 times the plain writes.
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "PlainWrite.h"
#include "frames/FrameFormat.h"
#include "frames/FrameRun.h"
#include "outline/Entry.h"
#include "outline/FileIo.h"
#include "outline/LineList.h"
#include "outline/PointTables.h"
#include "raster/Bmp.h"
#include "raster/RasterCanvas.h"

namespace {

using namespace vellumo;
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

struct Setup {
    fs::path folder;
    PointTables tables;

    Setup() {
        std::string tmpl = (fs::temp_directory_path() / "vellumo-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        folder = tmpl;
        fillOutline(tables.BeginX, tables.BeginY, 1);
        fillOutline(tables.EndX, tables.EndY, 2);
    }
    ~Setup() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    FrameRunSettings settings() const {
        FrameRunSettings s;
        s.frames = kFrames;
        s.exportStep = kExportStep;
        s.exportPrefix = "begin-end";
        s.folder = folder;
        return s;
    }
    void run(int penWidth) const {
        PointTables t = tables; // the run turns the end tables into deltas
        RasterCanvas preview(160, 120);
        preview.setPenWidth(penWidth);
        LineList exportLines;
        runFrames(t, settings(), preview, exportLines);
    }
    void run(int penWidth, const FrameLook& look) const {
        PointTables t = tables;
        RasterCanvas preview(160, 120);
        preview.setPenWidth(penWidth);
        LineList exportLines;
        runFrames(t, settings(), preview, exportLines, frameFileSink(folder, look));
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

// FrameRunN99 and PlainWrites, taken in turns within each iteration so that
// both see the same load on the machine and the same state of the disk;
// "ratio" is the goal's figure: run time over plain-write time, wall clock.
void RunOverPlain(benchmark::State& state) {
    const int penWidth = static_cast<int>(state.range(0));
    const auto files = setup().filesOfRun(penWidth);
    using Clock = std::chrono::steady_clock;
    Clock::duration run{}, plain{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        setup().run(penWidth);
        const auto t1 = Clock::now();
        for (const auto& [name, bytes] : files)
            plainWrite(name, bytes);
        const auto t2 = Clock::now();
        run += t1 - t0;
        plain += t2 - t1;
    }
    const auto ms = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() /
               static_cast<double>(state.iterations());
    };
    state.counters["run_ms"] = ms(run);
    state.counters["plain_ms"] = ms(plain);
    state.counters["ratio"] = ms(run) / ms(plain);
}
BENCHMARK(RunOverPlain)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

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
