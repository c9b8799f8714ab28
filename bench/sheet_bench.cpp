// A smooth sheet of 50 keys beside the same sheet without "smooth", drawn
// into memory (writing the frames is the sequence writer's, and the same for
// both). Every key is one drawing of ten strokes of 19 points, moved about
// the frame, turned and scaled a little, as an animation's keys are; 10
// frames a way, the sheet read once beforehand. The goal: the smooth run
// within 1.1 times the straight one, by motion. (Keys of unrelated random
// points make longer in-between strokes on a curve than on straight ways:
// more pixels to draw, which is the drawing, not the curve.)
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "InTurns.h"
#include "frames/Sheet.h"
#include "outline/FileIo.h"
#include "raster/RasterCanvas.h"

namespace {

using namespace vellumo;
namespace fs = std::filesystem;

constexpr int kKeys = 50;

// The drawing of key k: ten strokes of 19 points about (0, 0), pen-ups
// between them, the end marker; its place, turn and size change from key
// to key.
std::string keyText(int k) {
    std::mt19937 rng(7);
    const double turn = 0.3 * std::sin(k * 0.7), size = 1 + 0.2 * std::cos(k * 1.3);
    const double cx = 80 + 40 * std::cos(k * 0.9), cy = 60 + 30 * std::sin(k * 1.1);
    std::string text;
    for (int i = 0; i < 199; ++i) {
        if (i % 20 == 19) {
            text += "-1,-1\r\n";
            continue;
        }
        const double x = static_cast<double>(rng() % 61) - 30;
        const double y = static_cast<double>(rng() % 41) - 20;
        const long px = std::lround(cx + size * (std::cos(turn) * x - std::sin(turn) * y));
        const long py = std::lround(cy + size * (std::sin(turn) * x + std::cos(turn) * y));
        text += std::to_string(px) + "," + std::to_string(py) + "\r\n";
    }
    return text + "-3,-3\r\n";
}

struct SheetSetup {
    fs::path folder;

    SheetSetup() {
        std::string tmpl = (fs::temp_directory_path() / "vellumo-sheet-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        folder = tmpl;
        for (int k = 0; k < kKeys; ++k)
            saveFile(folder / ("k" + std::to_string(k) + ".dat"), keyText(k));
    }
    ~SheetSetup() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // The sheet file of the motion, with or without "smooth".
    fs::path sheet(const char* motion, bool smooth) const {
        const fs::path file =
            folder / (std::string(motion) + (smooth ? "-smooth" : "-straight") + ".sheet");
        std::string text;
        for (int k = 0; k < kKeys; ++k)
            text += "k" + std::to_string(k) + ".dat motion=" + motion + "\n";
        if (smooth) text += "smooth\n";
        saveFile(file, text + "cycle\n");
        return file;
    }
};

const SheetSetup& setup() {
    static const SheetSetup s;
    return s;
}

constexpr const char* kMotionNames[] = {"linear", "rigid", "intrinsic"};

std::size_t run(const Sheet& sheet, const fs::path& file) {
    return runSheet(sheet, file, {}, [](std::size_t, std::size_t, const RasterCanvas& canvas) {
        benchmark::DoNotOptimize(canvas.pixels().data());
    });
}

// "ratio" is the goal's figure: the smooth run over the straight one.
void SmoothSheetOverStraight(benchmark::State& state) {
    const char* motion = kMotionNames[state.range(0)];
    state.SetLabel(motion);
    const fs::path smooth = setup().sheet(motion, true);
    const fs::path straight = setup().sheet(motion, false);
    const Sheet smoothSheet = loadSheet(smooth), straightSheet = loadSheet(straight);
    bench::inTurns(
        state, "smooth_ms", [&] { run(smoothSheet, smooth); }, "straight_ms",
        [&] { run(straightSheet, straight); });
}
BENCHMARK(SmoothSheetOverStraight)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

} // namespace
