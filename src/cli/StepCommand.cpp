// vellumo-cli step: one in-between at any fraction of the way (a breakdown).
#include <charconv>
#include <cmath>
#include <memory>
#include <ostream>
#include <sstream>

#include "Subcommand.h"
#include "frames/FrameFormat.h"
#include "frames/FrameRun.h"
#include "outline/LineList.h"
#include "raster/RasterCanvas.h"

namespace vellumo::cli {

namespace {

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
};

// Where along the way: step i of N, computed as the frame run computes its
// steps, or a share t of the way.
struct Share {
    bool ofSteps = false;
    std::int32_t i = 0;
    std::int32_t N = 0;
    double t = 0;
};

template <typename T> bool parseWhole(std::string_view text, T& value) {
    const char* const first = text.data();
    const char* const last = first + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    return !text.empty() && ec == std::errc() && end == last;
}

Share parseShare(const std::string& text) {
    Share share;
    const auto slash = text.find('/');
    if (slash != std::string::npos) {
        share.ofSteps = true;
        if (!parseWhole(std::string_view(text).substr(0, slash), share.i) ||
            !parseWhole(std::string_view(text).substr(slash + 1), share.N) || share.N < 1 ||
            share.i < 0 || share.i > share.N)
            throw UsageError("--at: \"" + text +
                             "\" is no step i/N with 0 <= i <= N and N at least 1");
        return share;
    }
    if (!parseWhole(std::string_view(text), share.t) || !std::isfinite(share.t) || share.t < 0 ||
        share.t > 1)
        throw UsageError("--at: \"" + text + "\" is no fraction from 0 to 1 (or step i/N)");
    return share;
}

int runStepCommand(const StepOptions& o, std::ostream& out) {
    const Share share = parseShare(o.at);

    FrameRunSettings settings = frameSettingsOf(o.frame);
    FrameLook look = lookOf(o.format, settings.width, settings.height);
    // A frame named without --format takes the format its name ends in;
    // --bmp keeps writing a BMP whatever the name.
    if (!o.formatGiven && !o.bmpGiven)
        look.format = formatOfFileName(o.frameFile).value_or(FrameFormat::Bmp);

    const OutlinePair pair = readPair(o.begin, o.end);
    PointTables tables;
    const int last = outlineDeltas(pair.begin, pair.end, tables);

    RasterCanvas canvas = frameCanvas(settings, o.frame);
    canvas.setRecording(true);
    LineList lines;
    if (share.ofSteps) {
        settings.frames = share.N;
        drawStep(tables, last, share.i, settings, canvas, &lines);
    } else {
        drawAt(tables, last, share.t, settings, canvas, &lines);
    }
    lines.saveToFile(o.out);
    if (!o.frameFile.empty()) writeFrame(canvas, look, o.frameFile);

    std::ostringstream summary;
    summary << "vellumo-cli step: wrote the outline at " << o.at << " ("
            << timingName(settings.timing) << ", " << lines.count() << " lines) to " << o.out;
    if (!o.frameFile.empty())
        summary << " and its frame (" << lookSize(look, settings.width, settings.height) << ") to "
                << o.frameFile;
    out << summary.str() << "\n";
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
                    "how far along: a fraction from 0 to 1, or i/N for step i of N exactly "
                    "as a run of N frames exports it")
        ->required();
    sub->add_option("--out", o->out, "the outline file to write")->required();
    CLI::Option* frame = sub->add_option(
        "--frame", o->frameFile,
        "also write the in-between's frame, in --format or else as FILE's name ends "
        "(.bmp, .png, .svg; otherwise bmp)");
    CLI::Option* bmp =
        sub->add_option("--bmp", o->frameFile,
                        "also write the in-between's frame, a BMP unless --format says otherwise")
            ->excludes(frame);
    addFrameOptions(*sub, o->frame);
    CLI::Option* format = addFormatOptions(*sub, o->format);
    return {sub, [o, format, bmp](std::ostream& out) {
                // Whether the frame's name or --format chooses its format.
                o->formatGiven = format->count() > 0;
                o->bmpGiven = bmp->count() > 0;
                return runStepCommand(*o, out);
            }};
}

} // namespace vellumo::cli
