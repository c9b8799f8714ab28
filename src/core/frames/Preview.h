#pragma once
// The preview of a frame run: a step enlarged without smoothing, with the
// neighbouring steps faintly under it (onion skin) and, on request, the way
// every point travels. Steps are drawn by the frame run's own drawStep, so at
// linear timing each enlarged step holds exactly the pixels of its bitmap.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "frames/FrameRun.h"
#include "frames/Sheet.h"
#include "outline/PointTables.h"
#include "raster/RasterCanvas.h"

namespace vellumo {

inline constexpr int kMaxOnion = 3;

// One pair of colours in every picture of the program: the begin outline and
// the steps before the one shown in the first, the end outline and the steps
// after it in the second, and the way a point moves in grey.
inline constexpr Color kEarlierColor = 0x3C78E6; // blue
inline constexpr Color kLaterColor = 0xDC1E1E;   // red
inline constexpr Color kTravelLineColor = 0xA0A0A0;
inline constexpr Color kTravelDotColor = kEarlierColor; // where a point starts
inline constexpr Color kPathColor = 0x9C9C9C; // grey, darker than the travel lines

// `c` mixed with white, `percent` of it white.
constexpr Color paler(Color c, int percent) {
    auto mix = [percent](Color v) {
        return (v * Color(100 - percent) + 255u * Color(percent)) / 100;
    };
    return mix(c >> 16 & 0xFF) << 16 | mix(c >> 8 & 0xFF) << 8 | mix(c & 0xFF);
}

// The tint of a neighbouring step `distance` (1..kMaxOnion) steps away:
// earlier ones kEarlierColor, later ones kLaterColor, paler the further away.
Color onionColor(bool earlier, int distance);

// From where to where one point of the outline travels.
struct TravelLine {
    std::int32_t beginX, beginY, endX, endY;
};

// Every point entry 0..last, from its begin to its end position, once the
// end tables are deltas. Markers travel nowhere and are left out.
std::vector<TravelLine> travelLines(const PointTables& deltas, int last);

// The places one point takes at the steps 0..N of a run.
using TravelPath = std::vector<std::pair<std::int32_t, std::int32_t>>;

// For every point entry up to the end marker, its places at every step as
// the run draws them, under the settings' timing and the plan's motion:
// straight for linear, arcs for a turning motion.
std::vector<TravelPath> travelPaths(const PointTables& deltas, int last,
                                    const FrameRunSettings& settings, const MotionPlan& plan);
// The same for a way of a sheet, on the sheet's curve when it has one.
std::vector<TravelPath> travelPaths(const SheetWay& way);
// The paths of a sequence of ways, each point's joined from way to way
// through the keys: a point's path breaks where it is no point.
std::vector<TravelPath> sequencePaths(const std::vector<SheetWay>& ways);

struct PreviewLook {
    int before = 0; // onion steps before the current one, 0..kMaxOnion
    int after = 0;  // and after it
    bool points = false;
    bool paths = false; // the path of every point over all steps, in grey
    int scale = 3;
    // Set in every pixel written: 0xFF000000 for an image with an alpha byte.
    std::uint32_t alpha = 0;
};

// Draws steps of one run, or frames of a sequence of many ways (a sheet), on
// request and keeps them, so that playing through draws each step once.
// Frames are numbered 0..frames(): a run's steps, or the sequence's frames
// in the order the sheet run writes them.
class PreviewRenderer {
public:
    // A new run: the tables with the end tables as deltas, their last index,
    // the settings (frame count, size, timing, motion) and the line width.
    void setRun(const PointTables& deltas, int last, const FrameRunSettings& settings,
                int penWidth);
    // A new sequence: its ways (all of one frame size) and which step of
    // which way each of its frames is (sheetSequence). A cycle's last frame
    // and its first are neighbours too.
    void setSequence(std::vector<SheetWay> ways, std::vector<SheetFrame> sequence, int penWidth,
                     bool cycle = false);
    bool hasRun() const { return !sequence_.empty(); }
    // The last frame's number: a run's N (0 for one without steps).
    std::int32_t frames() const;
    // The first way's: a run's settings, a sequence's frame size.
    const FrameRunSettings& settings() const { return ways_.front().way.settings; }
    const PointTables& deltas() const { return ways_.front().way.deltas; }
    int last() const { return ways_.front().way.last; }
    // The strokes that do not move by the settings' motion.
    const std::vector<StrokeFallback>& fallbacks(std::size_t way = 0) const {
        return ways_[way].way.plan.fallbacks();
    }
    std::size_t wayCount() const { return ways_.size(); }
    const SheetWay& way(std::size_t way) const { return ways_[way].way; }
    // Which step of which way frame i is.
    SheetFrame frameAt(std::int32_t i) const;
    // The travel lines of frame i's way (the "Points" overlay).
    const std::vector<TravelLine>& lines(std::int32_t i) const;
    // The paths the "Paths" look draws for frame i's way, worked out once;
    // for a smooth sheet, every point's whole path through all the keys.
    const std::vector<TravelPath>& paths(std::int32_t i = 0);

