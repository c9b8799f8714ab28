// vellumo-cli frames: "Work" without the window, with timing and a GIF.
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "Subcommand.h"
#include "frames/Animation.h"
#include "frames/FrameFormat.h"
#include "frames/FrameRun.h"
#include "outline/Errors.h"
#include "outline/FileIo.h"
#include "outline/LineList.h"
#include "raster/Bmp.h"
#include "raster/Gif.h"
#include "raster/RasterCanvas.h"

namespace vellumo::cli {

namespace {

namespace fs = std::filesystem;

// Filled by the options framesCommand registers. The shared_ptr is held by the work lambda, so the
// values outlive parsing and are read only once parsing is done.
struct FramesOptions {
    std::string begin;
    std::string end;
    std::int32_t frames = kMinFrames; // SpinEdit4
    // Checked here only against kMaxFrames - 1; the bound against the chosen frame count is
    // checked in runFramesCommand.
    std::int32_t exportStep = 0; // SpinEdit8, 0..N-1
    std::string out = ".";
    std::string gif; // a name given is never empty
    std::int32_t fps = 12;
    FrameOptions frame;
    FormatOptions format;
    bool quiet = false;
};

// Validates everything the options alone decide before any file is touched. It then builds the
// writer, reads the pair, writes the run and prints the summary. Every failure is thrown for run
// to report, so the return is always 0.
int runFramesCommand(const FramesOptions& o, std::ostream& out, std::ostream& err,
                     const ProgressSink& progress) {
    const std::int32_t N = o.frames;
    // With N = 10, --export 9 is accepted and --export 10 is refused, because step N is the end
    // outline itself.
    if (o.exportStep > N - 1)
        throw UsageError("--export: " + std::to_string(o.exportStep) +
                         " is not below the frame count " + std::to_string(N) +
                         " (0 for none, up to " + std::to_string(N - 1) + ")");
    FrameRunSettings settings = frameSettingsOf(o.frame);
    checkTimingFits(settings.timing, N);
    settings.look = lookOf(o.format, settings.width, settings.height);

    const fs::path dir = o.out;
    settings.frames = N;
    settings.exportStep = o.exportStep;
    // Named from the files' own names, whatever folder they were given in.
    settings.exportPrefix =
        exportPrefix(fs::path(o.begin).filename().string(), fs::path(o.end).filename().string());
    settings.folder = dir;

    // Every file of the run is checked against the inputs and each other
    // before anything is read or written, and replaced in one commit.
    SequenceOutput output = runOutput(settings);
    output.gif = o.gif;
    output.gifRate = GifRate{o.fps};
    // N + 1 files, since the frames run from step 0 to step N inclusive.
    SequenceWriter writer(output, static_cast<std::size_t>(N) + 1, {o.begin, o.end},
                          runAfter(settings), noticeTo(out, "frames"));
    tellOldCopies(out, "frames", {o.begin, o.end});

    // The outlines are read only after the writer has checked the output names against the inputs.
    const OutlinePair pair = readPair(o.begin, o.end);
    RasterCanvas preview = frameCanvas(settings, o.frame);
    LineList exportLines;
    // Quiet drops the progress line and the summary, but not the fallback warnings on err.
    if (!o.quiet) writer.setProgress(progress);
    // Strokes that needed a fallback are returned and reported after the run rather than stopping
    // it.
    const std::vector<StrokeFallback> fallbacks =
        writeRun(writer, pair.begin, pair.end, settings, preview, exportLines);

    std::ostringstream summary;
    const FrameFormat format = settings.look.format;
    // For N = 10 in bmp this reads "wrote 11 frames" and names the first and last frame files from
    // frameName(0) and frameName(10).
    summary << "vellumo-cli frames: wrote " << N + 1 << " frames " << frameName(0, format) << " to "
            << frameName(N, format) << " ("
            << lookSize(settings.look, settings.width, settings.height) << ", "
            << timingName(settings.timing) << motionSummary(settings) << ") in " << dir.string();
    if (o.exportStep > 0)
        summary << ", the step " << o.exportStep << " outline "
                << (dir / exportName(settings.exportPrefix, o.exportStep)).string();
    if (!o.gif.empty()) summary << ", the GIF " << o.gif << " (" << o.fps << " frames a second, looping)";
    warnFallbacks(err, "vellumo-cli frames", settings, fallbacks);
    // The summary is printed only once writeRun has returned, so a run that throws prints none.
    if (!o.quiet) out << summary.str() << "\n";
    return 0;
}

} // namespace

// Registers the subcommand and its options on the parent and pairs it with the work that run calls
// once this subcommand has parsed.
Subcommand framesCommand(CLI::App& parent) {
    auto o = std::make_shared<FramesOptions>();
    CLI::App* sub = parent.add_subcommand(
        "frames", "Write the frames 000.bmp ... of the in-between from BEGIN to END, "
                  "byte for byte as the window's \"Work\" writes them, or as PNG or SVG, "
                  "larger, smooth");
    sub->add_option("BEGIN", o->begin, "begin outline file")->required();
    sub->add_option("END", o->end, "end outline file")->required();
    addIntOption(*sub, "--frames,-n", o->frames,
                 "number of steps N, " + std::to_string(kMinFrames) + " to " +
                     std::to_string(kMaxFrames) + "; writes N + 1 frames",
                 kMinFrames, kMaxFrames);
    addIntOption(*sub, "--export", o->exportStep,
                 "also write the outline of step K (1 to N - 1) as BEGIN-ENDnnn.dat; 0: none", 0,
                 kMaxFrames - 1);
    addPathOption(*sub, "--out", o->out, "folder for the frames and the step outline")
        ->capture_default_str();
    addFrameOptions(*sub, o->frame);
    addFormatOptions(*sub, o->format);
    addPathOption(*sub, "--gif", o->gif, "also write the steps 0 to N as an animated GIF");
    addIntOption(*sub, "--fps", o->fps,
                 "GIF frames a second, " + std::to_string(kMinGifRate) + " to " +
                     std::to_string(kMaxGifRate) + "; each frame's delay keeps the run to the rate",
                 kMinGifRate, kMaxGifRate);
    addQuietFlag(*sub, o->quiet);
    // The lambda takes the shared options by copy of the pointer, so runFramesCommand sees the
    // parsed values.
    return {sub, [o](std::ostream& out, std::ostream& err, const ProgressSink& progress) {
                return runFramesCommand(*o, out, err, progress);
            }};
}

} // namespace vellumo::cli
