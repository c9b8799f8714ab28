// Generated outlines: circle, square, star and random points.
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <cmath>
#include <random>

#include "form/Unit1.h"
#include "outline/Entry.h"
#include "outline/Int32.h"
#include "outline/LineList.h"
#include "widgets/Memo.h"

using namespace vellumo;

namespace {

// The angles are worked out in extended precision with pi to that precision,
// then kept as double: that is what fixes the points the shapes have always
// given.
constexpr long double kPi = 3.14159265358979323851L;
constexpr long double kPiTenth = 0.31415926535897932385L;

// Circle and star both lie on radius 50 about (80, 60), whatever the frame size.
void appendOnRing(LineList& lines, double theta) {
    lines.append(entryLine(wrapAdd(roundHalfEven(50 * std::cos(theta)), 80),
                           wrapAdd(roundHalfEven(50 * std::sin(theta)), 60)));
}

// Every shape replaces the outline, closes it with the end marker, shows it
// and names itself in the file box, so "Save" can use that name.
template <class Points> void makeShape(TForm1& form, const QPushButton* own, Points points) {
    LineList& lines = form.Memo2->Lines();
    lines.clear();
    points(lines);
    form.Button12Click(&form);
    form.Button15Click(&form);
    form.Edit4->setText(own->text());
}

} // namespace

// Clockwise on the canvas (y grows downward), from the rightmost point round
// to it again.
void TForm1::Button20Click(QObject*) {
    makeShape(*this, Button20, [](LineList& lines) {
        for (int i = 0; i <= 30; ++i) {
            const long double theta = static_cast<long double>(i) * 360 / 30 / 180 * kPi;
            appendOnRing(lines, static_cast<double>(theta));
        }
    });
}

// A point every 10 pixels round the edges of (30,10)-(130,110), back to the
// first corner.
void TForm1::Button23Click(QObject*) {
    makeShape(*this, Button23, [](LineList& lines) {
        auto AddPoint = [&lines](std::int32_t x, std::int32_t y) { lines.append(entryLine(x, y)); };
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
    });
}

// Turning 144 degrees a step traces a pentagram; starting 18 degrees back
// puts one tip at the top.
void TForm1::Button24Click(QObject*) {
    makeShape(*this, Button24, [](LineList& lines) {
        for (int i = 0; i <= 5; ++i) {
            const long double theta = static_cast<long double>(i) * 288 / 360 * kPi - kPiTenth;
            appendOnRing(lines, static_cast<double>(theta));
        }
    });
}

// Reseeded from the clock at every press, so each press gives a new outline.
// The clock's finest tick rather than milliseconds: two quick presses still
// differ.
void TForm1::Button29Click(QObject*) {
    makeShape(*this, Button29, [](LineList& lines) {
        const auto now =
            static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        std::seed_seq seed{static_cast<std::uint32_t>(now), static_cast<std::uint32_t>(now >> 32)};
        std::mt19937 generator(seed);
        std::uniform_int_distribution<std::int32_t> draw(0, 99);
        for (int i = 0; i < 31; ++i) {
            // x is drawn before y.
            const std::int32_t a = draw(generator);
            const std::int32_t b = draw(generator);
            lines.append(entryLine(a + 30, b + 10));
        }
    });
}
