#include "editing/Shapes.h"

#include <chrono>
#include <cmath>

#include "outline/Entry.h"
#include "outline/Int32.h"
#include "outline/LineList.h"

namespace vellumo::editing {

namespace {

// The angles are worked out in extended precision with pi to that precision,
// then kept as double: that is what fixes the points the shapes have always
// given.
constexpr long double kPi = 3.14159265358979323851L;
constexpr long double kPiTenth = 0.31415926535897932385L;

// Circle and star both lie on radius 50 about (80, 60), whatever the frame
// size.
Point onRing(double theta) {
    return {wrapAdd(roundHalfEven(50 * std::cos(theta)), 80),
            wrapAdd(roundHalfEven(50 * std::sin(theta)), 60)};
}

} // namespace

std::vector<Point> circlePoints() {
    std::vector<Point> points;
    for (int i = 0; i <= 30; ++i) {
        const long double theta = static_cast<long double>(i) * 360 / 30 / 180 * kPi;
        points.push_back(onRing(static_cast<double>(theta)));
    }
    return points;
}

std::vector<Point> squarePoints() {
    std::vector<Point> points;
    auto AddPoint = [&points](std::int32_t x, std::int32_t y) { points.push_back({x, y}); };
    std::int32_t x = 30;
    std::int32_t y = 10;
    AddPoint(x, y);
    for (int k = 0; k < 10; ++k)
        AddPoint(x += 10, y);
    for (int k = 0; k < 10; ++k)
        AddPoint(x, y += 10);
    for (int k = 0; k < 10; ++k)
        AddPoint(x -= 10, y);
    for (int k = 0; k < 10; ++k)
        AddPoint(x, y -= 10);
    return points;
}

// Turning 144 degrees a step traces a pentagram; starting 18 degrees back
// puts one tip at the top.
std::vector<Point> starPoints() {
    std::vector<Point> points;
    for (int i = 0; i <= 5; ++i) {
        const long double theta = static_cast<long double>(i) * 288 / 360 * kPi - kPiTenth;
        points.push_back(onRing(static_cast<double>(theta)));
    }
    return points;
}

std::vector<Point> randomPoints(std::mt19937& source) {
    std::uniform_int_distribution<std::int32_t> draw(0, 99);
    std::vector<Point> points;
    for (int i = 0; i < 31; ++i) {
        // x is drawn before y.
        const std::int32_t a = draw(source);
        const std::int32_t b = draw(source);
        points.push_back({a + 30, b + 10});
    }
    return points;
}

std::mt19937 clockSeededSource() {
    const auto now =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::seed_seq seed{static_cast<std::uint32_t>(now), static_cast<std::uint32_t>(now >> 32)};
    return std::mt19937(seed);
}

void replaceWithPoints(LineList& lines, const std::vector<Point>& points) {
    lines.clear();
    for (const Point& p : points)
        lines.append(entryLine(p.x, p.y));
}

} // namespace vellumo::editing
