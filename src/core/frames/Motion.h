#pragma once
// Motion: where a stroke stands at a share f of the way (the share the
// timing curve gives). Linear moves every point on its own straight line;
// rigid turns, scales and shifts each stroke as a whole (the least-squares
// similarity between its two keys) and adds the rest of the way bit by bit;
// intrinsic rebuilds each stroke from its blended edge lengths and turning
// angles. Strokes are the runs of points between pen-up markers, entry j of
// the begin outline paired with entry j of the end.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "outline/PointTables.h"

namespace vellumo {

enum class Motion { Linear, Rigid, Intrinsic };

// "linear", "rigid", "intrinsic".
std::string_view motionName(Motion motion);
std::optional<Motion> motionFromName(std::string_view name);

// A stroke that cannot move as asked, and what it does instead.
struct StrokeFallback {
    enum class Why {
        Coincide, // its points all coincide in one of the keys
        Markers,  // the two keys' markers do not line up around it
        ZeroEdge, // an edge of length zero (intrinsic only)
        Mirror,   // only a reflection carries one key onto the other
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
    // changes along the way: the centroid's x and y, the turn, then the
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
        double beginCx = 0, beginCy = 0, endCx = 0, endCy = 0; // the centroids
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
