/*
 * Makes a frame larger in two ways. enlarge repeats each pixel as a scale x scale block, while
 * drawSmooth redraws recorded strokes with Cairo into an 8-bit coverage surface and turns coverage
 * into grey. Cairo is reached only through the function table that cairoLib fills on first use.
 * Each segment is clipped by clipSegment before Cairo sees it. check turns Cairo's status into
 * exceptions, and the surface and context are freed by deleters that call through the same table.
 */
#include "raster/Smooth.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "outline/Errors.h"
#include "outline/Library.h"

namespace vellumo {

namespace {

// Cairo is loaded the first time a smooth frame is drawn (LoadedLibrary):
// linked as a shared library, it and the twenty libraries it pulls in
// doubled the start-up of every command, most of which never draw smooth.
struct CairoLib {
    // Each pointer takes its type from Cairo's own declaration, so a call through the table is
    // checked like a direct call.
    decltype(&cairo_create) create;
    decltype(&cairo_destroy) destroy;
    decltype(&cairo_image_surface_create) image_surface_create;
    decltype(&cairo_image_surface_get_data) image_surface_get_data;
    decltype(&cairo_image_surface_get_stride) image_surface_get_stride;
    decltype(&cairo_line_to) line_to;
    decltype(&cairo_move_to) move_to;
    decltype(&cairo_set_line_cap) set_line_cap;
    decltype(&cairo_set_line_join) set_line_join;
    decltype(&cairo_set_line_width) set_line_width;
    decltype(&cairo_set_source_rgba) set_source_rgba;
    decltype(&cairo_status) status;
    decltype(&cairo_status_to_string) status_to_string;
    decltype(&cairo_stroke) stroke;
    decltype(&cairo_surface_destroy) surface_destroy;
    decltype(&cairo_surface_flush) surface_flush;
    decltype(&cairo_surface_status) surface_status;
};

const CairoLib& cairoLib() {
    // A static local is initialised once; if the lambda throws, nothing is stored and the next
    // call tries again.
    static const CairoLib lib = [] {
        const LoadedLibrary cairo("libcairo.so.2", "Cairo", "smooth frames need");
        CairoLib api{};
        VELLUMO_LOAD(cairo, api.create, cairo_create);
        VELLUMO_LOAD(cairo, api.destroy, cairo_destroy);
        VELLUMO_LOAD(cairo, api.image_surface_create, cairo_image_surface_create);
        VELLUMO_LOAD(cairo, api.image_surface_get_data, cairo_image_surface_get_data);
        VELLUMO_LOAD(cairo, api.image_surface_get_stride, cairo_image_surface_get_stride);
        VELLUMO_LOAD(cairo, api.line_to, cairo_line_to);
        VELLUMO_LOAD(cairo, api.move_to, cairo_move_to);
        VELLUMO_LOAD(cairo, api.set_line_cap, cairo_set_line_cap);
        VELLUMO_LOAD(cairo, api.set_line_join, cairo_set_line_join);
        VELLUMO_LOAD(cairo, api.set_line_width, cairo_set_line_width);
        VELLUMO_LOAD(cairo, api.set_source_rgba, cairo_set_source_rgba);
        VELLUMO_LOAD(cairo, api.status, cairo_status);
        VELLUMO_LOAD(cairo, api.status_to_string, cairo_status_to_string);
        VELLUMO_LOAD(cairo, api.stroke, cairo_stroke);
        VELLUMO_LOAD(cairo, api.surface_destroy, cairo_surface_destroy);
        VELLUMO_LOAD(cairo, api.surface_flush, cairo_surface_flush);
        VELLUMO_LOAD(cairo, api.surface_status, cairo_surface_status);
        return api;
    }();
    return lib;
}

// A handle only exists once cairoLib has succeeded, so these deleters never trigger the first
// load.
struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairoLib().surface_destroy(s); }
};
struct ContextFree {
    void operator()(cairo_t* c) const { cairoLib().destroy(c); }
};

// Running out of memory surfaces as std::bad_alloc, as any allocation failure would; every other
// failure becomes an Error carrying Cairo's message.
void check(cairo_status_t status) {
    if (status == CAIRO_STATUS_SUCCESS) return;
    if (status == CAIRO_STATUS_NO_MEMORY) throw std::bad_alloc();
    throw Error(std::string("smooth drawing failed: ") + cairoLib().status_to_string(status));
}

struct PointD {
    double x, y;
    bool operator==(const PointD&) const = default;
};

