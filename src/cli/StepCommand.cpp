// vellumo-cli step: one in-between at any fraction of the way (a breakdown).
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "Subcommand.h"
#include "frames/FrameFormat.h"
#include "frames/FrameRun.h"
#include "outline/Errors.h"
#include "outline/FileIo.h"
#include "outline/IntText.h"
#include "outline/LineList.h"
#include "raster/RasterCanvas.h"

namespace vellumo::cli {

namespace {

// --frame and --bmp both fill frameFile; they exclude each other, and the two flags record which
// one was used.
struct StepOptions {
    std::string begin;
    std::string end;
    std::string at;
    std::string out;
    std::string frameFile; // --frame, or --bmp as it was first called
    bool formatGiven = false;
    bool bmpGiven = false;
    FrameOptions frame;
    FormatOptions format;
    bool quiet = false;
};

// Where along the way: step i of N, computed as the frame run computes its
// steps, or a decimal read as the exact fraction it writes.
struct Place {
    bool ofSteps = false;
    std::int32_t i = 0;
    std::int32_t N = 0;
    Share share;
};

// A decimal --at has at most this many decimals, so that its positions are
// computed exactly.
constexpr int kMaxDecimals = 14;

// Example: "3/8" gives step 3 of 8. "9/8", "-1/4" and "2/0" are refused. A text without a slash is
// read as a decimal.
Place parsePlace(const std::string& text) {
    Place place;
    const auto slash = text.find('/');
    if (slash != std::string::npos) {
        place.ofSteps = true;
        if (!TryDecimalToInt(std::string_view(text).substr(0, slash), place.i) ||
            !TryDecimalToInt(std::string_view(text).substr(slash + 1), place.N) || place.N < 1 ||
            place.i < 0 || place.i > place.N)
            throw UsageError("--at: \"" + shownText(text) +
                             "\" is no step i/N with 0 <= i <= N and N at least 1");
        return place;
    }
    // The decimal is kept as an exact share (help: 0.7 is 7/10). One below 0 or above 1 is
    // refused, as is one with more than 14 decimals.
    const std::optional<Share> share = readDecimal(text, kMaxDecimals);
    if (!share || share->num < 0 || share->num > share->den)
        throw UsageError("--at: \"" + shownText(text) +
                         "\" is no fraction from 0 to 1 with at most " +
                         std::to_string(kMaxDecimals) + " decimals (or step i/N)");
    place.share = *share;
    return place;
}

int runStepCommand(const StepOptions& o, std::ostream& out, std::ostream& err) {
    const Place place = parsePlace(o.at);
    FrameRunSettings settings = frameSettingsOf(o.frame);
    // Only an i/N place fixes a step count to test the timing against; a fraction has none.
    if (place.ofSteps) checkTimingFits(settings.timing, place.N);
    FrameLook look = lookOf(o.format, settings.width, settings.height);
    // A frame named without --format takes the format its name ends in;
    // --bmp keeps writing a BMP whatever the name.
    if (!o.formatGiven && !o.bmpGiven)
        look.format = formatOfFileName(o.frameFile).value_or(FrameFormat::Bmp);

    std::vector<std::filesystem::path> targets{o.out};
    if (!o.frameFile.empty()) targets.emplace_back(o.frameFile);
    // The commit takes begin and end as inputs and the outline plus any frame as targets.
    Commit commit({o.begin, o.end}, targets);
    // Begin and end are added only after the commit is built, so old copies of the inputs are told
    // without making them targets.
    targets.insert(targets.begin(), {o.begin, o.end});
    tellOldCopies(out, "step", targets);

    const OutlinePair pair = readPair(o.begin, o.end);
    PointTables tables;
    // outlineDeltas fills the point tables for the pair and gives the value passed on as last to
    // the plan and the draw calls.
    const int last = outlineDeltas(pair.begin, pair.end, tables);
    // The plan is built once, used for drawing and asked afterwards for the strokes that fell
    // back.
    const MotionPlan plan(tables, last, settings.motion, settings.turns);

    RasterCanvas canvas = frameCanvas(settings, o.frame);
    // Strokes are recorded only when the chosen look needs them.
    canvas.setRecording(needsStrokes(look));
    LineList lines;
    if (place.ofSteps) {
        // Setting frames to N makes drawStep place step i as a run of N frames would.
        settings.frames = place.N;
        drawStep(tables, last, place.i, settings, canvas, &lines, &plan);
    } else {
        drawAt(tables, last, place.share, settings, canvas, &lines, &plan);
    }
    // Folders are made before staging, and nothing is written until commit, so a failure leaves
    // the old files untouched.
    makeFolderOf(o.out);
    if (!o.frameFile.empty()) makeFolderOf(o.frameFile);
    commit.stage(o.out, lines.text());
    if (!o.frameFile.empty()) stageFrame(commit, canvas, look, o.frameFile);
    commit.commit();

    std::ostringstream summary;
    summary << "vellumo-cli step: wrote the outline at " << o.at << " ("
            << timingName(settings.timing) << motionSummary(settings) << ", " << lines.count()
            << " lines) to " << o.out;
    if (!o.frameFile.empty())
        summary << " and its frame (" << lookSize(look, settings.width, settings.height) << ") to "
                << o.frameFile;
    // Fallback warnings go to err before the summary, with --quiet too.
    warnFallbacks(err, "vellumo-cli step", settings, plan.fallbacks());
    if (!o.quiet) out << summary.str() << "\n";
    return 0;
}

} // namespace

Subcommand stepCommand(CLI::App& parent) {
    auto o = std::make_shared<StepOptions>();
    CLI::App* sub = parent.add_subcommand(
        "step", "Write one in-between of BEGIN and END at any fraction of the way, as the "
                "export writes a step outline, and on request its frame");
    sub->add_option("BEGIN", o->begin, "begin outline file")->required();
    sub->add_option("END", o->end, "end outline file")->required();
    sub->add_option("--at", o->at,
                    "how far along: a decimal fraction from 0 to 1, read exactly as written "
                    "(0.7 is 7/10), or i/N for step i of N exactly as a run of N frames "
                    "exports it")
        ->required();
    addPathOption(*sub, "--out", o->out, "the outline file to write")->required();
    CLI::Option* frame = addPathOption(
        *sub, "--frame", o->frameFile,
        "also write the in-between's frame, in --format or else as FILE's name ends "
        "(.bmp, .png, .svg; otherwise bmp)");
    CLI::Option* bmp =
        addPathOption(*sub, "--bmp", o->frameFile,
                        "also write the in-between's frame, a BMP unless --format says otherwise")
            ->excludes(frame);
    addFrameOptions(*sub, o->frame);
    CLI::Option* format = addFormatOptions(*sub, o->format);
    addQuietFlag(*sub, o->quiet);
    // The options are read through pointers at run time, because count() only means something
    // after CLI11 has parsed the command line.
    return {sub, [o, format, bmp](std::ostream& out, std::ostream& err, const ProgressSink&) {
                // Whether the frame's name or --format chooses its format.
                o->formatGiven = format->count() > 0;
                // --bmp keeps a BMP whatever the file's name ends in, unless --format is given.
                o->bmpGiven = bmp->count() > 0;
                return runStepCommand(*o, out, err);
            }};
}

} // namespace vellumo::cli
