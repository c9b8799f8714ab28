// One step of the preview window, enlarged 3 x with onion skin, beside the
// cheapest thing a window could do instead: one plain QImage scale of a
// 160 x 120 frame. The goal is well under a millisecond a step, so that
// playing at 60 frames a second leaves the window idle most of the time.
#include <random>

#include <QImage>
#include <benchmark/benchmark.h>

#include "frames/FrameRun.h"
#include "frames/Preview.h"
#include "preview/PreviewWindow.h"

namespace {

using namespace vellumo;

constexpr std::int32_t kFrames = 99;

// 199 points over the raster, then the end marker: the longest outline.
PointTables fullOutline() {
    PointTables t;
    std::mt19937 rng(7);
    for (std::size_t i = 0; i + 1 < kTableSize; ++i) {
        t.BeginX[i] = static_cast<std::int32_t>(rng() % 160);
        t.BeginY[i] = static_cast<std::int32_t>(rng() % 120);
        t.EndX[i] = static_cast<std::int32_t>(rng() % 160);
        t.EndY[i] = static_cast<std::int32_t>(rng() % 120);
    }
    t.BeginX[kTableSize - 1] = -3;
    t.BeginY[kTableSize - 1] = -3;
    return t;
}

struct Loaded {
    PreviewRenderer renderer;
    std::vector<TravelLine> lines;
    Loaded() {
        PointTables t = fullOutline();
        const int last = toDeltas(t);
        FrameRunSettings s;
        s.frames = kFrames;
        renderer.setRun(t, last, s, 2);
        lines = travelLines(t, last);
    }
};

PreviewLook onion(bool points) {
    PreviewLook look;
    look.before = kMaxOnion;
    look.after = kMaxOnion;
    look.points = points;
    return look;
}

// Arg 0: the seven steps drawn afresh for every picture (a step jumped to);
// arg 1: drawn once and kept, as when playing through the run.
void PreviewStepWithOnion(benchmark::State& state) {
    Loaded l;
    const bool kept = state.range(0) == 1;
    std::vector<Color> pixels;
    QImage image;
    std::int32_t i = 50;
    for (auto _ : state) {
        if (!kept) l.renderer.forgetSteps();
        l.renderer.render(i, onion(state.range(1) == 1), l.lines, pixels);
        toImage(pixels, 480, 360, image);
        benchmark::DoNotOptimize(image.constBits());
        i = i == 60 ? 40 : i + 1;
    }
}
BENCHMARK(PreviewStepWithOnion)
    ->ArgNames({"kept", "points"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMicrosecond);

void PlainQImageScale(benchmark::State& state) {
    QImage frame(160, 120, QImage::Format_RGB32);
    frame.fill(Qt::white);
    for (int x = 0; x < 160; ++x)
        frame.setPixel(x, (x * 3) % 120, qRgb(0, 0, 0));
    for (auto _ : state) {
        QImage big = frame.scaled(480, 360, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        benchmark::DoNotOptimize(big.constBits());
    }
}
BENCHMARK(PlainQImageScale)->Unit(benchmark::kMicrosecond);

} // namespace
