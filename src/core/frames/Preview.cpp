#include "frames/Preview.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "outline/Entry.h"

namespace vellumo {

namespace {

// Index 1 + 2 (distance - 1) + (later ? 1 : 0) in the layer map; 0 is white.
constexpr std::array<Color, 1 + 2 * kMaxOnion> kLayerColors{
    kWhite,   0xFF6060, 0x6060FF, // distance 1: earlier, later
    0xFFA0A0, 0xA0A0FF,           // distance 2
    0xFFD4D4, 0xD4D4FF,           // distance 3
};

std::uint8_t layerIndex(bool earlier, int distance) {
    return static_cast<std::uint8_t>(1 + 2 * (distance - 1) + (earlier ? 0 : 1));
}

// A one-pixel line with both ends set, clipped to the w x h raster first so
// that its cost is bounded by the raster, not by the coordinates.
void thinLine(std::vector<Color>& px, int w, int h, double x0, double y0, double x1, double y1,
              Color c) {
    const double dx = x1 - x0, dy = y1 - y0;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0, (w - 1) - x0, y0, (h - 1) - y0};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return;
            continue;
        }
        const double r = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1) return;
    }
    auto clampTo = [](double v, int hi) {
        return static_cast<int>(std::clamp(std::lround(v), 0L, static_cast<long>(hi)));
    };
    int ax = clampTo(x0 + t0 * dx, w - 1), ay = clampTo(y0 + t0 * dy, h - 1);
    const int bx = clampTo(x0 + t1 * dx, w - 1), by = clampTo(y0 + t1 * dy, h - 1);
    const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    const int ex = std::abs(bx - ax), ey = -std::abs(by - ay);
    int err = ex + ey;
    for (;;) {
        px[static_cast<std::size_t>(ay) * static_cast<std::size_t>(w) +
           static_cast<std::size_t>(ax)] = c;
        if (ax == bx && ay == by) break;
        const int e2 = 2 * err;
        if (e2 >= ey) {
            err += ey;
            ax += sx;
        }
        if (e2 <= ex) {
            err += ex;
            ay += sy;
        }
    }
}

void fillBlock(std::vector<Color>& px, int w, int x, int y, int s, Color c) {
    for (int r = 0; r < s; ++r) {
        auto* row = px.data() + static_cast<std::size_t>(y * s + r) * static_cast<std::size_t>(w) +
                    static_cast<std::size_t>(x * s);
        std::fill(row, row + s, c);
    }
}

} // namespace

Color onionColor(bool earlier, int distance) {
    return kLayerColors[layerIndex(earlier, std::clamp(distance, 1, kMaxOnion))];
}

std::vector<TravelLine> travelLines(const PointTables& deltas, int last) {
    std::vector<TravelLine> lines;
    for (std::size_t j = 0; j <= static_cast<std::size_t>(last); ++j) {
        if (deltas.BeginX[j] == kEndX) break;
        if (deltas.BeginX[j] < 0) continue;
        TravelLine l{deltas.BeginX[j], deltas.BeginY[j], 0, 0};
        // The last step is the end position, whatever the timing.
        stepEntry(deltas, j, 1, 1, Timing::Linear, l.endX, l.endY);
        lines.push_back(l);
    }
    return lines;
}

void PreviewRenderer::setRun(const PointTables& deltas, int last, const FrameRunSettings& settings,
                             int penWidth) {
    deltas_ = deltas;
    last_ = last;
    settings_ = settings;
    penWidth_ = penWidth;
    const auto count = static_cast<std::size_t>(std::max(settings.frames, 0) + 1);
    steps_.assign(count, RasterCanvas(settings.width, settings.height));
    for (RasterCanvas& c : steps_)
        c.setPenWidth(penWidth);
    drawn_.assign(count, false);
}

void PreviewRenderer::forgetSteps() {
    std::fill(drawn_.begin(), drawn_.end(), false);
}

const RasterCanvas& PreviewRenderer::step(std::int32_t i) {
    const auto k = static_cast<std::size_t>(std::clamp(i, 0, settings_.frames));
    if (!drawn_[k]) {
        drawStep(deltas_, last_, static_cast<std::int32_t>(k), settings_, steps_[k]);
        drawn_[k] = true;
    }
    return steps_[k];
}

