#pragma once
// Subpaths in straight pieces: each curve and arc, mapped into the outline's
// pixels, cut into pieces that stray from it by no more than the flatness.
#include <cstddef>

#include "import/Geometry.h"
#include "import/PathData.h"

namespace vellumo::drawing {

// The subpath through `map`, appended to out: its start, then the points
// of every segment (a closed subpath ends on its start). Every point lies
// on the drawing; between two of them the drawing strays at most `flatness`
// from the straight piece. DrawingFault when out would pass maxPoints, or
// a point is no finite number.
void flattenSubpath(const Subpath& path, const Affine& map, double flatness, Polyline& out,
                    std::size_t maxPoints);

} // namespace vellumo::drawing