    // Frame i exactly as the frame run (or the sheet run) draws it.
    const RasterCanvas& step(std::int32_t i);
    // Forgets the drawn steps (a benchmark measures the first drawing).
    void forgetSteps();

    // Frame i enlarged by look.scale into rows of `stride` pixels from `out`,
    // 0xRRGGBB: white, the onion frames farthest first so that nearer ones
    // cover them (earlier over later at equal distance; across a join of a
    // sequence they are the other way's frames, across a cycle's end its
    // other end's), the travel lines with their
    // begin dots, the paths of the frame's way when asked, then the frame's
    // own pixels on top. `lines` are in frame pixels.
    void render(std::int32_t i, const PreviewLook& look, const std::vector<TravelLine>& lines,
                std::uint32_t* out, std::size_t stride);
    // The same into a buffer of its own size, rows without gaps.
    void render(std::int32_t i, const PreviewLook& look, const std::vector<TravelLine>& lines,
                std::vector<Color>& out);

private:
    struct Way {
        SheetWay way;
        std::vector<TravelLine> lines;
        std::vector<TravelPath> paths;
        bool pathsReady = false;
        // Per step 0..N, made when first drawn.
        std::vector<RasterCanvas> steps;
        std::vector<std::vector<std::uint32_t>> ink;
        std::vector<bool> drawn;
    };
    std::size_t clampFrame(std::int32_t i) const;
    // The pixels a drawn frame sets, as indexes into the frame.
    const std::vector<std::uint32_t>& ink(std::int32_t i);

    std::vector<Way> ways_{Way{}};
    std::vector<SheetFrame> sequence_;
    bool cycle_ = false;
    std::vector<TravelPath> wholePaths_; // a smooth sheet's
    bool wholePathsReady_ = false;
    int penWidth_ = 1;
    std::vector<std::uint8_t> layer_; // per frame pixel: the colour it takes
};

enum class PlayMode { Loop, PingPong, Once };
// Every play mode, in the order they are offered.
inline constexpr std::array<PlayMode, 3> kPlayModes{PlayMode::Loop, PlayMode::PingPong,
                                                    PlayMode::Once};
// "Loop", "Ping-pong", "Once": the names the window shows.
std::string_view playModeDisplayName(PlayMode mode);

struct PlayPosition {
    std::int32_t step;
    bool forward;  // the direction it moves on (ping-pong)
    bool finished; // "once" reached the last step
};

// Where playing stands `frame` frames after it started at step `start`,
// moving forward or (ping-pong only) backward, over steps 0..N.
PlayPosition playPosition(PlayMode mode, std::int32_t N, std::int32_t start, bool forward,
                          std::int64_t frame);

// The steps of one pass of an animation in the given mode: 0..N, and for
// ping-pong back down to 1, so that looping it runs smoothly.
std::vector<std::int32_t> animationSteps(PlayMode mode, std::int32_t N);

} // namespace vellumo
