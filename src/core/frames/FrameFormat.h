#pragma once
// The file formats a run's frames can take, chosen by name: BMP (as "Work"
// writes), PNG and SVG, at any scale, drawn as the raster draws or smooth.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frames/FrameLook.h"
#include "frames/FrameRun.h"
#include "raster/RasterCanvas.h"

namespace vellumo {

// "bmp", "png", "svg".
std::string_view formatName(FrameFormat format);
std::optional<FrameFormat> formatFromName(std::string_view name);
// "BMP", "PNG", "SVG": the names the window shows.
std::string_view formatDisplayName(FrameFormat format);
std::vector<std::string> formatNames();
// ".bmp", ".png", ".svg".
std::string_view formatEnding(FrameFormat format);
// The format a file name ends in (".png", any case), if it is one of them.
std::optional<FrameFormat> formatOfFileName(const std::filesystem::path& name);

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

// The frame's bytes as the file `name` in the look, into `out` (whose
// allocation a BMP drawn as is reuses). A frame that cannot be made throws
// FileError naming the file.
void encodeFrameFile(const RasterCanvas& frame, const FrameLook& look,
                     const std::filesystem::path& name, std::string& out);

// Encodes the frame and stages it in the commit as run output. A frame that
// cannot be made throws FileError naming the file.
void stageFrame(Commit& commit, const RasterCanvas& frame, const FrameLook& look,
                const std::filesystem::path& name);

} // namespace vellumo
