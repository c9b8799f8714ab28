#pragma once
// Strokes made few points: Ramer–Douglas–Peucker within a tolerance, the
// tolerance raised as far as needed for the strokes to fit the entries an
// outline has left, and the points then taken to whole pixels.
#include <cstddef>
#include <vector>

#include "import/Geometry.h"
#include "outline/Outline.h"

namespace vellumo::drawing {

struct Simplified {
    // The strokes' points in whole pixels, a pen-up marker between two
    // strokes; a stroke left with fewer than two distinct points is dropped.
    Outline entries;
    std::size_t strokes = 0;
    // The tolerance used: the one asked for, or the distance by which the
    // strokes now stray from the points given when it had to be raised.
    double tolerance = 0;
    bool raised = false;
    // False when even the fewest points the strokes can have (both ends; a
    // closed stroke also its farthest point) with their markers take more
    // than `room`; `needed` is then that many.
    bool fits = true;
    std::size_t needed = 0;
};

// Each stroke keeps its ends and, split at the point farthest from the
// piece kept so far, every point that strays more than `tolerance` from it.
// When that takes more than `room` entries (points and the markers between
// strokes), the farthest points are kept first, across all strokes, as long
// as there is room. Costs at most `room` passes over the points.
Simplified simplifyStrokes(const std::vector<Polyline>& strokes, double tolerance,
                           std::size_t room);

} // namespace vellumo::drawing
