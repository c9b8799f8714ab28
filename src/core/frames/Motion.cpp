#include "frames/Motion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "outline/Entry.h"
#include "outline/Int32.h"

namespace vellumo {

namespace {

constexpr double kPi = std::numbers::pi;

struct Named {
    Motion motion;
    std::string_view name;
};
constexpr std::array<Named, 3> kNames{
    {{Motion::Linear, "linear"}, {Motion::Rigid, "rigid"}, {Motion::Intrinsic, "intrinsic"}}};

// An angle brought into (-pi, pi]: the shorter way round.
double shorterWay(double a) {
    a = std::remainder(a, 2 * kPi);
    return a <= -kPi ? a + 2 * kPi : a;
}

// What an entry is, by its x: the frame run's rule, applied to either key.
enum class Kind { Point, PenUp, End, Other };
Kind kindOf(std::int32_t x) {
    if (x >= 0) return Kind::Point;
    if (x == kPenUpX) return Kind::PenUp;
    if (x == kEndX) return Kind::End;
    return Kind::Other;
}

// The end key of entry j: the end tables hold deltas for the begin's points
// and the end values themselves for everything else.
std::int32_t endX(const PointTables& d, std::size_t j) {
    return d.BeginX[j] >= 0 ? wrapAdd(d.BeginX[j], d.EndX[j]) : d.EndX[j];
}
std::int32_t endY(const PointTables& d, std::size_t j) {
    return d.BeginX[j] >= 0 ? wrapAdd(d.BeginY[j], d.EndY[j]) : d.EndY[j];
}

// The points of one stroke and the entries around them that must line up.
struct Span {
    std::vector<std::size_t> points;
    std::size_t from = 0; // the pen-up before it (or the first entry looked at)
    std::size_t to = 0;   // the marker after it (or the last entry looked at)
};

// The strokes as the frame run draws them: runs of points up to the first
// end marker, split by pen-up markers; other negative entries neither draw
// nor split.
std::vector<Span> strokeSpans(const PointTables& d, int last) {
    std::vector<Span> spans;
    Span current;
    for (std::size_t j = 0; j <= static_cast<std::size_t>(last); ++j) {
        const std::int32_t x = d.BeginX[j];
        current.to = j;
        if (x == kPenUpX || x == kEndX) {
            if (!current.points.empty()) spans.push_back(current);
            current = Span{{}, j, j};
            if (x == kEndX) return spans;
        } else if (x >= 0) {
            current.points.push_back(j);
        }
    }
    if (!current.points.empty()) spans.push_back(current);
    return spans;
}

bool markersLineUp(const PointTables& d, const Span& s) {
    for (std::size_t j = s.from; j <= s.to; ++j)
        if (kindOf(d.BeginX[j]) != kindOf(endX(d, j))) return false;
    return true;
}

// Every point of the list at the same place.
bool allCoincide(const std::vector<double>& x, const std::vector<double>& y) {
    for (std::size_t k = 1; k < x.size(); ++k)
        if (x[k] != x[0] || y[k] != y[0]) return false;
    return true;
}

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double a : v)
        sum += a;
    return sum / static_cast<double>(v.size());
}

} // namespace

std::string_view motionName(Motion motion) {
    for (const Named& n : kNames)
        if (n.motion == motion) return n.name;
    return kNames[0].name;
}

std::optional<Motion> motionFromName(std::string_view name) {
    for (const Named& n : kNames)
        if (n.name == name) return n.motion;
    return std::nullopt;
}

std::string describeFallbacks(const std::vector<StrokeFallback>& fallbacks) {
    std::string text;
    for (const StrokeFallback& f : fallbacks) {
        if (!text.empty()) text += "; ";
        // Lines of the outline files count from 1.
        text += "stroke " + std::to_string(f.stroke) + " (lines " + std::to_string(f.first + 1) +
                " to " + std::to_string(f.last + 1) + ") moves " +
                (f.movesBy == Motion::Rigid ? "rigidly" : "linearly") + ": ";
        switch (f.why) {
        case StrokeFallback::Why::Coincide:
            text += "its points coincide";
            break;
        case StrokeFallback::Why::Markers:
            text += "the markers do not line up";
            break;
        case StrokeFallback::Why::ZeroEdge:
            text += "an edge has length zero";
            break;
        case StrokeFallback::Why::Mirror:
            text += "the end is its mirror image";
            break;
        }
    }
    return text;
}

