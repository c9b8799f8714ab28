// What the subcommands share: the frame options and the loading of the pair.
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
}

FrameRunSettings frameSettingsOf(const FrameOptions& options) {
    FrameRunSettings settings = frameSettingsForWidth(options.width);
    settings.timing = timingFromName(options.timing).value_or(Timing::Linear);
    return settings;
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
