#pragma once
// Motion: where a stroke stands at a share f of the way (the share the
// timing curve gives). Linear moves every point on its own straight line;
// rigid turns, scales and shifts each stroke as a whole (the least-squares
// similarity between its two keys) and adds the rest of the way bit by bit;
// intrinsic rebuilds each stroke from its blended edge lengths and turning
// angles. Strokes are the runs of points between pen-up markers, entry j of
// the begin outline paired with entry j of the end. A stroke turns about its
// centre, the mean of its points; a closed stroke (its last point the first
// again, in both keys) counts that point once, so that a shape spun in place
// keeps its centre where it is.
#include <array>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "outline/PointTables.h"

namespace vellumo {

enum class Motion { Linear, Rigid, Intrinsic };
// Every motion, in the order they are offered.
inline constexpr std::array<Motion, 3> kMotions{Motion::Linear, Motion::Rigid, Motion::Intrinsic};

// "linear", "rigid", "intrinsic".
std::string_view motionName(Motion motion);
std::optional<Motion> motionFromName(std::string_view name);
// "Linear", "Rigid", "Intrinsic": the names the window shows.
std::string_view motionDisplayName(Motion motion);

// A stroke that cannot move as asked, and what it does instead.
struct StrokeFallback {
    enum class Why {
        Coincide, // its points all coincide in one of the keys
        Markers,  // the two keys' markers do not line up around it
        ZeroEdge, // an edge of length zero (intrinsic only)
        Mirror,   // a reflection carries one key onto the other clearly better
                  // than any turn (see kMirrorLeft)
        Reversal, // a bend changes by about half a turn, which could blend
                  // either way round (intrinsic only)
    };
    int stroke = 0;        // 1 for the first stroke drawn
    std::size_t first = 0; // its first and last entry
    std::size_t last = 0;
    Motion movesBy = Motion::Linear;
    Why why = Why::Coincide;
};

// "stroke 2 (lines 7 to 9) moves linearly: the markers do not line up", the
// strokes joined by "; "; empty when there are none.
std::string describeFallbacks(const std::vector<StrokeFallback>& fallbacks);

// A reflection fits a stroke clearly better than any turn when the best turn
// (with scale) leaves at least this share of the end key's spread about its
// centre unexplained, and the best reflection leaves at most half of what the
// turn leaves. A turned copy, even rounded to pixels, leaves far less; a
// mirrored L leaves about half, a mirrored zig-zag well over a third.
inline constexpr double kMirrorLeft = 0.1;
// A bend whose change between the keys is at least this close to half a turn
// (in radians: 10 degrees) has no clear way round to blend.
inline constexpr double kReversalMargin = std::numbers::pi / 18;

// Entry j of the end key in tables whose end tables hold deltas: the begin's
// points plus their deltas, every other entry its end value itself.
std::int32_t endKeyX(const PointTables& deltas, std::size_t j);

// The most whole turns a turning motion adds, either way: a spin of a
// thousand turns is far past anything a run of 99 steps shows.
inline constexpr std::int32_t kMaxTurns = 1000;

// One motion made ready for a run: what every stroke needs at any share,
// worked out once from the tables (end tables as deltas) and their last
// index. Moving a stroke costs a few multiplications a point per step.
class MotionPlan {
public:
    MotionPlan() = default; // linear: moves nothing of its own
    MotionPlan(const PointTables& deltas, int last, Motion motion, std::int32_t turns = 0);

    Motion motion() const { return motion_; }
    // True when every stroke moves linearly, so that the plan adds nothing.
    bool linear() const { return strokes_.empty(); }
    const std::vector<StrokeFallback>& fallbacks() const { return fallbacks_; }

    // Overwrites x[j], y[j] for the entries of every stroke that moves by
    // the plan's motion, at share f of the way: positions in double,
    // rounded half to even, wrapping into 32 bits. Other entries are left as
    // they are (linear). f = 0 and f = 1 give the two keys exactly.
    void place(double f, std::span<std::int32_t> x, std::span<std::int32_t> y) const;

    // The strokes that move by the plan, one by one, for a way that is one
    // stretch of a longer curve (a smooth sheet). A stroke's parts are what
    // changes along the way: the centre's x and y, the turn, then the
    // log-scale (rigid) or every edge length and then every turning angle
    // (intrinsic). place(f) moves each part f of its change.
    std::size_t strokeCount() const { return strokes_.size(); }
    const std::vector<std::size_t>& strokeEntries(std::size_t stroke) const {
        return strokes_[stroke].entries;
    }
    // How the stroke moves: rigid for an intrinsic stroke with an edge of
    // length zero.
    Motion strokeMotion(std::size_t stroke) const { return strokes_[stroke].by; }
    // Each part's change from the begin key to the end key.
    std::vector<double> strokeChanges(std::size_t stroke) const;
    // The stroke with each part moved by offsets[part] from the begin key,
    // and share f of what the similarity leaves (rigid). Offsets of f times
    // the changes place it where place(f) does.
    void placeStroke(std::size_t stroke, std::span<const double> offsets, double f,
                     std::span<std::int32_t> x, std::span<std::int32_t> y) const;

private:
    // A stroke that moves by the plan's motion (or rigidly, for an
    // intrinsic stroke with an edge of length zero).
    struct Stroke {
        Motion by = Motion::Rigid;
        std::vector<std::size_t> entries;
        double beginCx = 0, beginCy = 0, endCx = 0, endCy = 0; // the centres
        double turn = 0;     // the whole turn, whole turns included
        double logScale = 0; // rigid: ln s
        // Rigid: the begin points about their centroid, and what the
        // similarity leaves of the way to the end points.
        std::vector<double> ox, oy, restX, restY;
        // Intrinsic: edge lengths and their change, turning angles at the
        // inner points and their change, the first edge's direction.
        std::vector<double> length, lengthChange, bend, bendChange, weight;
        double firstDirection = 0;
        bool closed = false;
        // The change of a part over the way (see strokeChanges).
        double change(std::size_t part) const;
        std::size_t partCount() const;
    };
    struct Keys; // the two keys of one stroke, point by point
    struct Fit;  // the best turn of one stroke onto the other key, and of its mirror image
    // How one stroke moves, and why when not by the motion asked.
    struct Choice {
        Motion by = Motion::Linear;
        std::optional<StrokeFallback::Why> why;
    };

    // The three steps of a plan, stroke by stroke: the fit, the fallbacks,
    // the set-up of the motion the stroke then moves by.
    static Fit fit(const Keys& keys);
    static Choice choose(Motion motion, bool markersLineUp, const Keys& keys, const Fit& best);
    // Fill in a stroke whose entries, centres and turn are set.
    static void setUpRigid(Stroke& s, const Keys& keys, const Fit& best);
    static void setUpIntrinsic(Stroke& s, const Keys& keys, const Fit& best);

    // A part's offset from the begin key: offsets[part], or f of its change
    // without offsets.
    static void placeRigid(const Stroke& s, const double* offsets, double f,
                           std::span<std::int32_t> x, std::span<std::int32_t> y);
    static void placeIntrinsic(const Stroke& s, const double* offsets, double f,
                               std::span<std::int32_t> x, std::span<std::int32_t> y);

    Motion motion_ = Motion::Linear;
    std::vector<Stroke> strokes_;
    std::vector<StrokeFallback> fallbacks_;
};

} // namespace vellumo
