/*
 * Parses a drawing's attribute texts: path data into subpaths of lines, cubics and arcs, plain
 * number lists, transform lists into one Affine, and lengths into pixels. A Scanner reads tokens
 * left to right for all four, and throws DrawingFault naming the character it stands on. For path
 * data, PathBuilder opens a subpath at the first segment after a move or close and remembers the
 * last cubic or quadratic control so that S and T can reflect it. Quadratics become cubics, and
 * arcs given by their end points become center-and-angle Arc segments.
 */
#include "import/PathData.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

namespace vellumo::drawing {

namespace {

// Only these four count as blanks; any other character is left for the token readers, which reject
// it.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the attribute grammars' tokens left to right.
class Scanner {
public:
    // The scanner holds a view, so the text must outlive it.
    explicit Scanner(std::string_view text) : s_(text) {}

    bool atEnd() const { return i_ >= s_.size(); }
    // At the end this gives '\0', which matches no sign, digit, comma, parenthesis or letter the
    // callers test for.
    char peek() const { return atEnd() ? '\0' : s_[i_]; }
    void skip() { ++i_; }
    // Where the reader stands, counted from 1, for messages.
    std::size_t column() const { return i_ + 1; }

    void skipBlanks() {
        while (!atEnd() && isBlank(s_[i_]))
            ++i_;
    }
    // Blanks, at most one comma, blanks.
    void skipSeparator() {
        skipBlanks();
        if (peek() == ',') {
            ++i_;
            skipBlanks();
        }
    }

    // The length of the number that starts here, 0 when none does.
    std::size_t numberLength() const {
        // Example: in "-.5e3x" the sign, the fraction ".5" and the exponent "e3" are taken, giving
        // 5. In "1em" the exponent test fails, giving 1.
        std::size_t j = i_;
        if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) ++j;
        const std::size_t digitsFrom = j;
        while (j < s_.size() && isDigit(s_[j]))
            ++j;
        bool digits = j > digitsFrom;
        if (j < s_.size() && s_[j] == '.') {
            const std::size_t fraction = ++j;
            while (j < s_.size() && isDigit(s_[j]))
                ++j;
            digits = digits || j > fraction;
        }
        // Neither whole nor fraction digits: a lone "." or "-" is no number.
        if (!digits) return 0;
        // An exponent only when digits follow it: "1em" is 1 and a unit.
        if (j < s_.size() && (s_[j] == 'e' || s_[j] == 'E')) {
            std::size_t k = j + 1;
            if (k < s_.size() && (s_[k] == '+' || s_[k] == '-')) ++k;
            if (k < s_.size() && isDigit(s_[k])) {
                while (k < s_.size() && isDigit(s_[k]))
                    ++k;
                j = k;
            }
        }
        return j - i_;
    }
    bool atNumber() const { return numberLength() > 0; }

    // `what` names the place in messages ("after \"L\"").
    double number(const std::string& what) {
        const std::size_t n = numberLength();
        if (n == 0) throw fault("a number is missing " + what);
        std::string_view token = s_.substr(i_, n);
        // std::from_chars takes no leading '+', so it is dropped here; the message still quotes
        // the token as written.
        if (token.front() == '+') token.remove_prefix(1);
        double v = 0;
        const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
        // A token like "1e999" overflows and is refused, as is any result that is not finite.
        if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(v))
            throw fault("the number \"" + std::string(s_.substr(i_, n)) + "\" is out of range");
        i_ += n;
        return v;
    }

    // An arc's flag: one digit 0 or 1, which may touch what follows it.
    bool flag(const std::string& what) {
        // Being one character, a flag needs no separator: in "a10 10 0 115 5" the flags are 1 and
        // 1 and the end point is 5 5.
        if (peek() != '0' && peek() != '1') throw fault("a flag 0 or 1 is missing " + what);
        return s_[i_++] == '1';
    }

