#include "import/Simplify.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <queue>

namespace vellumo::drawing {

namespace {

// A piece of a stroke between two kept points, with the point between them
// farthest from it. `strays` is how far that point is, but never more than
// the piece it was split from strays: so the pieces are taken in the order
// in which a falling tolerance would split them.
struct Piece {
    double strays = 0;
    double farthest = 0; // as far as it is
    std::size_t stroke = 0;
    std::size_t from = 0;
    std::size_t to = 0;
    std::size_t split = 0; // where
};

// The farthest first; among equals, the earlier, so that the result does
// not depend on the queue.
struct Nearer {
    bool operator()(const Piece& a, const Piece& b) const {
        if (a.strays != b.strays) return a.strays < b.strays;
        if (a.stroke != b.stroke) return a.stroke > b.stroke;
        return a.from > b.from;
    }
};

using Queue = std::priority_queue<Piece, std::vector<Piece>, Nearer>;

void push(Queue& queue, const Polyline& line, std::size_t stroke, std::size_t from, std::size_t to,
          double limit) {
    if (to - from < 2) return;
    Piece p{0, 0, stroke, from, to, from};
    for (std::size_t i = from + 1; i < to; ++i) {
        const double d = segmentDistance(line[i], line[from], line[to]);
        if (d > p.farthest) {
            p.farthest = d;
            p.split = i;
        }
    }
    if (p.farthest == 0) return;
    p.strays = std::min(p.farthest, limit);
    queue.push(p);
}

std::int32_t pixel(double v) {
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::lround(std::clamp(v, lo, hi)));
}

} // namespace

Simplified simplifyStrokes(const std::vector<Polyline>& strokes, double tolerance,
                           std::size_t room) {
    constexpr double kUnbounded = std::numeric_limits<double>::infinity();
    Simplified result;
    result.tolerance = tolerance;
    std::vector<std::vector<bool>> kept(strokes.size());
    Queue queue;
    std::size_t used = 0;
    std::size_t count = 0;
    for (std::size_t s = 0; s < strokes.size(); ++s) {
        const Polyline& line = strokes[s];
        const std::size_t n = line.size();
        if (n < 2) continue;
        kept[s].assign(n, false);
        kept[s][0] = kept[s][n - 1] = true;
        used += count++ > 0 ? 3 : 2;
        // A closed stroke keeps its farthest point too, or it would shrink
        // to a dot.
        std::size_t far = 0;
        double farthest = 0;
        if (line.front() == line.back()) {
            for (std::size_t i = 1; i + 1 < n; ++i) {
                const double d = segmentDistance(line[i], line[0], line[0]);
                if (d > farthest) {
                    farthest = d;
                    far = i;
                }
            }
        }
        if (far > 0) {
            kept[s][far] = true;
            ++used;
            push(queue, line, s, 0, far, kUnbounded);
            push(queue, line, s, far, n - 1, kUnbounded);
        } else {
            push(queue, line, s, 0, n - 1, kUnbounded);
        }
    }
    if (used > room) {
        result.fits = false;
        result.needed = used;
        return result;
    }
    while (!queue.empty()) {
        const Piece p = queue.top();
        if (p.strays <= tolerance) break;
        if (used == room) {
            // How far the points left out now lie from the strokes.
            result.raised = true;
            result.tolerance = 0;
            for (; !queue.empty(); queue.pop())
                result.tolerance = std::max(result.tolerance, queue.top().farthest);
            break;
        }
        queue.pop();
        kept[p.stroke][p.split] = true;
        ++used;
        push(queue, strokes[p.stroke], p.stroke, p.from, p.split, p.strays);
        push(queue, strokes[p.stroke], p.stroke, p.split, p.to, p.strays);
    }

    for (std::size_t s = 0; s < strokes.size(); ++s) {
        Outline stroke;
        for (std::size_t i = 0; i < kept[s].size(); ++i) {
            if (!kept[s][i]) continue;
            // A negative x would read as a marker.
            const OutlineEntry e{std::max(pixel(strokes[s][i].x), 0), pixel(strokes[s][i].y)};
            if (stroke.empty() || !(stroke.back() == e)) stroke.push_back(e);
        }
        if (stroke.size() < 2) continue;
        if (result.strokes++ > 0) result.entries.push_back(kPenUpEntry);
        result.entries.insert(result.entries.end(), stroke.begin(), stroke.end());
    }
    return result;
}

} // namespace vellumo::drawing
