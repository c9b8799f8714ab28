// vellumo-cli sheet: many keys in one numbered sequence of frames.
#include <filesystem>
#include <memory>
#include <optional>
#include <iostream>
#include <ostream>
#include <sstream>
#include <vector>

#include "Subcommand.h"
#include "frames/Animation.h"
#include "frames/FrameFormat.h"
#include "frames/FrameRun.h"
#include "frames/Sheet.h"
#include "outline/Errors.h"
#include "outline/FileIo.h"
#include "raster/Gif.h"
#include "raster/RasterCanvas.h"

namespace vellumo::cli {

namespace {

namespace fs = std::filesystem;

// Frames go to the current folder unless --out says otherwise; the GIF plays at 12 frames a second
// by default.
struct SheetOptions {
    std::string sheet;
    std::string out = ".";
    std::string gif;
    int fps = 12;
    FrameOptions frame;
    FormatOptions format;
    bool quiet = false;
};

int runSheetCommand(const SheetOptions& o, std::ostream& out, std::ostream& err,
                    const ProgressSink& progress) {
    const Sheet sheet = loadSheet(o.sheet);
    // Warnings from the sheet are told on err before anything is written, with --quiet too.
    for (const std::string& warning : sheet.warnings)
        err << "vellumo-cli sheet: warning: " << warning << "\n";

    // The height follows from the width, as heightForWidth gives it for every frame of the
    // sequence.
    const FrameLook look = lookOf(o.format, o.frame.width, heightForWidth(o.frame.width));
    const fs::path dir = o.out;
    // Every file of the sequence is checked against the sheet, its keys and
    // each other before anything is written, and replaced in one commit.
    SheetRunSettings settings;
    // The settings carry only line width and size; each way takes its timing and motion from the
    // sheet.
    settings.lineWidth = o.frame.lineWidth;
    settings.width = o.frame.width;
    settings.height = heightForWidth(o.frame.width);
    // The GIF, when one is named, loops at the --fps rate.
    SequenceOutput output{dir, true, look, o.gif, PlayMode::Loop, GifRate{o.fps}};
    output.width = settings.width;
    output.height = settings.height;
    // The writer is told the number of frames in advance, along with the sheet's input files and
    // where notices go.
    SequenceWriter writer(output, sheetSequence(sheet).size(), sheetInputs(sheet, o.sheet), {},
                          noticeTo(out, "sheet"));
    // With --quiet no progress sink is set, so no progress line is shown.
    if (!o.quiet) writer.setProgress(progress);
    // writeSheet returns the number of frames written, which is used for the last file's name and
    // for the summary.
    const std::size_t count = writeSheet(writer, sheet, o.sheet, settings);
    const std::string last = writer.frameFile(count - 1).filename().string();
    const std::string_view ending = formatEnding(look.format);

    std::ostringstream summary;
    // A single segment is called "way", any other number "ways"; a cycling sheet is marked
    // "(cycle)".
    summary << "vellumo-cli sheet: " << sheet.keys.size() << " keys, " << sheet.segmentCount()
            << (sheet.segmentCount() == 1 ? " way" : " ways") << (sheet.cycle ? " (cycle)" : "")
            << ", wrote " << count << " frames " << sequenceFrameName(0, count, ending) << " to " << last
            << " in " << dir.string();
    if (!o.gif.empty()) summary << ", the GIF " << o.gif;
    if (!o.quiet) out << summary.str() << "\n";
    return 0;
}

} // namespace

Subcommand sheetCommand(CLI::App& parent) {
    auto o = std::make_shared<SheetOptions>();
    CLI::App* sub = parent.add_subcommand(
        "sheet", "Write one numbered sequence 000.bmp ... through every key of SHEET: each way "
                 "from a key to the next as the frames command writes that pair with the way's "
                 "frames, timing and motion, a key's frame once at each join, held frames "
                 "repeated");
    sub->add_option("SHEET", o->sheet, "sheet file: one key a line, see README.md")->required();
    // The help shows the default folder ".".
    addPathOption(*sub, "--out", o->out, "folder for the frames")->capture_default_str();
    addPathOption(*sub, "--gif", o->gif, "also write the whole sequence as an animated GIF");
    addIntOption(*sub, "--fps", o->fps,
                 "GIF frames a second, " + std::to_string(kMinGifRate) + " to " +
                     std::to_string(kMaxGifRate),
                 kMinGifRate, kMaxGifRate);
    // false leaves out --timing, --motion and --turns, since the sheet gives each way its own.
    addFrameOptions(*sub, o->frame, false);
    addFormatOptions(*sub, o->format);
    addQuietFlag(*sub, o->quiet);
    return {sub, [o](std::ostream& out, std::ostream& err, const ProgressSink& progress) {
                return runSheetCommand(*o, out, err, progress);
            }};
}

} // namespace vellumo::cli
