// vellumo-cli sheet: many keys in one numbered sequence of frames.
#include <filesystem>
#include <memory>
#include <optional>
#include <iostream>
#include <ostream>
#include <sstream>

#include "Subcommand.h"
#include "frames/FrameRun.h"
#include "frames/Sheet.h"
#include "outline/Errors.h"
#include "outline/FileIo.h"
#include "raster/Bmp.h"
#include "raster/Gif.h"
#include "raster/RasterCanvas.h"

namespace vellumo::cli {

namespace {

namespace fs = std::filesystem;

struct SheetOptions {
    std::string sheet;
    std::string out = ".";
    std::string gif;
    int fps = 12;
    FrameOptions frame;
};

int runSheetCommand(const SheetOptions& o, std::ostream& out, std::ostream& err) {
    const Sheet sheet = loadSheet(o.sheet);
    for (const std::string& warning : sheet.warnings)
        err << "vellumo-cli sheet: warning: " << warning << "\n";

    const fs::path dir = o.out;
    makeOutputFolder(dir);
    SheetRunSettings settings;
    settings.lineWidth = o.frame.lineWidth;
    settings.width = o.frame.width;
    settings.height = heightForWidth(o.frame.width);

    std::optional<GifEncoder> gif;
    if (!o.gif.empty()) gif.emplace(gifDelayForRate(o.fps));
    std::string last;
    const std::size_t count = runSheet(
        sheet, o.sheet, settings,
        [&](std::size_t index, std::size_t n, const RasterCanvas& canvas) {
            last = sequenceFrameName(index, n);
            writeBmp(canvas, dir / last, kRunOutput);
            if (gif) gif->addFrame(canvas);
        });
    if (gif) saveFile(o.gif, gif->finish(), kRunOutput);

    std::ostringstream summary;
    summary << "vellumo-cli sheet: " << sheet.keys.size() << " keys, " << sheet.segmentCount()
            << (sheet.segmentCount() == 1 ? " way" : " ways") << (sheet.cycle ? " (cycle)" : "")
            << ", wrote " << count << " frames " << sequenceFrameName(0, count) << " to " << last
            << " in " << dir.string();
    if (gif) summary << ", the GIF " << o.gif;
    out << summary.str() << "\n";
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
    sub->add_option("--out", o->out, "folder for the frames")->capture_default_str();
    sub->add_option("--gif", o->gif, "also write the whole sequence as an animated GIF");
    sub->add_option("--fps", o->fps, "GIF frames a second")
        ->capture_default_str()
        ->check(CLI::Range(1, 100));
    addFrameOptions(*sub, o->frame, false);
    return {sub, [o](std::ostream& out, std::ostream& err) { return runSheetCommand(*o, out, err); }};
}

} // namespace vellumo::cli
