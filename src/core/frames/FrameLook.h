#pragma once
// How a run's frames are written: the file format, the scale, and whether
// the lines are drawn smooth.
#include <array>
#include <cstdint>

namespace vellumo {

enum class FrameFormat { Bmp, Png, Svg };
// Every format, in the order they are offered.
inline constexpr std::array<FrameFormat, 3> kFrameFormats{FrameFormat::Bmp, FrameFormat::Png,
                                                          FrameFormat::Svg};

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

// Exactly the raster the run draws: scale 1, not smooth.
constexpr bool asDrawn(const FrameLook& look) {
    return look.scale == 1 && !look.smooth;
}

// Whether the look's frames need the strokes the canvas records (smooth
// drawing, SVG) rather than its pixels alone.
constexpr bool needsStrokes(const FrameLook& look) {
    return look.smooth || look.format == FrameFormat::Svg;
}

} // namespace vellumo
