#include "raster/RasterCanvas.h"

#include "outline/Errors.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vellumo {

namespace {

__extension__ typedef __int128 i128;

// The pixels a wide pen sets around each pixel of its path, as offsets from
// it. Width 2 is a 2 x 2 block. Width 3 is every pixel within 1.5 px of the
// path's pixel, the whole 3 x 3 block: without its corners a diagonal came
// out no wider than at width 2.
struct Offset {
    int dx, dy;
};
constexpr std::array<Offset, 4> kPen2{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
constexpr std::array<Offset, 9> kPen3{
    {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};

// A walk of `steps` pixels from (x, y): each step moves by the major step
// and, when the error term reaches dm, by the minor step too.
struct Walk {
    std::int64_t x, y;           // first pixel
    std::int64_t majorX, majorY; // one step along the major axis
    std::int64_t minorX, minorY; // one step along the minor axis
    std::int64_t err, dm, dn;    // error term and the two distances
    std::int64_t steps;
};

// How the walk came onto a pixel.
enum class Move { First, Major, Diagonal };

// A walk (of at least one pixel) whose pixels all lie in the raster, by
// pointer: at(p, move) for each.
template <typename At> void walkInside(const Walk& w, Color* raster, std::int64_t width, At at) {
    Color* p = raster + w.y * width + w.x;
    const std::int64_t major = w.majorY * width + w.majorX;
    const std::int64_t minor = w.minorY * width + w.minorX;
    std::int64_t err = w.err;
    at(p, Move::First);
    for (std::int64_t s = 1; s < w.steps; ++s) {
        p += major;
        err += 2 * w.dn;
        if (err >= w.dm) {
            p += minor;
            err -= 2 * w.dm;
            at(p, Move::Diagonal);
        } else {
            at(p, Move::Major);
        }
    }
}

// The one-pixel pen, on a walk clipped to the raster: no test per pixel,
// and no branch either. Whether a step is diagonal follows the slope, which
// the processor cannot guess; a mask costs less than a guess gone wrong.
void plainWalk(const Walk& w, Color* raster, std::int64_t width, Color colour) {
    Color* p = raster + w.y * width + w.x;
    const std::int64_t major = w.majorY * width + w.majorX;
    const std::int64_t minor = w.minorY * width + w.minorX;
    const std::int64_t up = 2 * w.dn, down = 2 * w.dm;
    // The error term less dm: a step is diagonal where it is not negative,
    // so its sign, spread over the word, is the mask of a step along the
    // major axis.
    std::int64_t over = w.err - w.dm;
    *p = colour;
    for (std::int64_t s = 1; s < w.steps; ++s) {
        over += up;
        const std::int64_t along = over >> 63;
        p += major + (minor & ~along);
        over = over - down + (down & along);
        *p = colour;
    }
}

// What a stamp adds to the one before it, as steps in the raster from its
// centre: after a move along the major axis, the row or column of the pen
// ahead (`ahead`); after a diagonal move, that and the row or column on the
// minor side less the corner they share (`aside`). M and S are their sizes.
template <std::size_t M, std::size_t S> struct Added {
    std::array<std::int64_t, M> ahead{};
    std::array<std::int64_t, S> aside{};
};

template <std::size_t M, std::size_t S, std::size_t K>
Added<M, S> addedBy(const std::array<Offset, K>& pen, const Walk& w, std::int64_t width) {
    const auto covers = [&](int dx, int dy) {
        for (const Offset& q : pen)
            if (q.dx == dx && q.dy == dy) return true;
        return false;
    };
    Added<M, S> added;
    std::size_t m = 0, s = 0;
    for (const Offset& o : pen) {
        const int mx = static_cast<int>(w.majorX), my = static_cast<int>(w.majorY);
        const int nx = static_cast<int>(w.minorX), ny = static_cast<int>(w.minorY);
        const bool newAhead = !covers(o.dx + mx, o.dy + my);
        const bool newAfterDiagonal = !covers(o.dx + mx + nx, o.dy + my + ny);
        const std::int64_t at = o.dy * width + o.dx;
        if (newAhead)
            added.ahead[m++] = at;
        else if (newAfterDiagonal)
            added.aside[s++] = at;
    }
    return added;
}

// Wider pens: the walk is clipped to where the stamp can touch the raster,
// so only the stamps at its edges need their pixels tested. A stamp inside
// the raster that follows another inside it sets only the pixels the move
// adds (3 of 9 at width 3 along an axis, 5 on a diagonal); every pixel has
// one colour, so the union is what counts. The shape is a template argument
// so that stamping unrolls.
template <std::size_t M, std::size_t S, std::size_t K>
void stampWalk(const std::array<Offset, K>& pen, Walk w, Color* raster, std::int64_t width,
               std::int64_t height, Color colour) {
    const Added<M, S> added = addedBy<M, S>(pen, w, width);
    bool afterInside = false; // the previous stamp was whole in the raster
    bool lastDiagonal = false;
    for (std::int64_t s = 0; s < w.steps; ++s) {
        if (w.x >= 1 && w.y >= 1 && w.x < width - 1 && w.y < height - 1) {
            Color* const centre = raster + w.y * width + w.x;
            if (afterInside) {
                for (const std::int64_t at : added.ahead)
                    centre[at] = colour;
                if (lastDiagonal)
                    for (const std::int64_t at : added.aside)
                        centre[at] = colour;
            } else {
                for (const Offset& o : pen)
                    centre[o.dy * width + o.dx] = colour;
            }
            afterInside = true;
        } else {
            for (const Offset& o : pen) {
                const std::int64_t px = w.x + o.dx, py = w.y + o.dy;
                if (px >= 0 && py >= 0 && px < width && py < height)
                    raster[py * width + px] = colour;
            }
            afterInside = false;
        }
        w.x += w.majorX;
        w.y += w.majorY;
        w.err += 2 * w.dn;
        lastDiagonal = w.err >= w.dm;
        if (lastDiagonal) {
            w.x += w.minorX;
            w.y += w.minorY;
            w.err -= 2 * w.dm;
        }
    }
}

// The same for a walk whose every stamp is whole in the raster (both ends
// at least a pixel in from its edges): no pixel is tested, and after the
// first stamp each step sets only what it adds.
template <std::size_t M, std::size_t S, std::size_t K>
void stampWalkInside(const std::array<Offset, K>& pen, const Walk& w, Color* raster,
                     std::int64_t width, Color colour) {
    const Added<M, S> added = addedBy<M, S>(pen, w, width);
    walkInside(w, raster, width, [&](Color* p, Move move) {
        if (move == Move::First) {
            for (const Offset& o : pen)
                p[o.dy * width + o.dx] = colour;
            return;
        }
        if (move == Move::Diagonal)
            for (const std::int64_t at : added.aside)
                p[at] = colour;
        for (const std::int64_t at : added.ahead)
            p[at] = colour;
    });
}

// ceil(a / b) for b > 0.
i128 ceilDiv(i128 a, i128 b) {
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

} // namespace

RasterCanvas::RasterCanvas(int w, int h)
    : width_(std::max(w, 0)), height_(std::max(h, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kWhite) {}

RasterCanvas::RasterCanvas(int w, int h, std::vector<Color> pixels)
    : width_(std::max(w, 0)), height_(std::max(h, 0)), pixels_(std::move(pixels)) {
    if (pixels_.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_))
        throw Error("a raster needs width x height pixels");
}

void RasterCanvas::setRecording(bool on) {
    recording_ = on;
    strokes_.clear();
    strokeOpen_ = false;
}

Color RasterCanvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kWhite;
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
}

void RasterCanvas::setPenWidth(int w) {
    penWidth_ = std::clamp(w, 1, 3);
}

void RasterCanvas::Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    if (recording_) {
        strokes_.clear();
        strokeOpen_ = false;
    }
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
    // One colour over whole rows (the run whitening its canvas): one run.
    if (penColor_ == brushColor_ && x0 == 0 && xEnd == width_) {
        if (y0 < yEnd)
            std::fill(pixels_.data() + y0 * width_, pixels_.data() + yEnd * width_, penColor_);
        return;
    }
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
    strokeOpen_ = false;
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
// at t = 0 to D, so a segment of no length leaves one stamp: the dot that a
// wide pen with rounded ends makes. Only the t whose major coordinate can
// put a pixel of the stamp inside the raster are walked, so a segment of any
// length costs at most the raster's width or height in steps.
void RasterCanvas::LineTo(std::int32_t x, std::int32_t y) {
    if (recording_) {
        if (!strokeOpen_ || strokes_.back().penWidth != penWidth_)
            strokes_.push_back(Stroke{{{penX_, penY_}}, penWidth_});
        strokes_.back().points.push_back({x, y});
        strokeOpen_ = true;
    }
    const std::int64_t xs = penX_, ys = penY_;
    penX_ = x;
    penY_ = y;
    const std::int64_t dx = std::int64_t{x} - xs, dy = std::int64_t{y} - ys;
    const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const std::int64_t D = std::max(adx, ady);
    if ((D == 0 && penWidth_ == 1) || width_ == 0 || height_ == 0) return;

    const std::int64_t tLast = penWidth_ == 1 ? D - 1 : D;
    const bool xMajor = adx >= ady;
    const std::int64_t m0 = xMajor ? xs : ys, n0 = xMajor ? ys : xs;
    const std::int64_t sm = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const std::int64_t sn = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const std::int64_t dm = xMajor ? adx : ady, dn = xMajor ? ady : adx;
    const std::int64_t majorExtent = xMajor ? width_ : height_;
    const std::int64_t minorExtent = xMajor ? height_ : width_;

    // Where a pixel of the path may lie so that some pixel of the pen lands
    // in the raster: the pens reach at most one pixel either way.
    const std::int64_t reachBack = penWidth_ == 3 ? 1 : 0;
    const std::int64_t reachOn = penWidth_ == 1 ? 0 : 1;
    const std::int64_t lo = -reachOn;
    const std::int64_t mHi = majorExtent - 1 + reachBack, nHi = minorExtent - 1 + reachBack;

    // A segment with both ends in the raster is walked whole: its pixels
    // lie between its ends, so there is nothing to clip.
    const bool inside = xs >= 0 && ys >= 0 && x >= 0 && y >= 0 && xs < width_ && x < width_ &&
                        ys < height_ && y < height_;
    if (inside) {
        // A pen's stamp reaches one pixel beyond its centre.
        const bool stampsInside = xs >= 1 && ys >= 1 && x >= 1 && y >= 1 && xs < width_ - 1 &&
                                  x < width_ - 1 && ys < height_ - 1 && y < height_ - 1;
        walkFrom(xMajor, m0, n0, sm, sn, dm, dn, 0, 0, 0, tLast, stampsInside);
        return;
    }

    // Along the major axis the coordinate moves by one per t.
    i128 first = std::max<std::int64_t>(0, sm > 0 ? lo - m0 : m0 - mHi);
    i128 last = std::min(tLast, sm > 0 ? mHi - m0 : m0 - lo);
    // Along the minor axis the offset floor((2 t dn + dm) / (2 dm)) must lie
    // in [offLo, offHi]; it grows with t, so that is a range of t as well.
    // Its bounds can pass 64 bits before they are cut to the major range.
    const std::int64_t offLo = sn > 0 ? lo - n0 : n0 - nHi;
    const std::int64_t offHi = sn > 0 ? nHi - n0 : n0 - lo;
    if (dn == 0) {
        if (offLo > 0 || offHi < 0) return;
    } else {
        if (offLo > 0) first = std::max(first, ceilDiv((i128{2} * offLo - 1) * dm, i128{2} * dn));
        last = std::min(last, ceilDiv((i128{2} * offHi + 1) * dm, i128{2} * dn) - 1);
    }
    if (first > last) return;
    const auto tFrom = static_cast<std::int64_t>(first), tTo = static_cast<std::int64_t>(last);

    // Minor offset and error term at tFrom; the products need 65+ bits. Most
    // segments start inside the raster, where both are 0.
    std::int64_t offset = 0, err = 0;
    if (tFrom > 0) {
        offset = static_cast<std::int64_t>((i128{2} * tFrom * dn + dm) / (i128{2} * dm));
        err = static_cast<std::int64_t>(i128{2} * tFrom * dn - i128{2} * dm * offset);
    }
    walkFrom(xMajor, m0, n0, sm, sn, dm, dn, tFrom, offset, err, tTo);
}

// The path's pixels t = tFrom to tTo, with the minor offset and error term
// at tFrom, stamped with the pen.
void RasterCanvas::walkFrom(bool xMajor, std::int64_t m0, std::int64_t n0, std::int64_t sm,
                            std::int64_t sn, std::int64_t dm, std::int64_t dn, std::int64_t tFrom,
                            std::int64_t offset, std::int64_t err, std::int64_t tTo,
                            bool stampsInside) {
    const std::int64_t m = m0 + sm * tFrom, n = n0 + sn * offset;

    Walk w{};
    w.x = xMajor ? m : n;
    w.y = xMajor ? n : m;
    w.majorX = xMajor ? sm : 0;
    w.majorY = xMajor ? 0 : sm;
    w.minorX = xMajor ? 0 : sn;
    w.minorY = xMajor ? sn : 0;
    w.err = err;
    w.dm = dm;
    w.dn = dn;
    w.steps = tTo - tFrom + 1;
    if (penWidth_ == 1)
        plainWalk(w, pixels_.data(), width_, penColor_);
    else if (penWidth_ == 2 && stampsInside)
        stampWalkInside<2, 1>(kPen2, w, pixels_.data(), width_, penColor_);
    else if (penWidth_ == 2)
        stampWalk<2, 1>(kPen2, w, pixels_.data(), width_, height_, penColor_);
    else if (stampsInside)
        stampWalkInside<3, 2>(kPen3, w, pixels_.data(), width_, penColor_);
    else
        stampWalk<3, 2>(kPen3, w, pixels_.data(), width_, height_, penColor_);
}

} // namespace vellumo
