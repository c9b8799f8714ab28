#pragma once
// A raster with a pen and a brush: the drawing surface of the preview and of
// the editor canvas.
#include <cstdint>
#include <vector>

namespace vellumo {

using Color = std::uint32_t; // 0xRRGGBB
inline constexpr Color kWhite = 0xFFFFFF;
inline constexpr Color kBlack = 0x000000;

class RasterCanvas {
public:
    RasterCanvas() = default;
    // A raster of w x h pixels, all white.
    RasterCanvas(int w, int h);

    int width() const { return width_; }
    int height() const { return height_; }
    // White outside the raster.
    Color pixel(int x, int y) const;
    const std::vector<Color>& pixels() const { return pixels_; }

    void setPenColor(Color c) { penColor_ = c; }
    void setBrushColor(Color c) { brushColor_ = c; }
    // 1 to 3; other values are taken as the nearest of those.
    void setPenWidth(int w);
    Color penColor() const { return penColor_; }
    Color brushColor() const { return brushColor_; }
    int penWidth() const { return penWidth_; }
    std::int32_t penX() const { return penX_; }
    std::int32_t penY() const { return penY_; }

    // Fills x1..x2-1, y1..y2-1 with the brush and borders it with the pen.
    void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    void MoveTo(std::int32_t x, std::int32_t y);
    // Width 1: a one-pixel line, start pixel set, end pixel not; a segment
    // of no length sets nothing. Widths 2 and 3: a line of that width with
    // rounded ends, so a segment of no length is a dot of the pen's size.
    // Clipped to the raster, at a cost bounded by the raster.
    void LineTo(std::int32_t x, std::int32_t y);

private:
    void walkFrom(bool xMajor, std::int64_t m0, std::int64_t n0, std::int64_t sm, std::int64_t sn,
                  std::int64_t dm, std::int64_t dn, std::int64_t tFrom, std::int64_t offset,
                  std::int64_t err, std::int64_t tTo);

    int width_ = 0;
    int height_ = 0;
    std::vector<Color> pixels_;
    Color penColor_ = kBlack;
    Color brushColor_ = kWhite;
    int penWidth_ = 1;
    std::int32_t penX_ = 0;
    std::int32_t penY_ = 0;
};

} // namespace vellumo
