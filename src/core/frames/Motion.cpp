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

// The end key's y of entry j, as endKeyX.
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
        if (kindOf(d.BeginX[j]) != kindOf(endKeyX(d, j))) return false;
    return true;
}

// Every point of the list at the same place.
bool allCoincide(const std::vector<double>& x, const std::vector<double>& y) {
    for (std::size_t k = 1; k < x.size(); ++k)
        if (x[k] != x[0] || y[k] != y[0]) return false;
    return true;
}

// The mean of the first n values.
double mean(const std::vector<double>& v, std::size_t n) {
    double sum = 0;
    for (std::size_t k = 0; k < n; ++k)
        sum += v[k];
    return sum / static_cast<double>(n);
}

} // namespace

std::int32_t endKeyX(const PointTables& d, std::size_t j) {
    return d.BeginX[j] >= 0 ? wrapAdd(d.BeginX[j], d.EndX[j]) : d.EndX[j];
}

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
        case StrokeFallback::Why::Reversal:
            text += "a bend flips over, with no clear way round";
            break;
        }
    }
    return text;
}

struct MotionPlan::Keys {
    std::vector<double> px, py, qx, qy; // the begin and the end points
    bool closed = false;                // the last point is the first again, in both keys

    Keys(const PointTables& d, const std::vector<std::size_t>& points) {
        for (const std::size_t j : points) {
            px.push_back(d.BeginX[j]);
            py.push_back(d.BeginY[j]);
            qx.push_back(endKeyX(d, j));
            qy.push_back(endY(d, j));
        }
        const std::size_t m = points.size();
        closed = m >= 3 && px[0] == px[m - 1] && py[0] == py[m - 1] && qx[0] == qx[m - 1] &&
                 qy[0] == qy[m - 1];
    }
    // The points that make the shape: a closed stroke's last one is its first.
    std::size_t shape() const { return closed ? px.size() - 1 : px.size(); }
};

struct MotionPlan::Fit {
    double beginCx = 0, beginCy = 0, endCx = 0, endCy = 0; // the centres
    // With u a begin point and v its end point about their centres: the sums
    // of u.v and u x v, the best turn being atan2(b, a) and its scale
    // |(a, b)| / spread; then the same with u reflected (ux, -uy).
    double a = 0, b = 0, mirrorA = 0, mirrorB = 0;
    double spread = 0, endSpread = 0; // the sums of |u|^2 and |v|^2

    double turnFit() const { return std::hypot(a, b); }
    // The best turn shrinks the stroke to its centre: no turn fits at all.
    bool degenerate() const { return !(turnFit() > 1e-12 * std::sqrt(spread * endSpread)); }
    // The best turn, none when none fits.
    double turn() const { return degenerate() ? 0.0 : std::atan2(b, a); }
    // The shares of the end's spread that the best turn, and the best turn of
    // the mirror image, leave unexplained: 1 - |(a, b)|^2 / (spread endSpread).
    double left() const { return 1 - (a * a + b * b) / (spread * endSpread); }
    double mirrorLeft() const {
        return 1 - (mirrorA * mirrorA + mirrorB * mirrorB) / (spread * endSpread);
    }
    bool mirrored() const {
        const double turn = left();
        return turn >= kMirrorLeft && mirrorLeft() <= turn / 2;
    }
};

namespace {

// The directions of a polyline's edges.
std::vector<double> edgeDirections(const std::vector<double>& x, const std::vector<double>& y) {
    std::vector<double> dir(x.size() - 1);
    for (std::size_t k = 0; k + 1 < x.size(); ++k)
        dir[k] = std::atan2(y[k + 1] - y[k], x[k + 1] - x[k]);
    return dir;
}

// The turning angle from edge k - 1 to edge k, and its change from the begin
// to the end, each the short way round.
double bendAt(const std::vector<double>& dir, std::size_t k) {
    return shorterWay(dir[k] - dir[k - 1]);
}
double bendChangeAt(const std::vector<double>& beginDir, const std::vector<double>& endDir,
                    std::size_t k) {
    return shorterWay(bendAt(endDir, k) - bendAt(beginDir, k));
}

bool hasZeroEdge(const std::vector<double>& x, const std::vector<double>& y) {
    for (std::size_t k = 1; k < x.size(); ++k)
        if (x[k] == x[k - 1] && y[k] == y[k - 1]) return true;
    return false;
}

} // namespace