    // The unread text; parseLength takes its unit from here.
    std::string_view rest() const { return s_.substr(i_); }

    DrawingFault fault(const std::string& what) const {
        return DrawingFault(what + " at character " + std::to_string(column()));
    }

private:
    std::string_view s_;
    std::size_t i_ = 0;
};

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// Signed angle from u to v in (-pi, pi], from the cross and dot products, so the vectors' lengths
// do not matter: u=(1,0), v=(0,1) gives pi/2.
double angleBetween(double ux, double uy, double vx, double vy) {
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
}

Segment line(Point to) {
    Segment s;
    s.kind = Segment::Kind::Line;
    s.to = to;
    return s;
}

Segment cubic(Point c1, Point c2, Point to) {
    Segment s;
    s.kind = Segment::Kind::Cubic;
    s.c1 = c1;
    s.c2 = c2;
    s.to = to;
    return s;
}

// The control mirrored through `about`: control (1,2) about (3,3) gives (5,4).
Point reflect(Point control, Point about) {
    return {2 * about.x - control.x, 2 * about.y - control.y};
}

// Builds the subpaths as the commands come.
class PathBuilder {
public:
    std::vector<Subpath> paths;

    // A move ends an open subpath without closing it, but creates none itself: the subpath appears
    // only when a segment is added, so a lone M adds nothing. Clearing the controls makes an S or
    // T right after it reflect the current point.
    void moveTo(Point p) {
        current_ = p;
        open_ = false;
        start_ = p;
        lastCubic_.reset();
        lastQuad_.reset();
    }
    Point current() const { return current_; }

    // A segment passing no control clears both, so an S after an L or Q reflects only the current
    // point.
    void add(const Segment& s, std::optional<Point> cubicControl = {},
             std::optional<Point> quadControl = {}) {
        if (!open_) {
            paths.push_back({start_, {}, false});
            open_ = true;
        }
        paths.back().segments.push_back(s);
        current_ = s.to;
        lastCubic_ = cubicControl;
        lastQuad_ = quadControl;
    }
    // The point an S reflects: the last C or S control, else the current point.
    Point cubicReflection() const { return reflect(lastCubic_.value_or(current_), current_); }
    Point quadReflection() const { return reflect(lastQuad_.value_or(current_), current_); }

    void close() {
        // "M x y Z" draws nothing; a later command starts again from x y.
        if (open_) {
            paths.back().closed = true;
            open_ = false;
        }
        // After Z the pen is back at the subpath's start, so the next relative command counts from
        // there and its segment opens a new subpath there.
        current_ = start_;
        lastCubic_.reset();
        lastQuad_.reset();
    }
    // A command after Z starts a new subpath from where the closed one began.
    void noCurve() {
        // Used when an arc between equal points draws nothing: it still ends a run of curves, so a
        // following S or T reflects the current point.
        lastCubic_.reset();
        lastQuad_.reset();
    }

private:
    Point current_;
    Point start_;
    bool open_ = false;
    std::optional<Point> lastCubic_;
    std::optional<Point> lastQuad_;
};

// Only the sign is used below: -1 marks a letter that is no path command.
int argumentCount(char upper) {
    switch (upper) {
    case 'M':
    case 'L':
    case 'T':
        return 2;
    case 'H':
    case 'V':
        return 1;
    case 'C':
        return 6;
    case 'S':
    case 'Q':
        return 4;
    case 'A':
        return 7;
    case 'Z':
        return 0;
    default:
        return -1;
    }
}

} // namespace

// The point at parameter `angle` on an ellipse with radii rx, ry, turned by `turn` about its
// center: with turn 0, angle 0 gives center plus (rx, 0).
Point Arc::at(double angle) const {
    const double ct = std::cos(turn);
    const double st = std::sin(turn);
    const double ex = rx * std::cos(angle);
    const double ey = ry * std::sin(angle);
    return {center.x + ct * ex - st * ey, center.y + st * ex + ct * ey};
}

