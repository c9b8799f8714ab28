#pragma once
// Points and affine maps of a drawing brought in, in floating point until
// the outline's whole pixels are taken from them at the very end.
#include <algorithm>
#include <cmath>
#include <vector>

namespace vellumo::drawing {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};
using Polyline = std::vector<Point>;

// x' = a x + c y + e, y' = b x + d y + f: the order a drawing's transform
// attribute writes them in, matrix(a, b, c, d, e, f).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    Point operator()(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // This map after `inner`: (this * inner)(p) == this(inner(p)).
    Affine operator*(const Affine& inner) const {
        return {a * inner.a + c * inner.b,     b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,     b * inner.c + d * inner.d,
                a * inner.e + c * inner.f + e, b * inner.e + d * inner.f + f};
    }
    // At least the largest factor by which the map stretches a length.
    double stretch() const { return std::sqrt(a * a + b * b + c * c + d * d); }
    bool finite() const {
        return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) &&
               std::isfinite(e) && std::isfinite(f);
    }
    friend bool operator==(const Affine&, const Affine&) = default;
};

inline Affine translation(double x, double y) {
    return {1, 0, 0, 1, x, y};
}
inline Affine scaling(double sx, double sy) {
    return {sx, 0, 0, sy, 0, 0};
}

// The distance of p from the segment a-b (from a when they coincide).
inline double segmentDistance(Point p, Point a, Point b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = 0;
    if (len2 > 0) t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

} // namespace vellumo::drawing
