#pragma once
// A raster with a pen and a brush: the drawing surface of the preview and of
// the editor canvas.
#include <cstdint>
#include <vector>

namespace vellumo {

using Color = std::uint32_t; // 0xRRGGBB
inline constexpr Color kWhite = 0xFFFFFF;
inline constexpr Color kBlack = 0x000000;

struct StrokePoint {
    std::int32_t x, y;
    bool operator==(const StrokePoint&) const = default;
};

// The lines one pen drew without being lifted: where it stood, then every
// LineTo's end, and the width it had.
struct Stroke {
    std::vector<StrokePoint> points;
    int penWidth = 1;
};

class RasterCanvas {
public:
    RasterCanvas() = default;
    // A raster of w x h pixels, all white.
    RasterCanvas(int w, int h);
    // A raster of w x h pixels given row by row, top row first; the count
    // must be w x h (Error otherwise).
    RasterCanvas(int w, int h, std::vector<Color> pixels);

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

    // While recording, the canvas also keeps its lines as strokes, for the
    // outputs that draw them again larger, smoothly or as vectors. A
    // Rectangle starts the record afresh: the run whitens the whole canvas
    // before each step, so the record is that step's lines. Off by default;
    // switching it on empties the record.
    void setRecording(bool on);
    bool recording() const { return recording_; }
    const std::vector<Stroke>& strokes() const { return strokes_; }

private:
    void walkFrom(bool xMajor, std::int64_t m0, std::int64_t n0, std::int64_t sm, std::int64_t sn,
                  std::int64_t dm, std::int64_t dn, std::int64_t tFrom, std::int64_t offset,
                  std::int64_t err, std::int64_t tTo, bool stampsInside = false);

    int width_ = 0;
    int height_ = 0;
    std::vector<Color> pixels_;
    Color penColor_ = kBlack;
    Color brushColor_ = kWhite;
    int penWidth_ = 1;
    std::int32_t penX_ = 0;
    std::int32_t penY_ = 0;
    bool recording_ = false;
    bool strokeOpen_ = false; // the last stroke goes on at the pen's position
    std::vector<Stroke> strokes_;
};

} // namespace vellumo
