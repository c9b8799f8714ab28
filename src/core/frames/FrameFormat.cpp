/*
 * Looks up each frame format's name, display name, file ending and encoder in one three-entry
 * table, so every conversion, by format, by name or by file ending, reads the same rows. Any look
 * other than the raster as drawn is encoded from lookRaster's copy, which is enlarged, or drawn
 * smooth from recorded strokes. SVG is always written from the strokes. encodeFrameFile wraps the
 * encoders for a named file, and stageFrame hands its bytes to a commit as run output.
 */
#include "frames/FrameFormat.h"

#include <algorithm>
#include <array>

#include "outline/Errors.h"
#include "outline/Strings.h"
#include "raster/Bmp.h"
#include "raster/Png.h"
#include "raster/Smooth.h"
#include "raster/Svg.h"

namespace vellumo {

namespace {

std::string bmpBytes(const RasterCanvas& frame, const FrameLook& look) {
    // At scale 1 and not smooth, the drawn raster is encoded as it stands; any other look is
    // encoded from lookRaster's copy.
    return asDrawn(look) ? encodeBmp(frame) : encodeBmp(lookRaster(frame, look));
}

std::string pngBytes(const RasterCanvas& frame, const FrameLook& look) {
    // A smooth look is drawn in greys, so its PNG is written as grey; any other look is written
    // bilevel.
    const PngPixels pixels = look.smooth ? PngPixels::Grey : PngPixels::Bilevel;
    return asDrawn(look) ? encodePng(frame, pixels) : encodePng(lookRaster(frame, look), pixels);
}

std::string svgBytes(const RasterCanvas& frame, const FrameLook& look) {
    if (!frame.recording()) throw Error("an SVG frame needs the strokes recorded");
    // Only the recorded strokes and the scale shape the SVG; the smooth flag is never read here.
    return encodeSvg(frame.width(), frame.height(), frame.strokes(), look.scale);
}

struct FormatEntry {
    FrameFormat format;
    std::string_view name;
    std::string_view display;
    std::string_view ending;
    std::string (*encode)(const RasterCanvas&, const FrameLook&);
};

constexpr std::array<FormatEntry, 3> kFormats{{
    {FrameFormat::Bmp, "bmp", "BMP", ".bmp", bmpBytes},
    {FrameFormat::Png, "png", "PNG", ".png", pngBytes},
    {FrameFormat::Svg, "svg", "SVG", ".svg", svgBytes},
}};

const FormatEntry& entry(FrameFormat format) {
    for (const FormatEntry& e : kFormats)
        if (e.format == format) return e;
    // A format missing from the table throws rather than falling back to a default row.
    throw Error("no such frame format");
}

} // namespace

std::string_view formatName(FrameFormat format) {
    return entry(format).name;
}

std::string_view formatDisplayName(FrameFormat format) {
    return entry(format).display;
}

std::optional<FrameFormat> formatFromName(std::string_view name) {
    for (const FormatEntry& e : kFormats)
        if (e.name == name) return e.format;
    return std::nullopt;
}

std::vector<std::string> formatNames() {
    std::vector<std::string> names;
    for (const FormatEntry& e : kFormats)
        names.emplace_back(e.name);
    return names;
}

std::optional<FrameFormat> formatOfFileName(const std::filesystem::path& name) {
    std::string ending = name.extension().string();
    // Only ASCII capitals are folded, so ".PNG" and ".Png" both match ".png".
    for (char& c : ending)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const FormatEntry& e : kFormats)
        if (e.ending == ending) return e.format;
    return std::nullopt;
}

std::string_view formatEnding(FrameFormat format) {
    return entry(format).ending;
}

std::string frameName(std::int32_t step, FrameFormat format) {
    return ZeroPad(step, 3) + std::string(formatEnding(format));
}

void checkFrameLook(std::int32_t width, std::int32_t height, const FrameLook& look) {
    if (look.scale < 1 || look.scale > kMaxScale)
        throw Error("the scale is 1 to " + std::to_string(kMaxScale) + ", not " +
                    std::to_string(look.scale));
    // Widened to 64 bits before multiplying. Example: 300 x 225 at scale 16 is 4800 across, so it
    // throws; at scale 13 it is 3900 and passes.
    const std::int64_t side = std::max<std::int64_t>(width, height) * look.scale;
    // At scale 1 the frame is the raster the run draws anyway.
    if (look.scale > 1 && side > kMaxFramePixels)
        throw Error("a frame of " + std::to_string(width) + " x " + std::to_string(height) +
                    " at scale " + std::to_string(look.scale) + " would be " +
                    std::to_string(side) + " pixels across, more than " +
                    std::to_string(kMaxFramePixels));
}

RasterCanvas lookRaster(const RasterCanvas& frame, const FrameLook& look) {
    // Not smooth: each raster pixel becomes a scale x scale block.
    if (!look.smooth) return enlarge(frame, look.scale);
    if (!frame.recording()) throw Error("a smooth frame needs the strokes recorded");
    return drawSmooth(frame.width(), frame.height(), frame.strokes(), look.scale);
}

std::string encodeFrame(const RasterCanvas& frame, const FrameLook& look) {
    return entry(look.format).encode(frame, look);
}

void encodeFrameFile(const RasterCanvas& frame, const FrameLook& look,
                     const std::filesystem::path& name, std::string& out) {
    // BMP as drawn skips the table and writes into out's own allocation, so a reused buffer keeps
    // its memory. It sits outside the try, so its exceptions are not reworded as FileError.
    if (look.format == FrameFormat::Bmp && asDrawn(look)) {
        encodeBmpInto(frame, out);
        return;
    }
    try {
        out = encodeFrame(frame, look);
    } catch (const Error& e) {
        throw FileError(name.string(), std::string("cannot be made: ") + e.what());
    }
}

void stageFrame(Commit& commit, const RasterCanvas& frame, const FrameLook& look,
                const std::filesystem::path& name) {
    std::string bytes;
    encodeFrameFile(frame, look, name, bytes);
    commit.stage(name, bytes, kRunOutput);
}

} // namespace vellumo
