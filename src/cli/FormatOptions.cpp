// The options that choose how frames are written, shared by frames and step.
#include <string>

#include "Subcommand.h"
#include "outline/Errors.h"

namespace vellumo::cli {

// Registers --format, --scale and --smooth on the subcommand and returns only the --format option.
// CLI11 checks the format name against formatNames() while parsing.
CLI::Option* addFormatOptions(CLI::App& sub, FormatOptions& options) {
    CLI::Option* format =
        sub.add_option("--format", options.format,
                       "frame file format: bmp (24-bit, as the window writes), png (1-bit "
                       "black and white, 8-bit grey when smooth) or svg (the strokes as lines)")
            ->capture_default_str()
            ->check(CLI::IsMember(formatNames()));
    addIntOption(sub, "--scale", options.scale,
                 "draw the frame K times larger, coordinates and pen alike, 1 to " +
                     std::to_string(kMaxScale),
                 1, kMaxScale);
    sub.add_flag("--smooth", options.smooth,
                 "draw the lines anti-aliased, in greys (bmp, png and the GIF; svg lines are "
                 "smooth wherever they are shown)");
    return format;
}

// A name formatFromName does not know falls back to Bmp. A size that checkFrameLook refuses comes
// back as a UsageError prefixed "--scale: ", which run reports with its pointer to --help.
FrameLook lookOf(const FormatOptions& options, std::int32_t width, std::int32_t height) {
    FrameLook look;
    look.format = formatFromName(options.format).value_or(FrameFormat::Bmp);
    look.scale = options.scale;
    look.smooth = options.smooth;
    try {
        checkFrameLook(width, height, look);
    } catch (const Error& e) {
        throw UsageError(std::string("--scale: ") + e.what());
    }
    return look;
}

// The pixel size of a written frame: a 160 by 120 frame at scale 2 gives "320 x 240", or "320 x
// 240, smooth" when smooth.
std::string lookSize(const FrameLook& look, std::int32_t width, std::int32_t height) {
    std::string size =
        std::to_string(width * look.scale) + " x " + std::to_string(height * look.scale);
    if (look.smooth) size += ", smooth";
    return size;
}

} // namespace vellumo::cli