std::optional<Segment> arcSegment(Point from, double rx, double ry, double turnDegrees, bool large,
                                  bool sweep, Point to) {
    // An arc whose ends coincide draws nothing.
    if (from == to) return std::nullopt;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0 || ry == 0) return line(to);
    // fmod keeps the angle within one turn before it becomes radians.
    const double phi = radians(std::fmod(turnDegrees, 360.0));
    const double cp = std::cos(phi);
    const double sp = std::sin(phi);
    // Half the chord from `to` to `from`, turned into the ellipse's own axes.
    const double hx = (from.x - to.x) / 2;
    const double hy = (from.y - to.y) / 2;
    const double x1 = cp * hx + sp * hy;
    const double y1 = -sp * hx + cp * hy;
    // Radii too small to reach are scaled up until they just do.
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // Scaling both radii by sqrt(lambda) makes lambda exactly 1. Example: from (0,0) to (4,0) with
    // radii 1 gives lambda 4, so radii 2.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double rx2 = rx * rx;
    const double ry2 = ry * ry;
    const double den = rx2 * y1 * y1 + ry2 * x1 * x1;
    // In that example den is 16, the root is of zero, and the center falls at the chord's middle
    // (2,0). The max() keeps rounding from taking a root of a tiny negative.
    double coef = den > 0 ? std::sqrt(std::max(0.0, (rx2 * ry2 - den) / den)) : 0;
    // Two ellipses fit through the ends; the sign picks the one the two flags ask for.
    if (large == sweep) coef = -coef;
    const double cx1 = coef * rx * y1 / ry;
    const double cy1 = -coef * ry * x1 / rx;
    Segment s;
    s.kind = Segment::Kind::Arc;
    s.to = to;
    s.arc.center = {cp * cx1 - sp * cy1 + (from.x + to.x) / 2,
                    sp * cx1 + cp * cy1 + (from.y + to.y) / 2};
    s.arc.rx = rx;
    s.arc.ry = ry;
    s.arc.turn = phi;
    // From the center to each end in the ellipse's scaled frame, as vectors whose angles give the
    // start and the sweep.
    const double ux = (x1 - cx1) / rx;
    const double uy = (y1 - cy1) / ry;
    const double vx = (-x1 - cx1) / rx;
    const double vy = (-y1 - cy1) / ry;
    s.arc.start = angleBetween(1, 0, ux, uy);
    double delta = angleBetween(ux, uy, vx, vy);
    // Sweep 1 draws with increasing angle, 0 with decreasing. In the example the raw delta is -pi,
    // which becomes pi for sweep 1 and stays -pi for sweep 0.
    if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
    if (sweep && delta < 0) delta += 2 * std::numbers::pi;
    s.arc.sweep = delta;
    // Values that overflowed, as from huge radii, fall back to a straight line to the end point.
    if (!std::isfinite(s.arc.center.x) || !std::isfinite(s.arc.center.y) ||
        !std::isfinite(s.arc.rx) || !std::isfinite(s.arc.ry))
        return line(to);
    return s;
}

Segment quadraticSegment(Point from, Point q, Point to) {
    // The same curve as a cubic, with controls two thirds of the way from each end toward q: from
    // (0,0), q (3,3), to (6,0) gives (2,2) and (4,2).
    return cubic({from.x + 2.0 / 3.0 * (q.x - from.x), from.y + 2.0 / 3.0 * (q.y - from.y)},
                 {to.x + 2.0 / 3.0 * (q.x - to.x), to.y + 2.0 / 3.0 * (q.y - to.y)}, to);
}

