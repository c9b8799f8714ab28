// What the subcommands share: the frame options and the loading of the pair.
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "Subcommand.h"
#include "outline/FileIo.h"
#include "outline/LineList.h"

namespace vellumo::cli {

namespace {

// The window's frame width field has no bounds, but its raster never
// changes; here the width is the raster's, so it must give pixels, and a
// bound keeps a frame (and the GIF) a sensible size.
constexpr std::int32_t kMaxWidth = 4096;

// A spin of a thousand turns is far past anything a run of 99 steps shows.
constexpr std::int32_t kMaxTurns = 1000;

// The names of the given values, for CLI11's membership check.
template <typename T, typename Name>
std::vector<std::string> namesOf(std::initializer_list<T> values, Name name) {
    std::vector<std::string> names;
    for (T v : values)
        names.emplace_back(name(v));
    return names;
}

std::vector<std::string> timingNames() {
    std::vector<std::string> names;
    for (Timing t : {Timing::Linear, Timing::EaseIn, Timing::EaseOut, Timing::EaseInOut})
        names.emplace_back(timingName(t));
    return names;
}

void loadOne(const std::string& file, const char* missing, Table& X, Table& Y) {
    if (!FileExists(file)) throw CommandError(file + ": " + missing);
    // A line that does not convert is named with its file and line by the
    // loading itself.
    LineList scratch;
    loadOutline(scratch, file, X, Y);
}

} // namespace

void addFrameOptions(CLI::App& sub, FrameOptions& options) {
    sub.add_option("--line-width", options.lineWidth, "line width in pixels, 1 to 3")
        ->capture_default_str()
        ->check(CLI::Range(1, 3));
    sub.add_option("--width", options.width,
                   "frame width in pixels, 1 to " + std::to_string(kMaxWidth) +
                       "; the height is width x 3/4, rounded half to even")
        ->capture_default_str()
        ->check(CLI::Range(1, kMaxWidth));
    sub.add_option("--timing", options.timing,
                   "how the points move between the two outlines: "
                   "linear, ease-in, ease-out or ease-in-out")
        ->capture_default_str()
        ->check(CLI::IsMember(timingNames()));
    sub.add_option("--motion", options.motion,
                   "how each stroke moves: linear (every point on its straight line), rigid "
                   "(turned, scaled and moved as a whole, points on arcs) or intrinsic (edge "
                   "lengths and angles blended)")
        ->capture_default_str()
        ->check(
            CLI::IsMember(namesOf({Motion::Linear, Motion::Rigid, Motion::Intrinsic}, motionName)));
    sub.add_option("--turns", options.turns,
                   "whole turns a rigid or intrinsic stroke makes on top of its own turn; "
                   "negative: the other way")
        ->capture_default_str()
        ->check(CLI::Range(-kMaxTurns, kMaxTurns));
}

void applyMotion(const FrameOptions& options, FrameRunSettings& settings) {
    settings.motion = motionFromName(options.motion).value_or(Motion::Linear);
    settings.turns = options.turns;
    if (settings.turns != 0 && settings.motion == Motion::Linear)
        throw UsageError("--turns: whole turns need --motion rigid or intrinsic");
}

std::string motionSummary(const FrameRunSettings& settings) {
    if (settings.motion == Motion::Linear) return {};
    std::string text = ", " + std::string(motionName(settings.motion)) + " motion";
    if (settings.turns != 0) text += ", turns " + std::to_string(settings.turns);
    return text;
}

void warnFallbacks(std::ostream& err, const std::string& command, const FrameRunSettings& settings,
                   const std::vector<StrokeFallback>& fallbacks) {
    if (fallbacks.empty()) return;
    err << command << ": " << motionName(settings.motion)
        << " motion: " << describeFallbacks(fallbacks) << "\n";
}

Timing timingOf(const FrameOptions& options) {
    return timingFromName(options.timing).value_or(Timing::Linear);
}

void loadPair(const std::string& begin, const std::string& end, PointTables& tables) {
    loadOne(begin, "Begining data file is not found.", tables.BeginX, tables.BeginY);
    loadOne(end, "Ending data file is not found.", tables.EndX, tables.EndY);
}

} // namespace vellumo::cli
