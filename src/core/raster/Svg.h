#pragma once
// The frame as an SVG 1.1 file: its strokes as polylines, black on white.
#include <string>
#include <vector>

#include "raster/RasterCanvas.h"

namespace vellumo {

// A width x height frame (viewBox "0 0 W H" once scaled) with a white
// background and one <polyline> per stroke of two points or more: the
// points as drawn, times scale, a point repeated in place written once
// (a dot, a stroke of one repeated point, keeps two); a black stroke of the pen's width
// times scale, round joins and caps. The lines are moved by half a pixel
// (scaled) so that they run through the pixels' centres, where the raster
// draws them. A stroke of one point draws nothing, as on the raster.
std::string encodeSvg(int width, int height, const std::vector<Stroke>& strokes, int scale = 1);

} // namespace vellumo
