// What the subcommands share: the frame options and the loading of the pair.
#include <filesystem>
#include <string>
#include <vector>

#include "Subcommand.h"
#include "outline/Errors.h"
#include "outline/FileIo.h"
#include "outline/LineList.h"

namespace vellumo::cli {

namespace {

// The window's frame width field has no bounds, but its raster never
// changes; here the width is the raster's, so it must give pixels, and a
// bound keeps a frame (and the GIF) a sensible size.
constexpr std::int32_t kMaxWidth = 4096;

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

void makeOutputFolder(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir))
        throw FileError(dir.string(), "cannot be made a folder: " +
                                          (ec ? ec.message() : std::string("not a folder")) + ".");
}

void addFrameOptions(CLI::App& sub, FrameOptions& options, bool withTiming) {
    sub.add_option("--line-width", options.lineWidth, "line width in pixels, 1 to 3")
        ->capture_default_str()
        ->check(CLI::Range(1, 3));
    sub.add_option("--width", options.width,
                   "frame width in pixels, 1 to " + std::to_string(kMaxWidth) +
                       "; the height is width x 3/4, rounded half to even")
        ->capture_default_str()
        ->check(CLI::Range(1, kMaxWidth));
    if (!withTiming) return;
    sub.add_option("--timing", options.timing,
                   "how the points move between the two outlines: "
                   "linear, ease-in, ease-out or ease-in-out")
        ->capture_default_str()
        ->check(CLI::IsMember(timingNames()));
}

Timing timingOf(const FrameOptions& options) {
    return timingFromName(options.timing).value_or(Timing::Linear);
}

void loadPair(const std::string& begin, const std::string& end, PointTables& tables) {
    loadOne(begin, "Begining data file is not found.", tables.BeginX, tables.BeginY);
    loadOne(end, "Ending data file is not found.", tables.EndX, tables.EndY);
}

} // namespace vellumo::cli
