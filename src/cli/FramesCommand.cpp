// vellumo-cli frames: "Work" without the window, with timing and a GIF.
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
#include "outline/LineList.h"
#include "raster/Bmp.h"
#include "raster/Gif.h"
#include "raster/RasterCanvas.h"

namespace vellumo::cli {

namespace {

namespace fs = std::filesystem;

struct FramesOptions {
    std::string begin;
    std::string end;
    std::int32_t frames = 10;    // SpinEdit4, 10..99
    std::int32_t exportStep = 0; // SpinEdit8, 0..N-1
    std::string out = ".";
    std::string gif;
    int fps = 12;
    FrameOptions frame;
    FormatOptions format;
};

void makeFolder(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir))
        throw FileError(dir.string(), "cannot be made a folder: " +
                                          (ec ? ec.message() : std::string("not a folder")) + ".");
}

int runFramesCommand(const FramesOptions& o, std::ostream& out) {
    const std::int32_t N = o.frames;
    if (o.exportStep > N - 1)
        throw UsageError("--export: " + std::to_string(o.exportStep) +
                         " is not below the frame count " + std::to_string(N) +
                         " (0 for none, up to " + std::to_string(N - 1) + ")");

    FrameRunSettings settings = frameSettingsOf(o.frame);
    settings.frames = N;
    settings.exportStep = o.exportStep;
    const FrameLook look = lookOf(o.format, settings.width, settings.height);

    const OutlinePair pair = readPair(o.begin, o.end);

    const fs::path dir = o.out;
    makeFolder(dir);
    // Named from the files' own names, whatever folder they were given in.
    settings.exportPrefix =
        exportPrefix(fs::path(o.begin).filename().string(), fs::path(o.end).filename().string());
    settings.folder = dir;

    RasterCanvas preview = frameCanvas(settings, o.frame);
    LineList exportLines;
    std::optional<GifEncoder> gif;
    const int delay = gifDelayForRate(o.fps);
    if (!o.gif.empty())
        gif.emplace(delay, look.smooth ? GifColours::Grey : GifColours::BlackAndWhite);
    const FrameSink files = frameFileSink(dir, look);
    const bool asDrawn = look.scale == 1 && !look.smooth;
    runFrames(pair.begin, pair.end, settings, preview, exportLines,
              [&](std::int32_t step, const RasterCanvas& canvas) {
                  files(step, canvas);
                  if (gif) gif->addFrame(asDrawn ? canvas : lookRaster(canvas, look));
              });
    if (gif) saveFile(o.gif, gif->finish(), kRunOutput);

    std::ostringstream summary;
    summary << "vellumo-cli frames: wrote " << N + 1 << " frames " << frameName(0, look.format)
            << " to " << frameName(N, look.format) << " ("
            << lookSize(look, settings.width, settings.height) << ", "
            << timingName(settings.timing) << ") in " << dir.string();
    if (o.exportStep > 0)
        summary << ", the step " << o.exportStep << " outline "
                << (dir / exportName(settings.exportPrefix, o.exportStep)).string();
    if (gif) summary << ", the GIF " << o.gif << " (" << delay << "/100 s a frame, looping)";
    out << summary.str() << "\n";
    return 0;
}

} // namespace

Subcommand framesCommand(CLI::App& parent) {
    auto o = std::make_shared<FramesOptions>();
    CLI::App* sub = parent.add_subcommand(
        "frames", "Write the frames 000.bmp ... of the in-between from BEGIN to END, "
                  "byte for byte as the window's \"Work\" writes them, or as PNG or SVG, "
                  "larger, smooth");
    sub->add_option("BEGIN", o->begin, "begin outline file")->required();
    sub->add_option("END", o->end, "end outline file")->required();
    sub->add_option("--frames,-n", o->frames, "number of steps N, 10 to 99; writes N + 1 frames")
        ->capture_default_str()
        ->check(CLI::Range(10, 99));
    sub->add_option("--export", o->exportStep,
                    "also write the outline of step K (1 to N - 1) as BEGIN-ENDnnn.dat; 0: none")
        ->capture_default_str()
        ->check(CLI::Range(0, 98));
    sub->add_option("--out", o->out, "folder for the frames and the step outline")
        ->capture_default_str();
    addFrameOptions(*sub, o->frame);
    addFormatOptions(*sub, o->format);
    sub->add_option("--gif", o->gif, "also write the steps 0 to N as an animated GIF");
    sub->add_option("--fps", o->fps, "GIF frames a second, 1 to 100")
        ->capture_default_str()
        ->check(CLI::Range(1, 100));
    return {sub, [o](std::ostream& out) { return runFramesCommand(*o, out); }};
}

} // namespace vellumo::cli
