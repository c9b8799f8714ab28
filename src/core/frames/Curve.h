#pragma once
// Smooth ways: the keys of a sheet passed on one Kochanek-Bartels curve
// rather than joined by straight ways. Each way is one cubic Hermite segment
// of the curve, from its begin key to its end key, with a tangent at each
// key made from the changes over the ways on either side and shaped by the
// key's tension, continuity and bias. Every value is taken from the way's
// begin key (0 there, its change at the end key), so that turns and scales,
// which add up along a sheet and round a cycle, curve as positions do.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "frames/Motion.h"
#include "outline/PointTables.h"

namespace vellumo {

// How the curve passes a key, each from -1 to 1: tension 1 stops there (a
// corner with zero speed), continuity -1 makes a corner at full speed, bias
// leans the passage towards the way before (1) or after (-1). All 0 is
// Catmull-Rom.
struct KeyShape {
    double tension = 0;
    double continuity = 0;
    double bias = 0;
};

// The tangents of a way at its begin and end key. before and after are the
// changes over the ways on either side; without one (the ends of a sheet
// that does not cycle), the tangent there is the way's own change, so that
// a way without neighbours is its straight line.
struct WayTangents {
    double begin = 0;
    double end = 0;
};
WayTangents wayTangents(std::optional<double> before, double change, std::optional<double> after,
                        const KeyShape& from, const KeyShape& to);

// The cubic Hermite basis at share u of a segment that starts from 0.
struct HermiteWeights {
    double begin = 0;  // of the tangent at the begin key
    double change = 0; // of the change over the way
    double end = 0;    // of the tangent at the end key
    explicit HermiteWeights(double u);
    // Where the value stands at u, from its begin key.
    double offset(double change, const WayTangents& t) const {
        return this->change * change + begin * t.begin + end * t.end;
    }
};

// One way, as the curve of a sheet sees it: the deltas and last index a run
// draws it from, and the plan its motion made.
struct CurveWay {
    const PointTables* deltas = nullptr;
    int last = 0;
    const MotionPlan* plan = nullptr;
};

// What of one way leaves its straight line on the sheet's curve: the entries
// that move linearly, each coordinate with its tangents, and the strokes
// the plan moves, each part with its tangents. An entry whose tangents are
// its change stays off the list, and so does a coordinate of one on it:
// its straight way is the curve, placed exactly as a pair run places it.
// The strokes are all the plan's as soon as one part of one of them curves,
// else none; a part whose tangents are its change moves as the plan moves
// it.
struct WayCurve {
    struct Entry {
        std::uint32_t index = 0; // its begin and change are the way's deltas
        bool bendsX = false, bendsY = false;
        WayTangents tx, ty;
    };
    struct Stroke {
        std::size_t stroke = 0; // in the way's plan
        std::vector<double> changes;
        std::vector<WayTangents> tangents;
    };
    std::vector<Entry> entries;
    std::vector<Stroke> strokes;
    // The entries it places whole, both coordinates.
    std::array<bool, kTableSize> placesWhole{};

    bool straight() const { return entries.empty() && strokes.empty(); }
};

// The curve of `way` between the ways before and after it (null at the ends
// of a sheet that does not cycle), through keys `from` and `to`. The keys of
// all three must line up: the same kinds of entry in the same places. A
// stroke the plan of a neighbouring way does not move the same way has no
// neighbour there.
WayCurve wayCurve(const CurveWay* before, const CurveWay& way, const CurveWay* after,
                  const KeyShape& from, const KeyShape& to);

// Overwrites the places of the curve's entries and strokes at share u of the
// way (as the timing gives it), each rounded half to even; at u = 0 and 1
// the keys stand where the straight way put them. The plan's strokes are
// to be left unplaced before when the curve has strokes.
void placeOnCurve(const WayCurve& curve, const PointTables& deltas, const MotionPlan& plan,
                  double u, Table& x, Table& y);

} // namespace vellumo
