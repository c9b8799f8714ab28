#include "import/Flatten.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace vellumo::drawing {

namespace {

// However large a curve is drawn, it is cut into at most this many pieces:
// a curve that needs more lies mostly far outside the frame.
constexpr double kMaxPieces = 4096;

std::size_t pieces(double wanted) {
    if (!(wanted > 1)) return 1;
    return static_cast<std::size_t>(std::ceil(std::min(wanted, kMaxPieces)));
}

class Sink {
public:
    Sink(Polyline& out, std::size_t maxPoints) : out_(out), max_(maxPoints) {}
    void add(Point p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            throw DrawingFault("has a point too far out to be drawn");
        if (out_.size() >= max_)
            throw DrawingFault("is too detailed: its curves need more than " +
                               std::to_string(max_) + " points");
        out_.push_back(p);
    }

private:
    Polyline& out_;
    std::size_t max_;
};

// Uniform steps along a cubic stray at most 3/4 of its largest second
// difference over the square of their count.
void cubic(Point p0, Point p1, Point p2, Point p3, double flatness, Sink& sink) {
    const double ddx =
        std::max(std::fabs(p0.x - 2 * p1.x + p2.x), std::fabs(p1.x - 2 * p2.x + p3.x));
    const double ddy =
        std::max(std::fabs(p0.y - 2 * p1.y + p2.y), std::fabs(p1.y - 2 * p2.y + p3.y));
    const std::size_t n = pieces(std::sqrt(0.75 * std::hypot(ddx, ddy) / flatness));
    for (std::size_t i = 1; i < n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        const double u = 1 - t;
        const double a = u * u * u;
        const double b = 3 * u * u * t;
        const double c = 3 * u * t * t;
        const double d = t * t * t;
        sink.add(
            {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
}

// Equal angles along the ellipse, few enough that a chord of the largest
// circle the mapped ellipse fits in strays at most the flatness.
void arc(const Arc& a, const Affine& map, double flatness, Sink& sink) {
    const double r = std::max(a.rx, a.ry) * map.stretch();
    double wanted = 1;
    if (r > flatness) {
        const double step = 2 * std::acos(1 - flatness / r);
        wanted = std::fabs(a.sweep) / step;
    } else if (!std::isfinite(r)) {
        wanted = kMaxPieces;
    }
    const std::size_t n = pieces(wanted);
    for (std::size_t i = 1; i < n; ++i)
        sink.add(map(a.at(a.start + a.sweep * static_cast<double>(i) / static_cast<double>(n))));
}

} // namespace

void flattenSubpath(const Subpath& path, const Affine& map, double flatness, Polyline& out,
                    std::size_t maxPoints) {
    Sink sink(out, maxPoints);
    Point at = map(path.start);
    sink.add(at);
    for (const Segment& s : path.segments) {
        const Point to = map(s.to);
        if (s.kind == Segment::Kind::Cubic)
            cubic(at, map(s.c1), map(s.c2), to, flatness, sink);
        else if (s.kind == Segment::Kind::Arc)
            arc(s.arc, map, flatness, sink);
        sink.add(to);
        at = to;
    }
    const Point start = map(path.start);
    if (path.closed && !(at == start)) sink.add(start);
}

} // namespace vellumo::drawing
