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

// drawn 0: the seven steps drawn afresh for every picture, as after a jump;
// drawn 1: playing through a fresh run, each step drawn once as it comes
// into reach; drawn 2: every step already drawn.
void PreviewStepWithOnion(benchmark::State& state) {
    Loaded l;
    const auto drawn = state.range(0);
    const PreviewLook look = onion(state.range(1) == 1);
    QImage image;
    std::int32_t i = 0;
    for (auto _ : state) {
        if (drawn == 0) l.renderer.forgetSteps();
        renderPreview(l.renderer, i, look, l.lines, image);
        benchmark::DoNotOptimize(image.constBits());
        if (++i > kFrames) {
            i = 0;
            if (drawn == 1) l.renderer.forgetSteps();
        }
    }
}
BENCHMARK(PreviewStepWithOnion)
    ->ArgNames({"drawn", "points"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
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