// Cuts the segment a-b to the box [lo, hiX] x [lo, hiY] (Liang and
// Barsky); false when none of it lies inside.
bool clipSegment(PointD& a, PointD& b, double lo, double hiX, double hiY) {
    // For each edge, p is the segment's motion towards the outside and q is a's distance inside.
    // Where p < 0 the segment enters, which raises t0; where p > 0 it leaves, which lowers t1.
    // Where p is 0 it runs parallel, inside only if q >= 0. Example: a.x = -10, b.x = 10, lo = 0
    // gives edge(-20, -10), r = 0.5, so a moves to x = 0.
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t0 = 0, t1 = 1;
    const auto edge = [&](double p, double q) {
        if (p == 0) return q >= 0;
        const double r = q / p;
        if (p < 0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    if (!edge(-dx, a.x - lo) || !edge(dx, hiX - a.x) || !edge(-dy, a.y - lo) ||
        !edge(dy, hiY - a.y))
        return false;
    // An end that is not cut keeps its exact input value, which drawSmooth's equality tests rely
    // on.
    const PointD from = a;
    if (t1 < 1) b = {from.x + t1 * dx, from.y + t1 * dy};
    if (t0 > 0) a = {from.x + t0 * dx, from.y + t0 * dy};
    return true;
}

} // namespace

RasterCanvas enlarge(const RasterCanvas& frame, int scale) {
    // A scale below 1 counts as 1.
    const auto k = static_cast<std::size_t>(std::max(scale, 1));
    const auto w = static_cast<std::size_t>(frame.width());
    const auto h = static_cast<std::size_t>(frame.height());
    std::vector<Color> out(w * k * h * k);
    const Color* src = frame.pixels().data();
    for (std::size_t y = 0; y < h; ++y, src += w) {
        Color* row = out.data() + y * k * w * k;
        for (std::size_t x = 0; x < w; ++x)
            std::fill_n(row + x * k, k, src[x]);
        // The first scaled row is built pixel by pixel and then copied k - 1 times below it; for
        // example, w = 2 and k = 3 gives rows of 6.
        for (std::size_t r = 1; r < k; ++r)
            std::copy_n(row, w * k, row + r * w * k);
    }
    return RasterCanvas(frame.width() * static_cast<int>(k), frame.height() * static_cast<int>(k),
                        std::move(out));
}

RasterCanvas drawSmooth(int width, int height, const std::vector<Stroke>& strokes, int scale) {
    const int k = std::max(scale, 1);
    const int W = std::max(width, 0) * k, H = std::max(height, 0) * k;
    // An empty frame returns before cairoLib is called, so it never needs Cairo.
    if (W == 0 || H == 0) return RasterCanvas(W, H);

    const CairoLib& cairo = cairoLib();
    // Coverage only: the ink's share of each pixel, made grey at the end.
    std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
        cairo.image_surface_create(CAIRO_FORMAT_A8, W, H));
    check(cairo.surface_status(surface.get()));
    std::unique_ptr<cairo_t, ContextFree> cr(cairo.create(surface.get()));
    check(cairo.status(cr.get()));
    cairo.set_source_rgba(cr.get(), 0, 0, 0, 1);
    cairo.set_line_cap(cr.get(), CAIRO_LINE_CAP_ROUND);
    cairo.set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);

    for (const Stroke& s : strokes) {
        // A stroke of two equal points is a zero-length segment, which round caps draw as a dot.
        if (s.points.size() < 2) continue;
        const double pen = static_cast<double>(s.penWidth) * k;
        // Beyond this margin nothing of the pen reaches the raster, and
        // Cairo's fixed-point coordinates stay far from their limits.
        const double margin = pen + 2;
        // Each point goes to the centre of its scaled block: (2, 3) with k = 4 lands at (10, 14).
        const auto place = [k](StrokePoint p) { return PointD{(p.x + 0.5) * k, (p.y + 0.5) * k}; };
        cairo.set_line_width(cr.get(), pen);
        bool open = false; // the path goes on from the last point
        for (std::size_t i = 1; i < s.points.size(); ++i) {
            const PointD a0 = place(s.points[i - 1]), b0 = place(s.points[i]);
            PointD a = a0, b = b0;
            if (!clipSegment(a, b, -margin, W + margin, H + margin)) {
                // The path is broken here, so the next visible segment starts with a move.
                open = false;
                continue;
            }
            // Continuing the path instead of moving keeps round joins between joined segments.
            if (!open || !(a == a0)) cairo.move_to(cr.get(), a.x, a.y);
            cairo.line_to(cr.get(), b.x, b.y);
            // A cut end lies on the margin, so the next segment cannot join on from it.
            open = b == b0;
        }
        // Each stroke is stroked on its own so that it keeps its own line width.
        cairo.stroke(cr.get());
    }
    // Cairo's context status persists once set, so one check after all drawing catches any
    // failure.
    check(cairo.status(cr.get()));
    cairo.surface_flush(surface.get());

    const unsigned char* data = cairo.image_surface_get_data(surface.get());
    // Rows may be padded, so each row is found by its stride and not by W.
    const auto stride = static_cast<std::size_t>(cairo.image_surface_get_stride(surface.get()));
    std::vector<Color> out(static_cast<std::size_t>(W) * static_cast<std::size_t>(H));
    Color* dst = out.data();
    for (int y = 0; y < H; ++y) {
        const unsigned char* row = data + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < W; ++x)
            *dst++ = static_cast<Color>(255 - row[x]) * 0x010101u;
    }
    return RasterCanvas(W, H, std::move(out));
}

} // namespace vellumo
