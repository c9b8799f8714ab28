#include "raster/RasterCanvas.h"

#include <algorithm>

namespace vellumo {

namespace {

__extension__ typedef __int128 i128;

// The pixels a wide pen sets around each pixel of its path, as offsets from
// it. Width 2 is a 2 x 2 block; width 3 a 3 x 3 block without its corners,
// which gives round-looking ends.
struct Offset {
    int dx, dy;
};
constexpr Offset kPen1[] = {{0, 0}};
constexpr Offset kPen2[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
constexpr Offset kPen3[] = {{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}};

} // namespace

RasterCanvas::RasterCanvas(int w, int h)
    : width_(std::max(w, 0)), height_(std::max(h, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kWhite) {}

Color RasterCanvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kWhite;
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
}

void RasterCanvas::setPenWidth(int w) {
    penWidth_ = std::clamp(w, 1, 3);
}

void RasterCanvas::Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    const std::int64_t left = std::min(x1, x2), right = std::max(x1, x2);
    const std::int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (left == right || top == bottom) return;
    // The border is the ring of pen width just inside the area; the rest is
    // the brush. Only the part inside the raster is visited.
    const std::int64_t pw = penWidth_;
    const std::int64_t x0 = std::max<std::int64_t>(left, 0);
    const std::int64_t xEnd = std::min<std::int64_t>(right, width_);
    const std::int64_t y0 = std::max<std::int64_t>(top, 0);
    const std::int64_t yEnd = std::min<std::int64_t>(bottom, height_);
    if (x0 >= xEnd) return;
    // Each row is at most three runs: pen, brush, pen.
    const std::int64_t innerLeft = std::max(left + pw, x0);
    const std::int64_t innerRight = std::min(right - pw, xEnd);
    for (std::int64_t y = y0; y < yEnd; ++y) {
        Color* const row = pixels_.data() + y * width_;
        if (y < top + pw || y >= bottom - pw || innerLeft >= innerRight) {
            std::fill(row + x0, row + xEnd, penColor_);
        } else {
            std::fill(row + x0, row + innerLeft, penColor_);
            std::fill(row + innerLeft, row + innerRight, brushColor_);
            std::fill(row + innerRight, row + xEnd, penColor_);
        }
    }
}

void RasterCanvas::MoveTo(std::int32_t x, std::int32_t y) {
    penX_ = x;
    penY_ = y;
}

// The path from (x0, y0) to (x1, y1) steps along the major axis (x when
// |dx| >= |dy|): pixel t, for t = 0 to D = max(|dx|, |dy|), lies at
//   major: m0 + sm * t,   minor: n0 + sn * floor((2 * t * dn + dm) / (2 * dm))
// with dm, dn the absolute major and minor distances; a tie in the minor
// rounding goes away from the start. This is what Bresenham's walk with an
// error term sets, written so that any t can be reached directly.
//
// Width 1 sets t = 0 to D - 1 (no end pixel); wider pens stamp their shape
// at t = 0 to D. Only the t whose major coordinate can put a pixel of the
// stamp inside the raster are walked, so a segment of any length costs at
// most the raster's width or height in steps.
void RasterCanvas::LineTo(std::int32_t x, std::int32_t y) {
    const std::int64_t xs = penX_, ys = penY_;
    penX_ = x;
    penY_ = y;
    const std::int64_t dx = std::int64_t{x} - xs, dy = std::int64_t{y} - ys;
    const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const std::int64_t D = std::max(adx, ady);
    if (D == 0 || width_ == 0 || height_ == 0) return;

    const Offset* stamp = kPen1;
    std::size_t stampSize = 1;
    if (penWidth_ == 2) {
        stamp = kPen2;
        stampSize = std::size(kPen2);
    } else if (penWidth_ == 3) {
        stamp = kPen3;
        stampSize = std::size(kPen3);
    }
    const std::int64_t tLast = penWidth_ == 1 ? D - 1 : D;

    const bool xMajor = adx >= ady;
    const std::int64_t m0 = xMajor ? xs : ys, n0 = xMajor ? ys : xs;
    const std::int64_t sm = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const std::int64_t sn = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const std::int64_t dm = xMajor ? adx : ady, dn = xMajor ? ady : adx;
    const std::int64_t extent = xMajor ? width_ : height_;

    // Major coordinates where some pixel of the stamp lands in the raster.
    std::int64_t lo = 0, hi = 0;
    for (std::size_t k = 0; k < stampSize; ++k) {
        const std::int64_t off = xMajor ? stamp[k].dx : stamp[k].dy;
        lo = std::min(lo, off);
        hi = std::max(hi, off);
    }
    const std::int64_t mMin = -hi, mMax = extent - 1 - lo;
    std::int64_t tFrom = sm > 0 ? mMin - m0 : m0 - mMax;
    std::int64_t tTo = sm > 0 ? mMax - m0 : m0 - mMin;
    tFrom = std::max<std::int64_t>(tFrom, 0);
    tTo = std::min(tTo, tLast);
    if (tFrom > tTo) return;

    // Minor offset and error term at tFrom; the products need 65+ bits.
    const i128 num = i128{2} * tFrom * dn + dm;
    const auto offset = static_cast<std::int64_t>(num / (i128{2} * dm));
    std::int64_t err = static_cast<std::int64_t>(i128{2} * tFrom * dn - i128{2} * dm * offset);
    std::int64_t m = m0 + sm * tFrom;
    std::int64_t n = n0 + sn * offset;

    Color* const raster = pixels_.data();
    for (std::int64_t t = tFrom; t <= tTo; ++t) {
        const std::int64_t px = xMajor ? m : n, py = xMajor ? n : m;
        if (px >= 1 && py >= 1 && px < width_ - 1 && py < height_ - 1) {
            // The whole stamp is inside: no test per pixel.
            Color* const centre = raster + py * width_ + px;
            for (std::size_t k = 0; k < stampSize; ++k)
                centre[stamp[k].dy * width_ + stamp[k].dx] = penColor_;
        } else {
            for (std::size_t k = 0; k < stampSize; ++k) {
                const std::int64_t sx = px + stamp[k].dx, sy = py + stamp[k].dy;
                if (sx >= 0 && sy >= 0 && sx < width_ && sy < height_)
                    raster[sy * width_ + sx] = penColor_;
            }
        }
        m += sm;
        err += 2 * dn;
        if (err >= dm) {
            n += sn;
            err -= 2 * dm;
        }
    }
}

} // namespace vellumo