// The least-squares similarity without reflection that carries the begin
// points onto the end points about their centres, and the same for the
// begin's mirror image.
MotionPlan::Fit MotionPlan::fit(const Keys& k) {
    const std::size_t n = k.shape();
    Fit f;
    f.beginCx = mean(k.px, n);
    f.beginCy = mean(k.py, n);
    f.endCx = mean(k.qx, n);
    f.endCy = mean(k.qy, n);
    for (std::size_t i = 0; i < n; ++i) {
        const double ux = k.px[i] - f.beginCx, uy = k.py[i] - f.beginCy;
        const double vx = k.qx[i] - f.endCx, vy = k.qy[i] - f.endCy;
        f.a += ux * vx + uy * vy;
        f.b += ux * vy - uy * vx;
        f.mirrorA += ux * vx - uy * vy;
        f.mirrorB += ux * vy + uy * vx;
        f.spread += ux * ux + uy * uy;
        f.endSpread += vx * vx + vy * vy;
    }
    return f;
}

// The fallbacks: a stroke moves linearly when its markers do not line up,
// when it is a single point (its straight line is the answer, unnamed), when
// its points coincide in a key, or when it is mirrored; an intrinsic stroke
// with an edge of length zero moves rigidly, and one with a bend that turns
// about half way round moves linearly.
MotionPlan::Choice MotionPlan::choose(Motion motion, bool markersLineUp, const Keys& keys,
                                      const Fit& best) {
    using Why = StrokeFallback::Why;
    if (!markersLineUp) return {Motion::Linear, Why::Markers};
    if (keys.px.size() == 1) return {Motion::Linear, std::nullopt};
    if (allCoincide(keys.px, keys.py) || allCoincide(keys.qx, keys.qy))
        return {Motion::Linear, Why::Coincide};
    const bool zeroEdge = motion == Motion::Intrinsic &&
                          (hasZeroEdge(keys.px, keys.py) || hasZeroEdge(keys.qx, keys.qy));
    // Rigid motion scales by the fit, so it needs one; intrinsic motion takes
    // only the fit's turn, none when there is none.
    const bool rigid = motion == Motion::Rigid || zeroEdge;
    if (best.mirrored() || (rigid && best.degenerate())) return {Motion::Linear, Why::Mirror};
    if (zeroEdge) return {Motion::Rigid, Why::ZeroEdge};
    if (motion == Motion::Intrinsic) {
        const std::vector<double> beginDir = edgeDirections(keys.px, keys.py);
        const std::vector<double> endDir = edgeDirections(keys.qx, keys.qy);
        for (std::size_t k = 1; k < beginDir.size(); ++k)
            if (std::fabs(bendChangeAt(beginDir, endDir, k)) >= kPi - kReversalMargin)
                return {Motion::Linear, Why::Reversal};
    }
    return {motion, std::nullopt};
}

// Rigid: the begin points about their centre, turned and scaled by the fit,
// and what that leaves of the way to the end points.
void MotionPlan::setUpRigid(Stroke& s, const Keys& k, const Fit& best) {
    const double theta = best.turn();
    const double scale = best.turnFit() / best.spread;
    s.logScale = std::log(scale);
    const double c = scale * std::cos(theta), sn = scale * std::sin(theta);
    const std::size_t m = k.px.size();
    s.ox.resize(m);
    s.oy.resize(m);
    s.restX.resize(m);
    s.restY.resize(m);
    for (std::size_t i = 0; i < m; ++i) {
        s.ox[i] = k.px[i] - best.beginCx;
        s.oy[i] = k.py[i] - best.beginCy;
        s.restX[i] = k.qx[i] - (best.endCx + c * s.ox[i] - sn * s.oy[i]);
        s.restY[i] = k.qy[i] - (best.endCy + sn * s.ox[i] + c * s.oy[i]);
    }
}

