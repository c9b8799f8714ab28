#pragma once
// The small grammars inside a drawing's attributes: numbers and lengths,
// lists of numbers (points, viewBox), transform lists, and path data with
// all its commands, turned into subpaths of lines, cubic curves and
// elliptical arcs in the element's own units.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "import/Geometry.h"

namespace vellumo::drawing {

// A text of the drawing that does not follow its grammar, or a drawing that
// cannot be taken in; the reader names the file and the element's line.
class DrawingFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// More path segments than the reader allows: it says how many it does.
class TooManySegments : public DrawingFault {
public:
    TooManySegments() : DrawingFault("too many path segments") {}
};

// Part of an ellipse, from its centre: radii rx and ry along axes turned by
// `turn` radians, from angle `start` through `sweep` (positive: towards +y).
struct Arc {
    Point center;
    double rx = 0;
    double ry = 0;
    double turn = 0;
    double start = 0;
    double sweep = 0;
    Point at(double angle) const;
};

struct Segment {
    enum class Kind { Line, Cubic, Arc };
    Kind kind = Kind::Line;
    Point c1; // a cubic's control points
    Point c2;
    Arc arc;
    Point to; // where it ends, exactly as written
};

// One run of the pen: from `start` through the segments; a closed one comes
// back to start.
struct Subpath {
    Point start;
    std::vector<Segment> segments;
    bool closed = false;
};

// Subpaths of a path's d attribute; DrawingFault at the first thing that is
// not path data, naming it and where it stands; TooManySegments once they
// would be more than maxSegments.
std::vector<Subpath> parsePathData(std::string_view d,
                                   std::size_t maxSegments = static_cast<std::size_t>(-1));

// Numbers separated by blanks and/or one comma.
std::vector<double> parseNumbers(std::string_view text);

// A transform list (matrix, translate, scale, rotate, skewX, skewY), the
// first applied last, as the attribute means it.
Affine parseTransform(std::string_view text);

// A length in user units: a number with px, pt, pc, mm, cm, in, em or ex
// after it, or none. Nothing for a percentage; DrawingFault for what is no
// length.
std::optional<double> parseLength(std::string_view text);

// The arc of the path command A from `from`, in the centre form, as the
// drawing format's notes on arcs convert it (radii too small are scaled up).
// Nothing when the ends coincide (the arc is left out); a straight line
// (Segment::Kind::Line) when a radius is zero.
std::optional<Segment> arcSegment(Point from, double rx, double ry, double turnDegrees, bool large,
                                  bool sweep, Point to);

// The segment of a quadratic curve from `from` through control q to `to`.
Segment quadraticSegment(Point from, Point q, Point to);

} // namespace vellumo::drawing
