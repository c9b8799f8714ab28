#pragma once
// The file formats a run's frames can take, chosen by name: BMP (as "Work"
// writes), PNG and SVG, at any scale, drawn as the raster draws or smooth.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frames/FrameRun.h"
#include "raster/RasterCanvas.h"

namespace vellumo {

enum class FrameFormat { Bmp, Png, Svg };

inline constexpr std::int32_t kMaxScale = 16;
// The largest side a written frame may have, scaled: a raster of that width
// and its height is what a run keeps in memory per step.
inline constexpr std::int32_t kMaxFramePixels = 4096;

// How a run's frames are written.
struct FrameLook {
    FrameFormat format = FrameFormat::Bmp;
    std::int32_t scale = 1; // K, 1..kMaxScale: coordinates and pen times K
    // Anti-aliased, in greys: 8-bit grey PNG, 24-bit grey BMP, a grey GIF.
    // Without it every pixel is a K x K block of the raster's own pixel.
    bool smooth = false;
};

// "bmp", "png", "svg".
std::string_view formatName(FrameFormat format);
std::optional<FrameFormat> formatFromName(std::string_view name);
std::vector<std::string> formatNames();
// The format a file name ends in (".png", any case), if it is one of them.
std::optional<FrameFormat> formatOfFileName(const std::filesystem::path& name);

// ZeroPad(step, 3) and the format's ending: "000.png".
std::string frameName(std::int32_t step, FrameFormat format);

// Whether the look's frames need the strokes the canvas records (smooth
// drawing, SVG) rather than its pixels alone.
bool needsStrokes(const FrameLook& look);
// Throws the core's Error, saying why, for a scale out of 1..kMaxScale
// or a frame that would pass kMaxFramePixels on a side once enlarged.
void checkFrameLook(std::int32_t width, std::int32_t height, const FrameLook& look);

// The pixels a step gives in the look (for the BMP, the PNG or a GIF): the
// raster enlarged, or its strokes drawn smooth. Smooth needs the strokes
// recorded (Error otherwise).
RasterCanvas lookRaster(const RasterCanvas& frame, const FrameLook& look);
// The file's bytes. A look at scale 1, not smooth, in BMP gives exactly
// what "Work" writes.
std::string encodeFrame(const RasterCanvas& frame, const FrameLook& look);

// Encodes the frame and saves it (FileIo's saveFile). A frame that cannot
// be made or written throws FileError naming the file.
void writeFrame(const RasterCanvas& frame, const FrameLook& look, const std::filesystem::path& name,
                const SaveOptions& options = {});

// A run's sink writing each step as frameName(i, format) into the folder.
FrameSink frameFileSink(const std::filesystem::path& folder, const FrameLook& look);

} // namespace vellumo