std::vector<Subpath> parsePathData(std::string_view d, std::size_t maxSegments) {
    Scanner in(d);
    PathBuilder path;
    in.skipBlanks();
    if (in.atEnd()) return {};
    char command = 0;
    bool first = true;
    std::size_t segments = 0;
    while (true) {
        in.skipBlanks();
        if (in.atEnd()) break;
        const char c = in.peek();
        // A letter is a command only in the list argumentCount knows; clearing 0x20 turns a lower
        // case letter into upper case.
        const bool letter = argumentCount(static_cast<char>(c & ~0x20)) >= 0 &&
                            ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
        if (letter) {
            // A path begins with a move.
            if (first && c != 'M' && c != 'm') throw in.fault("the path does not begin with M");
            command = c;
            in.skip();
        } else if (!in.atNumber() || command == 0 || command == 'Z' || command == 'z') {
            throw in.fault("\"" + std::string(1, c) + "\" is no path command");
        }
        first = false;
        // Each command letter and each repeated set counts, M and Z included, before any number is
        // read.
        if (++segments > maxSegments) throw TooManySegments();
        const bool relative = command >= 'a';
        const char upper = static_cast<char>(command & ~0x20);
        const std::string after = "after \"" + std::string(1, command) + "\"";
        if (upper == 'Z') {
            path.close();
            continue;
        }
        // One set of arguments; more sets repeat the command.
        in.skipBlanks();
        const Point from = path.current();
        // Relative points in one set all count from the point where the set began: "c 1 1 2 2 3 3"
        // from (10,10) ends at (13,13).
        const Point base = relative ? from : Point{};
        auto coord = [&](double origin) { return in.number(after) + origin; };
        auto separator = [&] { in.skipSeparator(); };
        auto pointArg = [&] {
            const double x = coord(base.x);
            separator();
            const double y = coord(base.y);
            return Point{x, y};
        };
        switch (upper) {
        case 'M': {
            const Point p = pointArg();
            path.moveTo(p);
            // Further pairs are lines.
            command = relative ? 'l' : 'L';
            break;
        }
        case 'L':
            path.add(line(pointArg()));
            break;
        case 'H':
            path.add(line({coord(base.x), from.y}));
            break;
        case 'V':
            path.add(line({from.x, coord(base.y)}));
            break;
        case 'C': {
            const Point c1 = pointArg();
            separator();
            const Point c2 = pointArg();
            separator();
            const Point to = pointArg();
            // Kept so that a following S reflects c2.
            path.add(cubic(c1, c2, to), c2);
            break;
        }
        case 'S': {
            const Point c1 = path.cubicReflection();
            const Point c2 = pointArg();
            separator();
            const Point to = pointArg();
            path.add(cubic(c1, c2, to), c2);
            break;
        }
        case 'Q': {
            const Point q = pointArg();
            separator();
            const Point to = pointArg();
            path.add(quadraticSegment(from, q, to), {}, q);
            break;
        }
        case 'T': {
            // With no Q or T just before, this is the current point.
            const Point q = path.quadReflection();
            const Point to = pointArg();
            path.add(quadraticSegment(from, q, to), {}, q);
            break;
        }
        case 'A': {
            // Radii and turn are never shifted, even for "a"; only the end point is relative.
            const double rx = in.number(after);
            separator();
            const double ry = in.number(after);
            separator();
            const double turn = in.number(after);
            separator();
            const bool large = in.flag(after);
            separator();
            const bool sweep = in.flag(after);
            separator();
            const Point to = pointArg();
            // An arc that draws nothing still ends the run of curves.
            if (const std::optional<Segment> s = arcSegment(from, rx, ry, turn, large, sweep, to))
                path.add(*s);
            else
                path.noCurve();
            break;
        }
        default:
            break;
        }
        // Between one set and the next, or before the next command.
        in.skipSeparator();
    }
    return std::move(path.paths);
}

// Blank text gives no numbers. "1,2," is read as 1 and 2, while in "1,,2" the second comma is read
// where a number should be and faults.
std::vector<double> parseNumbers(std::string_view text) {
    Scanner in(text);
    std::vector<double> numbers;
    in.skipBlanks();
    while (!in.atEnd()) {
        numbers.push_back(in.number("in the list"));
        in.skipSeparator();
    }
    return numbers;
}

