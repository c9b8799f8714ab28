#include "raster/Png.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "outline/Errors.h"
#include "raster/RasterCanvas.h"

namespace vellumo {

namespace {

// libpng reports a failure by a longjmp back to encodeRows; the message is
// kept in plain memory so that the way back allocates nothing.
struct Failure {
    char message[160] = {};
};

void onError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<Failure*>(png_get_error_ptr(png));
    std::strncpy(failure->message, message ? message : "unknown error",
                 sizeof failure->message - 1);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    bool full = false;
    try {
        out->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        full = true;
    }
    // Outside the handler: the longjmp must not leave a C++ catch.
    if (full) png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

// The file from rows already packed. Only plain data lives in this frame,
// since libpng's longjmp leaves it without running destructors.
bool encodeRows(std::string& out, const std::uint8_t* rows, std::size_t rowBytes,
                std::uint32_t width, std::uint32_t height, int bitDepth, Failure& failure) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onError, onWarning);
    if (!png) {
        std::strcpy(failure.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::strcpy(failure.message, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_IHDR(png, info, width, height, bitDepth, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(png, info, 3780, 3780, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < height; ++y)
        png_write_row(png, rows + static_cast<std::size_t>(y) * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::string encodePng(const RasterCanvas& canvas, PngPixels pixels) {
    const auto w = static_cast<std::uint32_t>(canvas.width());
    const auto h = static_cast<std::uint32_t>(canvas.height());
    if (w == 0 || h == 0) throw Error("a PNG frame needs at least one pixel");
    const bool bilevel = pixels == PngPixels::Bilevel;
    // One bit a pixel, the first pixel in the high bit, 1 for white.
    const std::size_t rowBytes = bilevel ? (w + 7) / 8 : w;
    std::vector<std::uint8_t> rows(rowBytes * h, 0);
    const Color* src = canvas.pixels().data();
    for (std::uint32_t y = 0; y < h; ++y) {
        std::uint8_t* row = rows.data() + static_cast<std::size_t>(y) * rowBytes;
        for (std::uint32_t x = 0; x < w; ++x, ++src) {
            const Color c = *src;
            if (bilevel) {
                if (c == kWhite)
                    row[x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
                else if (c != kBlack)
                    throw Error("a bilevel PNG frame holds only white and black");
            } else {
                const auto grey = static_cast<std::uint8_t>(c);
                if (c != (Color{grey} * 0x010101u))
                    throw Error("a greyscale PNG frame holds only greys");
                row[x] = grey;
            }
        }
    }
    std::string out;
    Failure failure;
    if (!encodeRows(out, rows.data(), rowBytes, w, h, bilevel ? 1 : 8, failure)) {
        if (std::strcmp(failure.message, "out of memory") == 0) throw std::bad_alloc();
        throw Error(std::string("PNG encoding failed: ") + failure.message);
    }
    return out;
}

void writePng(const RasterCanvas& canvas, PngPixels pixels, const std::filesystem::path& name,
              const SaveOptions& options) {
    saveFile(name, encodePng(canvas, pixels), options);
}

} // namespace vellumo
