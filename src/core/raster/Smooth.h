#pragma once
// A frame drawn larger: its pixels enlarged as they are, or its strokes
// drawn again anti-aliased (with Cairo) into shades of grey.
#include <vector>

#include "raster/RasterCanvas.h"

namespace vellumo {

// Each pixel of the frame as a scale x scale block: exactly its pixels,
// larger. Scale 1 is a copy.
RasterCanvas enlarge(const RasterCanvas& frame, int scale);

// The strokes of a width x height frame drawn scale times larger, black on
// white, anti-aliased: pen width times scale, round joins and caps, every
// point on the centre of its scaled pixel. A stroke of two equal points is a
// round dot; a stroke of one point draws nothing. Segments are cut to the
// raster first, so coordinates far outside it cost nothing and draw right.
// The pixels are greys (red = green = blue).
RasterCanvas drawSmooth(int width, int height, const std::vector<Stroke>& strokes, int scale);

} // namespace vellumo