Affine parseTransform(std::string_view text) {
    Scanner in(text);
    Affine m;
    in.skipBlanks();
    while (!in.atEnd()) {
        std::string name;
        // A transform's name is its letters only.
        while (!in.atEnd() &&
               ((in.peek() >= 'a' && in.peek() <= 'z') || (in.peek() >= 'A' && in.peek() <= 'Z'))) {
            name += in.peek();
            in.skip();
        }
        if (name.empty()) throw in.fault("a transform's name is missing");
        in.skipBlanks();
        if (in.peek() != '(') throw in.fault("\"(\" is missing after \"" + name + "\"");
        in.skip();
        in.skipBlanks();
        std::vector<double> a;
        while (in.peek() != ')') {
            if (in.atEnd()) throw in.fault("\")\" is missing after \"" + name + "\"");
            a.push_back(in.number("in \"" + name + "\""));
            in.skipSeparator();
        }
        in.skip();
        const std::size_t n = a.size();
        auto wrongCount = [&] {
            return in.fault("\"" + name + "\" does not take " + std::to_string(n) + " numbers");
        };
        Affine t;
        if (name == "matrix") {
            if (n != 6) throw wrongCount();
            t = {a[0], a[1], a[2], a[3], a[4], a[5]};
        } else if (name == "translate") {
            if (n != 1 && n != 2) throw wrongCount();
            t = translation(a[0], n == 2 ? a[1] : 0);
        } else if (name == "scale") {
            if (n != 1 && n != 2) throw wrongCount();
            t = scaling(a[0], n == 2 ? a[1] : a[0]);
        } else if (name == "rotate") {
            if (n != 1 && n != 3) throw wrongCount();
            const double r = radians(std::fmod(a[0], 360.0));
            t = {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
            // Moves the center to the origin, turns, then moves it back.
            if (n == 3) t = translation(a[1], a[2]) * t * translation(-a[1], -a[2]);
        } else if (name == "skewX") {
            if (n != 1) throw wrongCount();
            t = {1, 0, std::tan(radians(std::fmod(a[0], 360.0))), 1, 0, 0};
        } else if (name == "skewY") {
            if (n != 1) throw wrongCount();
            t = {1, std::tan(radians(std::fmod(a[0], 360.0))), 0, 1, 0, 0};
        } else {
            throw in.fault("\"" + name + "\" is no transform");
        }
        // Each transform is taken after those listed before it, so the last one acts first on a
        // point: "translate(10) scale(2)" maps (1,0) to (12,0).
        m = m * t;
        in.skipSeparator();
    }
    if (!m.finite()) throw DrawingFault("the transform is out of range");
    return m;
}

// Blanks between the number and its unit are not skipped: "12 px" faults, while "3pt" gives 4 px
// and "1in" gives 96.
std::optional<double> parseLength(std::string_view text) {
    Scanner in(text);
    in.skipBlanks();
    const double v = in.number("in the length");
    std::string_view unit = in.rest();
    while (!unit.empty() && isBlank(unit.back()))
        unit.remove_suffix(1);
    struct Unit {
        std::string_view name;
        double px;
    };
    // CSS's absolute units at 96 per inch; em and ex at the usual 16 px font.
    static constexpr Unit kUnits[] = {{"", 1},    {"px", 1},           {"pt", 96.0 / 72},
                                      {"pc", 16}, {"mm", 96.0 / 25.4}, {"cm", 96.0 / 2.54},
                                      {"in", 96}, {"em", 16},          {"ex", 8}};
    // A percentage has no length of its own here: the caller gets none.
    if (unit == "%") return std::nullopt;
    for (const Unit& u : kUnits)
        if (unit == u.name) return v * u.px;
    throw in.fault("\"" + std::string(unit) + "\" is no unit of length");
}

} // namespace vellumo::drawing
