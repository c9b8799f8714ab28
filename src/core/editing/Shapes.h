#pragma once
// The generated outlines of the editor: circle, square, star and random
// points. Each gives its points only; the editor replaces its lines with
// them and closes them with the end marker.
#include <cstdint>
#include <random>
#include <vector>

#include "outline/Outline.h"

namespace vellumo {

class LineList;

namespace editing {

// A point of a generated outline: an entry of the core's outline value.
using Point = OutlineEntry;

// 31 points on radius 50 about (80, 60), 12 degrees apart, from the
// rightmost point clockwise on the canvas (y grows downward) back to it.
std::vector<Point> circlePoints();
// 41 points, one every 10 pixels round (30,10)-(130,110), clockwise from
// (30,10) back to it.
std::vector<Point> squarePoints();
// 6 points on the circle's ring tracing a pentagram, one tip at the top,
// the last equal to the first.
std::vector<Point> starPoints();
// 31 points, x from 30 to 129 and y from 10 to 109, uniformly drawn from
// the source, x before y. The stroke is not closed.
std::vector<Point> randomPoints(std::mt19937& source);

// A generator seeded from the clock's finest tick, so that two quick
// presses still give different outlines.
std::mt19937 clockSeededSource();

// Empties the lines, then appends one entry line per point.
void replaceWithPoints(LineList& lines, const std::vector<Point>& points);

} // namespace editing
} // namespace vellumo
