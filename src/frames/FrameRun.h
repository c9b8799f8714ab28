#pragma once
// The frame run: deltas, interpolation of every step, drawing, the frame
// bitmaps and the exported step outline.
#include <cstdint>
#include <filesystem>
#include <string>

#include "outline/PointTables.h"

namespace vellumo {

class LineList;
class RasterCanvas;

struct FrameRunSettings {
    std::int32_t frames = 10;     // N, 10..99
    std::int32_t exportStep = 0;  // k; only k > 0 exports
    std::int32_t width = 160;     // W
    std::int32_t height = 120;    // H
    std::string exportPrefix;     // the two file names cut at the first "."
    std::filesystem::path folder; // where files go; empty: the working directory
};

// The highest index with BeginX = -3, or 99 when there is none.
int lastIndex(const Table& BeginX);

// The position of an entry at step i of N: begin + R(i * delta / N), the
// product a 32-bit product, the division in floating point, R rounding half
// to even, the sum wrapping in 32 bits.
std::int32_t stepPosition(std::int32_t begin, std::int32_t delta, std::int32_t i, std::int32_t N);

// "000.bmp", "001.bmp", ...
std::string frameName(std::int32_t step);
// prefix + ZeroPad(k, 3) + ".dat"
std::string exportName(const std::string& prefix, std::int32_t step);

// Whitens the W x H canvas (pen and brush white) and leaves the pen black.
void clearPreview(RasterCanvas& preview, std::int32_t W, std::int32_t H);

// Empties exportLines, turns EndX/EndY into deltas for the points among
// entries 0..lastIndex, then for every step 0..N clears, draws and saves the
// preview; gathers step k in exportLines and, after the last step, saves it
// and empties it. The preview's pen width is the line width. A file that
// cannot be written ends the run there with FileError.
void runFrames(PointTables& tables, const FrameRunSettings& settings, RasterCanvas& preview,
               LineList& exportLines);

} // namespace vellumo
