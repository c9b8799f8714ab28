/*
 * Bends the straight path of a way between keys into a Hermite curve, with tangents of the
 * tension/bias/continuity form built from the changes over the neighbouring ways. wayCurve works
 * out, once per way, the tangents for each stroke part of the motion plan and for each lone point,
 * and keeps only those that bend. placeOnCurve then places the bending coordinates at each u into
 * x and y. It hands stroke offsets back to the plan, and leaves everything else as the caller
 * placed it.
 */
#include "frames/Curve.h"

#include <algorithm>
#include <array>
#include <span>

#include "outline/Entry.h"
#include "outline/Int32.h"

namespace vellumo {

// When there is no neighbour, the tangent stays the change itself, and that end follows the
// straight path. At tension, bias and continuity all 0, begin is the average of the change before
// and this change.
WayTangents wayTangents(std::optional<double> before, double change, std::optional<double> after,
                        const KeyShape& from, const KeyShape& to) {
    WayTangents t{change, change};
    if (before) {
        const KeyShape& k = from;
        t.begin = (1 - k.tension) * ((1 + k.bias) * (1 + k.continuity) / 2 * *before +
                                     (1 - k.bias) * (1 - k.continuity) / 2 * change);
    }
    if (after) {
        const KeyShape& k = to;
        t.end = (1 - k.tension) * ((1 + k.bias) * (1 - k.continuity) / 2 * change +
                                   (1 - k.bias) * (1 + k.continuity) / 2 * *after);
    }
    return t;
}

HermiteWeights::HermiteWeights(double u) {
    const double u2 = u * u, u3 = u2 * u;
    // With both tangents equal to the change c, the three weights times c sum to u times c. This
    // is the straight path.
    begin = u3 - 2 * u2 + u;
    change = 3 * u2 - 2 * u3;
    end = u3 - u2;
}

namespace {

bool straight(const WayTangents& t, double change) {
    // The comparison is exact, so a way counts as straight only when the tangents reproduce the
    // change to the bit.
    return t.begin == change && t.end == change;
}

// Entry j's change over a neighbouring way, when it is a point there.
std::optional<double> pointChange(const CurveWay* way, std::size_t j, bool y) {
    // A missing neighbour, or an entry that is not a point on the neighbouring way (begin x below
    // 0), leaves that end of the tangent unbent.
    if (!way || way->deltas->BeginX[j] < 0) return std::nullopt;
    return y ? way->deltas->EndY[j] : way->deltas->EndX[j];
}

// The parts' changes of the neighbour's stroke over the same entries, when
// it moves them the same way.
std::optional<std::vector<double>> strokeChanges(const CurveWay* way,
                                                 const std::vector<std::size_t>& entries, Motion by,
                                                 std::size_t parts) {
    if (!way) return std::nullopt;
    const MotionPlan& plan = *way->plan;
    for (std::size_t q = 0; q < plan.strokeCount(); ++q) {
        // The neighbour only counts when its stroke covers the same entries, by the same motion,
        // in the same number of parts. Otherwise that side is treated as having no neighbour.
        if (plan.strokeEntries(q) != entries || plan.strokeMotion(q) != by) continue;
        std::vector<double> changes = plan.strokeChanges(q);
        if (changes.size() == parts) return changes;
    }
    return std::nullopt;
}

} // namespace

WayCurve wayCurve(const CurveWay* before, const CurveWay& way, const CurveWay* after,
                  const KeyShape& from, const KeyShape& to) {
    WayCurve curve;
    const PointTables& d = *way.deltas;
    const MotionPlan& plan = *way.plan;
    std::array<bool, kTableSize> inStroke{};
    bool strokesCurve = false;
    for (std::size_t q = 0; q < plan.strokeCount(); ++q) {
        const std::vector<std::size_t>& entries = plan.strokeEntries(q);
        for (std::size_t j : entries)
            inStroke[j] = true;
        const std::vector<double> changes = plan.strokeChanges(q);
        const Motion by = plan.strokeMotion(q);
        const auto in = strokeChanges(before, entries, by, changes.size());
        const auto out = strokeChanges(after, entries, by, changes.size());
        WayCurve::Stroke s{q, changes, {}};
        for (std::size_t p = 0; p < changes.size(); ++p) {
            s.tangents.push_back(
                wayTangents(in ? std::optional((*in)[p]) : std::nullopt, changes[p],
                            out ? std::optional((*out)[p]) : std::nullopt, from, to));
            strokesCurve = strokesCurve || !straight(s.tangents.back(), changes[p]);
        }
        curve.strokes.push_back(std::move(s));
    }
    // When no stroke part bends, the strokes are dropped and placeOnCurve leaves their entries to
    // the plan's own placement.
    if (strokesCurve)
        curve.placesWhole = inStroke;
    else
        curve.strokes.clear();

    // The walk is capped at the table's last index and stops at the end marker. It skips markers,
    // negative values and entries that a stroke already moves.
    const int last = std::min(way.last, kTableSize - 1);
    curve.entries.reserve(static_cast<std::size_t>(std::max(last + 1, 0)));
    for (int i = 0; i <= last; ++i) {
        const auto j = static_cast<std::size_t>(i);
        if (d.BeginX[j] == kEndX) break;
        if (d.BeginX[j] < 0 || inStroke[j]) continue;
        WayCurve::Entry e;
        e.index = static_cast<std::uint32_t>(j);
        e.tx = wayTangents(pointChange(before, j, false), d.EndX[j], pointChange(after, j, false),
                           from, to);
        e.ty = wayTangents(pointChange(before, j, true), d.EndY[j], pointChange(after, j, true),
                           from, to);
        e.bendsX = !straight(e.tx, d.EndX[j]);
        e.bendsY = !straight(e.ty, d.EndY[j]);
        if (e.bendsX || e.bendsY) curve.entries.push_back(e);
        // An entry is marked as placed whole only when both axes bend. An entry bending on one
        // axis gets only that coordinate set.
        curve.placesWhole[j] = e.bendsX && e.bendsY;
    }
    return curve;
}

void placeOnCurve(const WayCurve& curve, const PointTables& deltas, const MotionPlan& plan,
                  double u, Table& x, Table& y) {
    // At u = 0 and u = 1 the curve meets the straight path, so the values already in x and y
    // stand.
    if (u == 0.0 || u == 1.0) return;
    const HermiteWeights w(u);
    for (const WayCurve::Entry& e : curve.entries) {
        const std::size_t j = e.index;
        if (e.bendsX) x[j] = roundHalfEven(deltas.BeginX[j] + w.offset(deltas.EndX[j], e.tx));
        if (e.bendsY) y[j] = roundHalfEven(deltas.BeginY[j] + w.offset(deltas.EndY[j], e.ty));
    }
    // A stroke has at most 3 + 2 x 199 parts (intrinsic).
    std::array<double, 3 + 2 * kTableSize> buffer;
    for (const WayCurve::Stroke& s : curve.strokes) {
        // Each stroke reuses the same stack buffer, viewed at the length of its own parts.
        const std::span<double> offsets(buffer.data(), s.changes.size());
        // A straight part goes as the plan's place(u) takes it, to the bit.
        for (std::size_t p = 0; p < offsets.size(); ++p)
            offsets[p] = straight(s.tangents[p], s.changes[p])
                             ? u * s.changes[p]
                             : w.offset(s.changes[p], s.tangents[p]);
        // placeStroke receives u as well as the offsets.
        plan.placeStroke(s.stroke, offsets, u, x, y);
    }
}

} // namespace vellumo