MotionPlan::MotionPlan(const PointTables& d, int last, Motion motion, std::int32_t turns)
    : motion_(motion) {
    if (motion == Motion::Linear) return;
    last = std::clamp(last, 0, kTableSize - 1);
    int number = 0;
    for (const Span& span : strokeSpans(d, last)) {
        ++number;
        const std::size_t m = span.points.size();
        auto fallBack = [&](Motion to, StrokeFallback::Why why) {
            fallbacks_.push_back({number, span.points.front(), span.points.back(), to, why});
        };
        if (!markersLineUp(d, span)) {
            fallBack(Motion::Linear, StrokeFallback::Why::Markers);
            continue;
        }
        // A single point has nothing to turn: its straight line is the answer.
        if (m == 1) continue;

        std::vector<double> px(m), py(m), qx(m), qy(m);
        for (std::size_t k = 0; k < m; ++k) {
            const std::size_t j = span.points[k];
            px[k] = d.BeginX[j];
            py[k] = d.BeginY[j];
            qx[k] = endX(d, j);
            qy[k] = endY(d, j);
        }
        if (allCoincide(px, py) || allCoincide(qx, qy)) {
            fallBack(Motion::Linear, StrokeFallback::Why::Coincide);
            continue;
        }

        Stroke s;
        s.by = motion;
        s.entries = span.points;
        s.beginCx = mean(px);
        s.beginCy = mean(py);
        s.endCx = mean(qx);
        s.endCy = mean(qy);

        // The similarity without reflection that carries the begin points
        // onto the end points with the least squared error: turned by
        // atan2(b, a), scaled by |(a, b)| / (sum of |p|^2), about the centroids.
        double a = 0, b = 0, spread = 0, endSpread = 0;
        s.ox.resize(m);
        s.oy.resize(m);
        for (std::size_t k = 0; k < m; ++k) {
            const double ux = px[k] - s.beginCx, uy = py[k] - s.beginCy;
            const double vx = qx[k] - s.endCx, vy = qy[k] - s.endCy;
            s.ox[k] = ux;
            s.oy[k] = uy;
            a += ux * vx + uy * vy;
            b += ux * vy - uy * vx;
            spread += ux * ux + uy * uy;
            endSpread += vx * vx + vy * vy;
        }
        const double fit = std::hypot(a, b);
        // No turn and scale fits at all when the best one shrinks the stroke
        // to its centroid: the end is a mirror image of the begin.
        const bool mirrored = !(fit > 1e-12 * std::sqrt(spread * endSpread));
        const double theta = mirrored ? 0.0 : std::atan2(b, a);
        s.turn = theta + 2 * kPi * static_cast<double>(turns);

        bool zeroEdge = false;
        for (std::size_t k = 1; k < m; ++k)
            zeroEdge = zeroEdge || (px[k] == px[k - 1] && py[k] == py[k - 1]) ||
                       (qx[k] == qx[k - 1] && qy[k] == qy[k - 1]);
        if (motion == Motion::Intrinsic && zeroEdge) {
            if (mirrored) {
                fallBack(Motion::Linear, StrokeFallback::Why::Mirror);
                continue;
            }
            fallBack(Motion::Rigid, StrokeFallback::Why::ZeroEdge);
            s.by = Motion::Rigid;
        }
        if (s.by == Motion::Rigid && mirrored) {
            fallBack(Motion::Linear, StrokeFallback::Why::Mirror);
            continue;
        }

        if (s.by == Motion::Rigid) {
            const double scale = fit / spread;
            s.logScale = std::log(scale);
            const double c = scale * std::cos(theta), sn = scale * std::sin(theta);
            s.restX.resize(m);
            s.restY.resize(m);
            for (std::size_t k = 0; k < m; ++k) {
                s.restX[k] = qx[k] - (s.endCx + c * s.ox[k] - sn * s.oy[k]);
                s.restY[k] = qy[k] - (s.endCy + sn * s.ox[k] + c * s.oy[k]);
            }
        } else {
            const std::size_t edges = m - 1;
            std::vector<double> beginDir(edges), endDir(edges);
            s.length.resize(edges);
            s.lengthChange.resize(edges);
            s.bend.assign(edges, 0.0);
            s.bendChange.assign(edges, 0.0);
            for (std::size_t k = 0; k < edges; ++k) {
                const double bx = px[k + 1] - px[k], by = py[k + 1] - py[k];
                const double ex = qx[k + 1] - qx[k], ey = qy[k + 1] - qy[k];
                beginDir[k] = std::atan2(by, bx);
                endDir[k] = std::atan2(ey, ex);
                s.length[k] = std::hypot(bx, by);
                s.lengthChange[k] = std::hypot(ex, ey) - s.length[k];
                if (k > 0) {
                    s.bend[k] = shorterWay(beginDir[k] - beginDir[k - 1]);
                    s.bendChange[k] = shorterWay(shorterWay(endDir[k] - endDir[k - 1]) - s.bend[k]);
                }
            }
            // The first edge turns with the whole stroke, then the short way
            // to where the end has it, so that the end is reached.
            s.firstDirection = beginDir[0];
            s.turn += shorterWay(endDir[0] - beginDir[0] - theta);
            s.closed = m >= 3 && px[0] == px[m - 1] && py[0] == py[m - 1] && qx[0] == qx[m - 1] &&
                       qy[0] == qy[m - 1];
            if (s.closed) {
                // Edges whose length changes most take most of the closing
                // error; a floor keeps edges that do not change in play.
                double most = 0;
                for (double change : s.lengthChange)
                    most = std::max(most, std::fabs(change));
                const double floor = most > 0 ? 1e-4 * most : 1.0;
                s.weight.resize(edges);
                for (std::size_t k = 0; k < edges; ++k) {
                    const double w =
                        std::max(std::fabs(s.lengthChange[k]), floor) / std::max(most, floor);
                    s.weight[k] = w * w;
                }
            }
        }
        strokes_.push_back(std::move(s));
    }
}

