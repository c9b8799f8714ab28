// What the subcommands share: the frame options and the loading of the pair.
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "Subcommand.h"
#include "outline/Errors.h"
#include "outline/FileIo.h"
#include "outline/Messages.h"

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
    for (Timing t : namedTimings())
        names.emplace_back(timingName(t));
    return names;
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

FrameRunSettings frameSettingsOf(const FrameOptions& options) {
    FrameRunSettings settings = frameSettingsForWidth(options.width);
    settings.timing = timingFromName(options.timing).value_or(Timing::Linear);
    settings.motion = motionFromName(options.motion).value_or(Motion::Linear);
    settings.turns = options.turns;
    if (settings.turns != 0 && settings.motion == Motion::Linear)
        throw UsageError("--turns: whole turns need --motion rigid or intrinsic");
    return settings;
}

void tellOldCopies(std::ostream& out, const std::string& command,
                   const std::vector<std::filesystem::path>& files) {
    for (const std::string& notice : oldCopyNotices(files))
        out << "vellumo-cli " << command << ": " << notice << "\n";
}

RasterCanvas frameCanvas(const FrameRunSettings& settings, const FrameOptions& options) {
    RasterCanvas canvas(settings.width, settings.height);
    canvas.setPenWidth(options.lineWidth);
    return canvas;
}

Outline readNamedOutline(const std::string& file, std::string_view missing,
                         OutlineExtent extent) {
    if (!FileExists(file)) throw MissingFileError(file, missing);
    return readOutlineFile(file, extent);
}

OutlinePair readPair(const std::string& begin, const std::string& end) {
    OutlinePair pair;
    pair.begin = readNamedOutline(begin, messages::kBeginMissing);
    pair.end = readNamedOutline(end, messages::kEndMissing);
    return pair;
}

} // namespace vellumo::cli
