// A smooth sheet of 50 keys beside the same sheet without "smooth": every
// key 199 points, 10 frames a way, drawn into memory (the frames' files
// are the sequence writer's and the same for both). The goal: the smooth
// run within 1.1 times the straight one, by motion.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "InTurns.h"
#include "OutlineText.h"
#include "frames/Sheet.h"
#include "outline/FileIo.h"
#include "raster/RasterCanvas.h"

namespace {

using namespace vellumo;
namespace fs = std::filesystem;

constexpr int kKeys = 50;

struct SheetSetup {
    fs::path folder;

    SheetSetup() {
        std::string tmpl = (fs::temp_directory_path() / "vellumo-sheet-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        folder = tmpl;
        for (int k = 0; k < kKeys; ++k) {
            const fs::path key = folder / ("k" + std::to_string(k) + ".dat");
            saveFile(key, bench::outlineText(static_cast<unsigned>(k + 1)));
        }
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

std::size_t run(const fs::path& file) {
    const Sheet sheet = loadSheet(file);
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
    bench::inTurns(
        state, "smooth_ms", [&] { run(smooth); }, "straight_ms", [&] { run(straight); });
}
BENCHMARK(SmoothSheetOverStraight)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

} // namespace