void PreviewRenderer::render(std::int32_t i, const PreviewLook& look,
                             const std::vector<TravelLine>& lines, std::vector<Color>& out) {
    const int W = settings_.width, H = settings_.height, s = std::max(look.scale, 1);
    const int bigW = W * s, bigH = H * s;
    const auto frameSize = static_cast<std::size_t>(W) * static_cast<std::size_t>(H);
    out.resize(static_cast<std::size_t>(bigW) * static_cast<std::size_t>(bigH));
    layer_.assign(frameSize, 0);

    // Nearest neighbours first; a pixel keeps the first tint it gets.
    const int reach = std::clamp(std::max(look.before, look.after), 0, kMaxOnion);
    for (int d = 1; d <= reach; ++d) {
        for (bool earlier : {true, false}) {
            if (d > (earlier ? look.before : look.after)) continue;
            const std::int32_t j = earlier ? i - d : i + d;
            if (j < 0 || j > settings_.frames) continue;
            const auto& px = step(j).pixels();
            const std::uint8_t index = layerIndex(earlier, d);
            for (std::size_t p = 0; p < frameSize; ++p)
                if (px[p] != kWhite && layer_[p] == 0) layer_[p] = index;
        }
    }

    for (int y = 0; y < H; ++y) {
        Color* row = out.data() + static_cast<std::size_t>(y * s) * static_cast<std::size_t>(bigW);
        const std::uint8_t* src = layer_.data() + static_cast<std::size_t>(y * W);
        Color* o = row;
        for (int x = 0; x < W; ++x, o += s)
            std::fill(o, o + s, kLayerColors[src[x]]);
        for (int r = 1; r < s; ++r)
            std::copy(row, row + bigW, row + static_cast<std::size_t>(r * bigW));
    }

    if (look.points) {
        // From the middle of a pixel's block to the middle of another's.
        const double half = (s - 1) / 2.0;
        for (const TravelLine& l : lines)
            thinLine(out, bigW, bigH, double(l.beginX) * s + half, double(l.beginY) * s + half,
                     double(l.endX) * s + half, double(l.endY) * s + half, kTravelLineColor);
        for (const TravelLine& l : lines)
            if (l.beginX >= 0 && l.beginX < W && l.beginY >= 0 && l.beginY < H)
                fillBlock(out, bigW, l.beginX, l.beginY, s, kTravelDotColor);
    }

    const auto& own = step(i).pixels();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (own[static_cast<std::size_t>(y * W + x)] != kWhite)
                fillBlock(out, bigW, x, y, s, own[static_cast<std::size_t>(y * W + x)]);
}

PlayPosition playPosition(PlayMode mode, std::int32_t N, std::int32_t start, bool forward,
                          std::int64_t frame) {
    if (N <= 0) return {0, true, mode == PlayMode::Once};
    start = std::clamp(start, 0, N);
    frame = std::max<std::int64_t>(frame, 0);
    switch (mode) {
    case PlayMode::Loop:
        return {static_cast<std::int32_t>((start + frame) % (N + 1)), true, false};
    case PlayMode::Once: {
        const std::int64_t s = start + frame;
        return s >= N ? PlayPosition{N, true, true}
                      : PlayPosition{static_cast<std::int32_t>(s), true, false};
    }
    case PlayMode::PingPong: {
        // One round trip is 2N frames: up from 0 to N, then down to 1.
        const std::int64_t period = 2 * static_cast<std::int64_t>(N);
        const std::int64_t phase0 = forward ? start : (period - start) % period;
        const std::int64_t phase = (phase0 + frame) % period;
        const auto step = static_cast<std::int32_t>(phase <= N ? phase : period - phase);
        return {step, phase < N, false};
    }
    }
    return {start, true, false};
}

std::vector<std::int32_t> animationSteps(PlayMode mode, std::int32_t N) {
    std::vector<std::int32_t> steps;
    for (std::int32_t i = 0; i <= N; ++i)
        steps.push_back(i);
    if (mode == PlayMode::PingPong)
        for (std::int32_t i = N - 1; i >= 1; --i)
            steps.push_back(i);
    return steps;
}

} // namespace vellumo