// Intrinsic: edge lengths and their change, the bends at the inner points
// and their change, the first edge's direction; a closed stroke's weights
// for closing it again.
void MotionPlan::setUpIntrinsic(Stroke& s, const Keys& k, const Fit& best) {
    const std::size_t edges = k.px.size() - 1;
    const std::vector<double> beginDir = edgeDirections(k.px, k.py);
    const std::vector<double> endDir = edgeDirections(k.qx, k.qy);
    s.length.resize(edges);
    s.lengthChange.resize(edges);
    s.bend.assign(edges, 0.0);
    s.bendChange.assign(edges, 0.0);
    for (std::size_t i = 0; i < edges; ++i) {
        s.length[i] = std::hypot(k.px[i + 1] - k.px[i], k.py[i + 1] - k.py[i]);
        s.lengthChange[i] = std::hypot(k.qx[i + 1] - k.qx[i], k.qy[i + 1] - k.qy[i]) - s.length[i];
        if (i > 0) {
            s.bend[i] = bendAt(beginDir, i);
            s.bendChange[i] = bendChangeAt(beginDir, endDir, i);
        }
    }
    // The first edge turns with the whole stroke, then the short way to
    // where the end has it, so that the end is reached.
    s.firstDirection = beginDir[0];
    s.turn += shorterWay(endDir[0] - beginDir[0] - best.turn());
    s.closed = k.closed;
    if (s.closed) {
        // Edges whose length changes most take most of the closing error; a
        // floor keeps edges that do not change in play.
        double most = 0;
        for (double change : s.lengthChange)
            most = std::max(most, std::fabs(change));
        const double floor = most > 0 ? 1e-4 * most : 1.0;
        s.weight.resize(edges);
        for (std::size_t i = 0; i < edges; ++i) {
            const double w = std::max(std::fabs(s.lengthChange[i]), floor) / std::max(most, floor);
            s.weight[i] = w * w;
        }
    }
}

MotionPlan::MotionPlan(const PointTables& d, int last, Motion motion, std::int32_t turns)
    : motion_(motion) {
    if (motion == Motion::Linear) return;
    last = std::clamp(last, 0, kTableSize - 1);
    int number = 0;
    for (const Span& span : strokeSpans(d, last)) {
        ++number;
        const Keys keys(d, span.points);
        const Fit best = fit(keys);
        const Choice choice = choose(motion, markersLineUp(d, span), keys, best);
        if (choice.why)
            fallbacks_.push_back(
                {number, span.points.front(), span.points.back(), choice.by, *choice.why});
        if (choice.by == Motion::Linear) continue;
        Stroke s;
        s.by = choice.by;
        s.entries = span.points;
        s.beginCx = best.beginCx;
        s.beginCy = best.beginCy;
        s.endCx = best.endCx;
        s.endCy = best.endCy;
        // The stroke's own turn and the whole turns added to it.
        s.turn = best.turn() + 2 * kPi * static_cast<double>(turns);
        if (s.by == Motion::Rigid)
            setUpRigid(s, keys, best);
        else
            setUpIntrinsic(s, keys, best);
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

// Parts: 0 and 1 the centre, 2 the turn, then the log-scale (rigid) or the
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

    // The centre on the straight way between the two keys' centres, a
    // closed stroke's last point (its first) counted once.
    const std::size_t shape = s.closed ? edges : edges + 1;
    double mx = 0, my = 0;
    for (std::size_t k = 0; k < shape; ++k) {
        mx += vx[k];
        my += vy[k];
    }
    const double n = static_cast<double>(shape);
    const double dx = s.beginCx + at(0) - mx / n;
    const double dy = s.beginCy + at(1) - my / n;
    for (std::size_t k = 0; k <= edges; ++k) {
        const std::size_t j = s.entries[k];
        x[j] = roundHalfEven(vx[k] + dx);
        y[j] = roundHalfEven(vy[k] + dy);
    }
}

std::string_view motionDisplayName(Motion motion) {
    switch (motion) {
    case Motion::Rigid: return "Rigid";
    case Motion::Intrinsic: return "Intrinsic";
    case Motion::Linear: break;
    }
    return "Linear";
}

} // namespace vellumo
