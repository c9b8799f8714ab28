/*
 * Builds the preview of a frame run or of a sheet's sequence of ways, and works out where its
 * points travel and where playback stands. Each way keeps one canvas per step, drawn on first
 * request, along with the list of pixels that step inks. render reads those lists to give each
 * frame pixel a layer index: onion neighbours first, then the frame itself. It then enlarges the
 * layer map through a palette into the caller's buffer and draws the travel lines, dots and paths
 * over it with a clipped one-pixel line. setRun or setSequence must come before step, paths or
 * render, which size everything from the first way's settings.
 */
#include "frames/Preview.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "outline/Entry.h"

namespace vellumo {

namespace {

// Index 1 + 2 (distance - 1) + (later ? 1 : 0) in the layer map; 0 is white.
// The frame run draws black on white.
// clang-format off
constexpr std::array<Color, 2 + 2 * kMaxOnion> kLayerColors{
    kWhite,
    kEarlierColor,            kLaterColor,            // distance 1
    paler(kEarlierColor, 45), paler(kLaterColor, 45), // distance 2
    paler(kEarlierColor, 70), paler(kLaterColor, 70), // distance 3
    kBlack,                                           // the step itself
};
// clang-format on
constexpr std::uint8_t kOwnLayer = 1 + 2 * kMaxOnion;

// Layers run 1..2·kMaxOnion in pairs by distance, earlier first. Distance 2 earlier gives 1 + 2 +
// 0 = 3, distance 3 later gives 1 + 4 + 1 = 6. A distance outside 1..kMaxOnion would index past
// the pair table, so callers keep it in range.
std::uint8_t layerIndex(bool earlier, int distance) {
    return static_cast<std::uint8_t>(1 + 2 * (distance - 1) + (earlier ? 0 : 1));
}

// A one-pixel line with both ends set, clipped to the w x h raster first so
// that its cost is bounded by the raster, not by the coordinates.
void thinLine(std::uint32_t* px, std::size_t stride, int w, int h, double x0, double y0, double x1,
              double y1, std::uint32_t c) {
    // The segment is taken as P0 + t·(dx, dy) for t in [0, 1], and each (p, q) pair is one raster
    // edge. Where p < 0 the line enters through that edge and raises t0; where p > 0 it leaves and
    // lowers t1.
    const double dx = x1 - x0, dy = y1 - y0;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0, (w - 1) - x0, y0, (h - 1) - y0};
    for (int k = 0; k < 4; ++k) {
        // A line parallel to an edge is either wholly inside that edge's half-plane or wholly
        // outside, and then nothing is drawn.
        if (p[k] == 0) {
            if (q[k] < 0) return;
            continue;
        }
        const double r = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        // An empty interval means the segment misses the raster entirely.
        if (t0 > t1) return;
    }
    // Clamping keeps a clipped end that rounds just past an edge on the raster.
    auto clampTo = [](double v, int hi) {
        return static_cast<int>(std::clamp(std::lround(v), 0L, static_cast<long>(hi)));
    };
    int ax = clampTo(x0 + t0 * dx, w - 1), ay = clampTo(y0 + t0 * dy, h - 1);
    const int bx = clampTo(x0 + t1 * dx, w - 1), by = clampTo(y0 + t1 * dy, h - 1);
    // Integer line walk with a joint error term, where ey is negative. x steps when e2 ≥ ey, y
    // steps when e2 ≤ ex, and both for a diagonal move. From (0,0) to (3,1) it sets (0,0), (1,0),
    // (2,1), (3,1). The pixel is written before the end test, so both ends are set.
    const int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    const int ex = std::abs(bx - ax), ey = -std::abs(by - ay);
    int err = ex + ey;
    for (;;) {
        px[static_cast<std::size_t>(ay) * stride + static_cast<std::size_t>(ax)] = c;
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

} // namespace

// An out-of-range distance takes the nearest tint: 0 acts as 1, and 5 acts as kMaxOnion.
Color onionColor(bool earlier, int distance) {
    return kLayerColors[layerIndex(earlier, std::clamp(distance, 1, kMaxOnion))];
}

// The walk stops at the end marker, and entries with a negative BeginX are markers that are
// skipped.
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

namespace {

// The point entries a run draws.
std::vector<std::size_t> pointEntries(const PointTables& deltas, int last) {
    // Uses the same filter as travelLines, so position p here is entry points[p] in every path
    // list built from it.
    std::vector<std::size_t> points;
    for (std::size_t j = 0; j <= static_cast<std::size_t>(last); ++j) {
        if (deltas.BeginX[j] == kEndX) break;
        if (deltas.BeginX[j] >= 0) points.push_back(j);
    }
    return points;
}

// Every point's places at the steps 0..N, as place(i, x, y) puts them.
template <typename Place>
std::vector<TravelPath> pathsOf(const PointTables& deltas, int last, std::int32_t N, Place place) {
    // One pair of tables is reused for every step, and only the point entries are read back from
    // it. Each path gets N + 1 places, or none when N is negative.
    const std::vector<std::size_t> points = pointEntries(deltas, last);
    std::vector<TravelPath> paths(points.size());
    Table x{}, y{};
    for (std::int32_t i = 0; i <= N; ++i) {
        place(i, x, y);
        for (std::size_t p = 0; p < points.size(); ++p)
            paths[p].emplace_back(x[points[p]], y[points[p]]);
    }
    return paths;
}

} // namespace

std::vector<TravelPath> travelPaths(const PointTables& deltas, int last,
                                    const FrameRunSettings& settings, const MotionPlan& plan) {
    // Goes through the plan, so a turning motion gives arcs instead of straight lines.
    return pathsOf(deltas, last, settings.frames, [&](std::int32_t i, Table& x, Table& y) {
        placeStep(deltas, last, i, settings, plan, x, y);
    });
}

std::vector<TravelPath> travelPaths(const SheetWay& way) {
    return pathsOf(way.deltas, way.last, way.settings.frames,
                   [&](std::int32_t i, Table& x, Table& y) { placeWayStep(way, i, x, y); });
}

// Ways are taken in sequence order.
std::vector<TravelPath> sequencePaths(const std::vector<SheetWay>& ways) {
    std::vector<TravelPath> paths;
    // Per entry, the path it is on now (paths.size(): none).
    std::vector<std::size_t> open(kTableSize, 0);
    // going[j] says whether entry j was a point in the previous way. An entry that is no point in
    // some way ends its path there, and it starts a new path if it returns.
    std::vector<bool> going(kTableSize, false);
    for (const SheetWay& way : ways) {
        const std::vector<std::size_t> points = pointEntries(way.deltas, way.last);
        const std::vector<TravelPath> steps = travelPaths(way);
        std::vector<bool> now(kTableSize, false);
        for (std::size_t p = 0; p < points.size(); ++p) {
            const std::size_t j = points[p];
            now[j] = true;
            auto from = steps[p].begin();
            // A way's first place equals the previous way's end key, so it is skipped to avoid
            // doubling the join.
            if (going[j]) {
                // The way starts where the last one ended: its key.
                ++from;
            } else {
                open[j] = paths.size();
                paths.emplace_back();
            }
            // Consecutive equal places are dropped, so steps where a point stands still add
            // nothing.
            TravelPath& path = paths[open[j]];
            for (auto at = from; at != steps[p].end(); ++at)
                if (path.empty() || path.back() != *at) path.push_back(*at);
        }
        going = now;
    }
    return paths;
}

void PreviewRenderer::setRun(const PointTables& deltas, int last, const FrameRunSettings& settings,
                             int penWidth) {
    // Wraps a single run as a one-way sequence whose frames are steps 0..N of way 0. A negative
    // frame count still gives frame 0.
    std::vector<SheetWay> ways(1);
    ways[0].deltas = deltas;
    ways[0].last = last;
    ways[0].settings = settings;
    ways[0].plan = MotionPlan(deltas, last, settings.motion, settings.turns);
    std::vector<SheetFrame> sequence;
    for (std::int32_t i = 0; i <= std::max(settings.frames, 0); ++i)
        sequence.push_back({0, i});
    setSequence(std::move(ways), std::move(sequence), penWidth);
}

void PreviewRenderer::setSequence(std::vector<SheetWay> ways, std::vector<SheetFrame> sequence,
                                  int penWidth, bool cycle) {
    // Drops every cached step and path. ways_ keeps at least one entry, so settings(), deltas()
    // and last() stay usable. With no ways, the sequence is emptied and hasRun() is false.
    penWidth_ = penWidth;
    cycle_ = cycle;
    wholePaths_.clear();
    wholePathsReady_ = false;
    ways_.clear();
    ways_.resize(std::max<std::size_t>(ways.size(), 1));
    for (std::size_t w = 0; w < ways.size(); ++w) {
        Way& way = ways_[w];
        way.way = std::move(ways[w]);
        const SheetWay& run = way.way;
        way.lines = travelLines(run.deltas, run.last);
        // Room for N + 1 steps per way; canvases get their pixels only when first drawn.
        const auto count = static_cast<std::size_t>(std::max(run.settings.frames, 0) + 1);
        way.steps.assign(count, RasterCanvas());
        way.ink.assign(count, {});
        way.drawn.assign(count, false);
    }
    sequence_ = std::move(sequence);
    if (ways.empty()) sequence_.clear();
}

std::int32_t PreviewRenderer::frames() const {
    // -1 when there is no sequence.
    return static_cast<std::int32_t>(sequence_.size()) - 1;
}

std::size_t PreviewRenderer::clampFrame(std::int32_t i) const {
    return static_cast<std::size_t>(
        std::clamp<std::int64_t>(i, 0, static_cast<std::int64_t>(sequence_.size()) - 1));
}

SheetFrame PreviewRenderer::frameAt(std::int32_t i) const {
    return sequence_.empty() ? SheetFrame{} : sequence_[clampFrame(i)];
}

// Canvases keep their pixels and are redrawn in place on next use; only the drawn marks are reset.
void PreviewRenderer::forgetSteps() {
    for (Way& way : ways_)
        std::fill(way.drawn.begin(), way.drawn.end(), false);
}

// Draws frame i's step at most once until forgetSteps, and reuses an existing canvas instead of
// allocating a new one.
const RasterCanvas& PreviewRenderer::step(std::int32_t i) {
    const SheetFrame f = frameAt(i);
    Way& way = ways_[f.segment];
    const auto k = static_cast<std::size_t>(f.step);
    if (!way.drawn[k]) {
        RasterCanvas& canvas = way.steps[k];
        if (canvas.pixels().empty()) {
            canvas = RasterCanvas(way.way.settings.width, way.way.settings.height);
            canvas.setPenWidth(penWidth_);
        }
        drawWayStep(way.way, f.step, canvas);
        const auto& px = canvas.pixels();
        // ink lists the non-white pixels as y·width + x, so render touches only inked pixels, not
        // the whole raster.
        way.ink[k].clear();
        for (std::size_t p = 0; p < px.size(); ++p)
            if (px[p] != kWhite) way.ink[k].push_back(static_cast<std::uint32_t>(p));
        way.drawn[k] = true;
    }
    return way.steps[k];
}

const std::vector<TravelLine>& PreviewRenderer::lines(std::int32_t i) const {
    return ways_[frameAt(i).segment].lines;
}

const std::vector<TravelPath>& PreviewRenderer::paths(std::int32_t i) {
    // The first way's smooth flag decides whether every frame shares one set of whole paths, built
    // once across all ways.
    if (ways_.front().way.smooth) {
        if (!wholePathsReady_) {
            std::vector<SheetWay> ways;
            for (const Way& way : ways_)
                ways.push_back(way.way);
            wholePaths_ = sequencePaths(ways);
            wholePathsReady_ = true;
        }
        return wholePaths_;
    }
    Way& way = ways_[frameAt(i).segment];
    if (!way.pathsReady) {
        way.paths = travelPaths(way.way);
        way.pathsReady = true;
    }
    return way.paths;
}

const std::vector<std::uint32_t>& PreviewRenderer::ink(std::int32_t i) {
    // Makes sure the frame is drawn before its ink list is read.
    step(i);
    const SheetFrame f = frameAt(i);
    return ways_[f.segment].ink[static_cast<std::size_t>(f.step)];
}

void PreviewRenderer::render(std::int32_t i, const PreviewLook& look,
                             const std::vector<TravelLine>& lines, std::vector<Color>& out) {
    // A scale below 1 is treated as 1, and the buffer is sized to the enlarged frame with stride
    // equal to its width.
    const int s = std::max(look.scale, 1);
    const FrameRunSettings& size = settings();
    out.resize(static_cast<std::size_t>(size.width * s) *
               static_cast<std::size_t>(size.height * s));
    render(i, look, lines, out.data(), static_cast<std::size_t>(size.width * s));
}

void PreviewRenderer::render(std::int32_t i, const PreviewLook& look,
                             const std::vector<TravelLine>& lines, std::uint32_t* out,
                             std::size_t stride) {
    const int W = settings().width, H = settings().height, s = std::max(look.scale, 1);
    const std::int32_t lastFrame = static_cast<std::int32_t>(sequence_.size()) - 1;
    const int bigW = W * s, bigH = H * s;
    const std::uint32_t alpha = look.alpha;

    // Which colour each frame pixel takes: the onion steps farthest first so
    // that nearer ones cover them, then the step itself. Only the pixels the
    // steps set are visited.
    layer_.assign(static_cast<std::size_t>(W) * static_cast<std::size_t>(H), 0);
    const int reach = std::clamp(std::max(look.before, look.after), 0, kMaxOnion);
    // Farthest distance first. At each distance, later frames are written before earlier ones, so
    // earlier ones cover later ones.
    for (int d = reach; d >= 1; --d) {
        for (bool earlier : {false, true}) {
            // Each side goes only as far as its own count.
            if (d > (earlier ? look.before : look.after)) continue;
            std::int32_t j = earlier ? i - d : i + d;
            // Wraps across the cycle: with lastFrame 9 and i = 0, the step before is (-1 + 10) %
            // 10 = 9. A result still negative, when d exceeds the frame count, is skipped just
            // below.
            if (cycle_) j = (j + lastFrame + 1) % (lastFrame + 1);
            if (j < 0 || j > lastFrame) continue;
            const std::uint8_t index = layerIndex(earlier, d);
            for (std::uint32_t p : ink(j))
                layer_[p] = index;
        }
    }
    // The frame's own pixels override every onion layer.
    for (std::uint32_t p : ink(i))
        layer_[p] = kOwnLayer;

    // Alpha is joined to each layer colour once per call, not once per pixel.
    std::array<std::uint32_t, kLayerColors.size()> palette;
    for (std::size_t k = 0; k < palette.size(); ++k)
        palette[k] = kLayerColors[k] | alpha;
    // Frame pixel (x, y) fills output rows s·y..s·y + s - 1 and columns s·x..s·x + s - 1. The
    // first row is built pixel by pixel, then copied to the other s - 1 rows.
    for (int y = 0; y < H; ++y) {
        std::uint32_t* row =
            out + static_cast<std::size_t>(y) * static_cast<std::size_t>(s) * stride;
        const std::uint8_t* src =
            layer_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(W);
        std::uint32_t* o = row;
        for (int x = 0; x < W; ++x, o += s)
            std::fill(o, o + s, palette[src[x]]);
        for (int r = 1; r < s; ++r)
            std::copy(row, row + bigW, row + static_cast<std::size_t>(r) * stride);
    }

    if (!look.points && !look.paths) return;
    // The s x s block of frame pixel p.
    auto block = [&](std::uint32_t p, std::uint32_t c) {
        // Splits the frame index back into x and y, the reverse of ink's y·W + x.
        const std::size_t x = p % static_cast<std::uint32_t>(W),
                          y = p / static_cast<std::uint32_t>(W);
        std::uint32_t* o =
            out + y * static_cast<std::size_t>(s) * stride + x * static_cast<std::size_t>(s);
        for (int r = 0; r < s; ++r, o += stride)
            std::fill(o, o + s, c);
    };
    // From the middle of a pixel's block to the middle of another's.
    const double half = (s - 1) / 2.0;
    auto line = [&](double x0, double y0, double x1, double y1, std::uint32_t c) {
        thinLine(out, stride, bigW, bigH, x0 * s + half, y0 * s + half, x1 * s + half,
                 y1 * s + half, c);
    };
    if (look.paths)
        for (const TravelPath& path : paths(i))
            for (std::size_t k = 1; k < path.size(); ++k)
                line(path[k - 1].first, path[k - 1].second, path[k].first, path[k].second,
                     kPathColor | alpha);
    if (look.points) {
        for (const TravelLine& l : lines)
            line(l.beginX, l.beginY, l.endX, l.endY, kTravelLineColor | alpha);
        // Only begin points inside the frame get a dot, since block has no bounds check of its
        // own.
        for (const TravelLine& l : lines)
            if (l.beginX >= 0 && l.beginX < W && l.beginY >= 0 && l.beginY < H)
                block(static_cast<std::uint32_t>(l.beginY * W + l.beginX), kTravelDotColor | alpha);
    }
    // The step stays on top.
    for (std::uint32_t p : ink(i))
        block(p, palette[kOwnLayer]);
}

PlayPosition playPosition(PlayMode mode, std::int32_t N, std::int32_t start, bool forward,
                          std::int64_t frame) {
    // With no steps, playing stands at 0, and only Once counts as finished.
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
    // With N = 4 the period is 8. Starting at 3 backward gives phase 5, which is step 3. Two
    // frames later, phase 7 is step 1, still moving backward.
    case PlayMode::PingPong: {
        // One round trip is 2N frames: up from 0 to N, then down to 1.
        const std::int64_t period = 2 * static_cast<std::int64_t>(N);
        const std::int64_t phase0 = forward ? start : (period - start) % period;
        const std::int64_t phase = (phase0 + frame) % period;
        const auto step = static_cast<std::int32_t>(phase <= N ? phase : period - phase);
        // At phase N, the top, the next move is down, so forward is already false.
        return {step, phase < N, false};
    }
    }
    // Reached only for a value outside the three modes.
    return {start, true, false};
}

std::vector<std::int32_t> animationSteps(PlayMode mode, std::int32_t N) {
    std::vector<std::int32_t> steps;
    for (std::int32_t i = 0; i <= N; ++i)
        steps.push_back(i);
    // For N = 3: 0, 1, 2, 3, 2, 1. That is 2N steps, the same as playPosition's ping-pong period.
    // N = 0 gives just 0.
    if (mode == PlayMode::PingPong)
        for (std::int32_t i = N - 1; i >= 1; --i)
            steps.push_back(i);
    return steps;
}

std::string_view playModeDisplayName(PlayMode mode) {
    switch (mode) {
    case PlayMode::PingPong: return "Ping-pong";
    case PlayMode::Once: return "Once";
    case PlayMode::Loop: break;
    }
    // Any mode not named above shows as Loop.
    return "Loop";
}

} // namespace vellumo