void MotionPlan::place(double f, std::span<std::int32_t> x, std::span<std::int32_t> y) const {
    // The keys themselves are what the linear placing already gave.
    if (f == 0.0 || f == 1.0) return;
    for (const Stroke& s : strokes_) {
        if (s.by == Motion::Rigid)
            placeRigid(s, nullptr, f, x, y);
        else
            placeIntrinsic(s, nullptr, f, x, y);
    }
}

// Parts: 0 and 1 the centroid, 2 the turn, then the log-scale (rigid) or the
// edge lengths and the turning angles (intrinsic).
std::size_t MotionPlan::Stroke::partCount() const {
    return by == Motion::Rigid ? 4 : 3 + 2 * length.size();
}

double MotionPlan::Stroke::change(std::size_t part) const {
    switch (part) {
    case 0:
        return endCx - beginCx;
    case 1:
        return endCy - beginCy;
    case 2:
        return turn;
    default:
        break;
    }
    if (by == Motion::Rigid) return logScale;
    const std::size_t k = part - 3;
    return k < lengthChange.size() ? lengthChange[k] : bendChange[k - lengthChange.size()];
}

std::vector<double> MotionPlan::strokeChanges(std::size_t stroke) const {
    const Stroke& s = strokes_[stroke];
    std::vector<double> changes(s.partCount());
    for (std::size_t part = 0; part < changes.size(); ++part)
        changes[part] = s.change(part);
    return changes;
}

void MotionPlan::placeStroke(std::size_t stroke, std::span<const double> offsets, double f,
                             std::span<std::int32_t> x, std::span<std::int32_t> y) const {
    const Stroke& s = strokes_[stroke];
    if (offsets.size() < s.partCount()) return;
    if (s.by == Motion::Rigid)
        placeRigid(s, offsets.data(), f, x, y);
    else
        placeIntrinsic(s, offsets.data(), f, x, y);
}

