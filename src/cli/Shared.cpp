// What the subcommands share: the integer, file and frame options, output
// folders, and the loading of the pair.
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "Subcommand.h"
#include "outline/Errors.h"
#include "outline/FileIo.h"
#include "outline/IntText.h"
#include "outline/Messages.h"

namespace vellumo::cli {

namespace fs = std::filesystem;

// One paragraph: the help's formatter wraps it.
const char* const kHelpFooter =
    "Numbers are written in decimal digits with an optional sign; leading zeros "
    "are allowed (012 is 12). Every folder missing on the way to an output file "
    "or folder is made. After the options, -- ends them, so that a file name may "
    "begin with a dash: vellumo-cli frames --out o -- -x.dat y.dat";

namespace {

// The window's frame width field has no bounds, but its raster never
// changes; here the width is the raster's, so it must give pixels, and a
// bound keeps a frame (and the GIF) a sensible size.
constexpr std::int32_t kMaxWidth = 4096;

// The names of the given values, for CLI11's membership check.
template <typename Values, typename Name>
std::vector<std::string> namesOf(const Values& values, Name name) {
    // Maps each value to its name, for example every motion in kMotions to its motionName, for
    // CLI::IsMember.
    std::vector<std::string> names;
    for (const auto v : values)
        names.emplace_back(name(v));
    return names;
}

// The text in double quotes, in its shownText form, as the refusal messages show it.
std::string shown(const std::string& text) {
    return "\"" + shownText(text) + "\"";
}

} // namespace

// The option's help type reads as its range, e.g. "INT 1-3".
CLI::Option* addIntOption(CLI::App& sub, const std::string& name, std::int32_t& value,
                          const std::string& description, std::int32_t lo, std::int32_t hi) {
    // CLI11 would read 012 as octal and 0x0C as hexadecimal; the text is
    // read here and handed on in its plain decimal form.
    CLI::Validator asWritten(
        [lo, hi](std::string& text) -> std::string {
            std::int32_t v = 0;
            // wholeNumberRefusal leaves the refusal empty when the text is a whole number from lo
            // to hi and sets v to it.
            const std::string refused = wholeNumberRefusal(text, lo, hi, v);
            if (!refused.empty()) return shown(text) + " " + refused;
            // The text is rewritten in plain decimal before CLI11 converts it, so "012" becomes
            // "12" and is not read as octal.
            text = std::to_string(v);
            // An empty string tells CLI11 the text is accepted.
            return {};
        },
        "", "decimal");
    // The default is captured before the transform is added, so the help shows the field's initial
    // value.
    return sub.add_option(name, value, description)
        ->capture_default_str()
        ->type_name("INT " + std::to_string(lo) + "-" + std::to_string(hi))
        ->transform(asWritten);
}

CLI::Option* addPathOption(CLI::App& sub, const std::string& name, std::string& value,
                           const std::string& description) {
    // Only an empty name is refused; any other text passes unchanged.
    CLI::Validator named(
        [](std::string& text) -> std::string {
            return text.empty() ? std::string("an empty name names no file") : std::string();
        },
        "", "named");
    return sub.add_option(name, value, description)->check(named);
}

CLI::Option* addQuietFlag(CLI::App& sub, bool& quiet) {
    return sub.add_flag("--quiet,-q", quiet,
                        "print no summary of what was written (nor, on a terminal, the line of "
                        "progress); notices, warnings and failures are still told");
}

void makeFolderOf(const std::string& file) {
    makeFolder(fs::path(file).parent_path());
}

// With withMotion false, as sheet calls it, only --line-width and --width are added.
void addFrameOptions(CLI::App& sub, FrameOptions& options, bool withMotion) {
    addIntOption(sub, "--line-width", options.lineWidth, "line width in pixels, 1 to 3", 1, 3);
    addIntOption(sub, "--width", options.width,
                 "frame width in pixels, 1 to " + std::to_string(kMaxWidth) +
                     "; the height is width x 3/4, rounded half to even",
                 1, kMaxWidth);
    if (!withMotion) return;
    CLI::Validator timing(
        [](std::string& text) -> std::string {
            // The check accepts exactly what timingFromName can parse. The text is left as written
            // and is parsed again in frameSettingsOf.
            if (timingFromName(text)) return {};
            return shown(text) + " is no timing: " + std::string(kTimingForms);
        },
        "", "timing");
    sub.add_option("--timing", options.timing,
                   "how the points move between the two outlines: linear, ease-in, ease-out, "
                   "ease-in-out, cubic-bezier(x1,y1,x2,y2) as style sheets define it, steps(n) "
                   "(n jumps, the first at 1/n of the way), or spacing(f1,...,fN-1): the "
                   "share of the way at each step 1 to N-1 of N (from -1 to 2, at most " +
                       std::to_string(Timing::kSpacingDecimals) + " decimals)")
        ->capture_default_str()
        ->check(timing);
    sub.add_option("--motion", options.motion,
                   "how each stroke moves: linear (every point on its straight line), rigid "
                   "(turned, scaled and moved as a whole, points on arcs) or intrinsic (edge "
                   "lengths and angles blended)")
        ->capture_default_str()
        ->check(
            CLI::IsMember(namesOf(kMotions, motionName)));
    // The range is symmetric, so a negative number turns the other way by the same bound.
    addIntOption(sub, "--turns", options.turns,
                 "whole turns a rigid or intrinsic stroke makes on top of its own turn; "
                 "negative: the other way",
                 -kMaxTurns, kMaxTurns);
}

// Linear motion adds nothing to a summary. Example: rigid with 2 turns gives ", rigid motion,
// turns 2".
std::string motionSummary(const FrameRunSettings& settings) {
    if (settings.motion == Motion::Linear) return {};
    std::string text = ", " + std::string(motionName(settings.motion)) + " motion";
    if (settings.turns != 0) text += ", turns " + std::to_string(settings.turns);
    return text;
}

void warnFallbacks(std::ostream& err, const std::string& command, const FrameRunSettings& settings,
                   const std::vector<StrokeFallback>& fallbacks) {
    // Nothing is printed when every stroke kept its motion.
    if (fallbacks.empty()) return;
    err << command << ": " << motionName(settings.motion)
        << " motion: " << describeFallbacks(fallbacks) << "\n";
}

FrameRunSettings frameSettingsOf(const FrameOptions& options) {
    FrameRunSettings settings = frameSettingsForWidth(options.width);
    // The checks on --timing and --motion have already refused unknown names, so these fallbacks
    // cover only text that skipped them.
    settings.timing = timingFromName(options.timing).value_or(Timing::Linear);
    settings.motion = motionFromName(options.motion).value_or(Motion::Linear);
    settings.turns = options.turns;
    // CLI11 cannot tie one option's value to another's, so turns given with linear motion are
    // refused here, after parsing.
    if (settings.turns != 0 && settings.motion == Motion::Linear)
        throw UsageError("--turns: whole turns need --motion rigid or intrinsic");
    return settings;
}

void tellOldCopies(std::ostream& out, const std::string& command,
                   const std::vector<std::filesystem::path>& files) {
    // Every notice of old copies goes to out through the same prefix as any other notice.
    const Notice tell = noticeTo(out, command);
    for (const std::string& notice : oldCopyNotices(files))
        tell(notice);
}

Notice noticeTo(std::ostream& out, const std::string& command) {
    // The stream is captured by reference, so it must outlive the returned Notice; the command
    // name is copied.
    return [&out, command](const std::string& notice) {
        out << "vellumo-cli " << command << ": " << notice << "\n";
    };
}

void checkTimingFits(const Timing& timing, std::int32_t N) {
    const std::string misfit = timingMisfit(timing, N);
    // timingMisfit gives an empty text when the timing suits N steps.
    if (!misfit.empty()) throw UsageError("--timing: " + misfit);
}

RasterCanvas frameCanvas(const FrameRunSettings& settings, const FrameOptions& options) {
    // The canvas takes the frame size from the settings and the pen width from the options.
    RasterCanvas canvas(settings.width, settings.height);
    canvas.setPenWidth(options.lineWidth);
    return canvas;
}

Outline readNamedOutline(const std::string& file, std::string_view missing,
                         OutlineExtent extent) {
    // A missing file gets its own message (begin or end) instead of a read failure.
    if (!FileExists(file)) throw MissingFileError(file, missing);
    return readOutlineFile(file, extent);
}

OutlinePair readPair(const std::string& begin, const std::string& end) {
    OutlinePair pair;
    // Begin is read first, so when both files are missing only the begin one is reported.
    pair.begin = readNamedOutline(begin, messages::kBeginMissing);
    pair.end = readNamedOutline(end, messages::kEndMissing);
    return pair;
}

} // namespace vellumo::cli