void MotionPlan::placeRigid(const Stroke& s, const double* offsets, double f,
                            std::span<std::int32_t> x, std::span<std::int32_t> y) {
    const auto at = [&](std::size_t part) { return offsets ? offsets[part] : f * s.change(part); };
    const double scale = std::exp(at(3));
    const double c = scale * std::cos(at(2)), sn = scale * std::sin(at(2));
    const double cx = s.beginCx + at(0);
    const double cy = s.beginCy + at(1);
    for (std::size_t k = 0; k < s.entries.size(); ++k) {
        const std::size_t j = s.entries[k];
        x[j] = roundHalfEven(cx + c * s.ox[k] - sn * s.oy[k] + f * s.restX[k]);
        y[j] = roundHalfEven(cy + sn * s.ox[k] + c * s.oy[k] + f * s.restY[k]);
    }
}

void MotionPlan::placeIntrinsic(const Stroke& s, const double* offsets, double f,
                                std::span<std::int32_t> x, std::span<std::int32_t> y) {
    const auto at = [&](std::size_t part) { return offsets ? offsets[part] : f * s.change(part); };
    const std::size_t edges = s.length.size();
    // Edge directions and blended lengths.
    std::vector<double> ux(edges), uy(edges), len(edges);
    double direction = s.firstDirection + at(2);
    for (std::size_t k = 0; k < edges; ++k) {
        if (k > 0) direction += s.bend[k] + at(3 + edges + k);
        ux[k] = std::cos(direction);
        uy[k] = std::sin(direction);
        len[k] = s.length[k] + at(3 + k);
    }

    // Walk the edges; a closed stroke must come back to its start.
    std::vector<double> vx(edges + 1, 0.0), vy(edges + 1, 0.0);
    auto walk = [&] {
        for (std::size_t k = 0; k < edges; ++k) {
            vx[k + 1] = vx[k] + len[k] * ux[k];
            vy[k + 1] = vy[k] + len[k] * uy[k];
        }
    };
    walk();
    if (s.closed) {
        const double gapX = vx[edges], gapY = vy[edges];
        // Lengths changed by d_k = w_k (u_k . lambda), the least weighted
        // change (sum of d_k^2 / w_k) that closes the stroke: lambda solves
        // (sum of w_k u_k u_k^T) lambda = -gap.
        double e = 0, g = 0, h = 0;
        for (std::size_t k = 0; k < edges; ++k) {
            e += s.weight[k] * ux[k] * ux[k];
            g += s.weight[k] * ux[k] * uy[k];
            h += s.weight[k] * uy[k] * uy[k];
        }
        const double det = e * h - g * g;
        if (det > 1e-12 * (e + h) * (e + h)) {
            const double lx = (-gapX * h + gapY * g) / det;
            const double ly = (-gapY * e + gapX * g) / det;
            for (std::size_t k = 0; k < edges; ++k)
                len[k] += s.weight[k] * (ux[k] * lx + uy[k] * ly);
            walk();
        } else {
            // All edges parallel: no change of lengths closes it, so the
            // points take the gap in equal shares along the way.
            for (std::size_t k = 1; k <= edges; ++k) {
                const double share = static_cast<double>(k) / static_cast<double>(edges);
                vx[k] -= share * gapX;
                vy[k] -= share * gapY;
            }
        }
        vx[edges] = vx[0];
        vy[edges] = vy[0];
    }

    // The centroid on the straight way between the two keys' centroids.
    double mx = 0, my = 0;
    for (std::size_t k = 0; k <= edges; ++k) {
        mx += vx[k];
        my += vy[k];
    }
    const double n = static_cast<double>(edges + 1);
    const double dx = s.beginCx + at(0) - mx / n;
    const double dy = s.beginCy + at(1) - my / n;
    for (std::size_t k = 0; k <= edges; ++k) {
        const std::size_t j = s.entries[k];
        x[j] = roundHalfEven(vx[k] + dx);
        y[j] = roundHalfEven(vy[k] + dy);
    }
}

} // namespace vellumo
