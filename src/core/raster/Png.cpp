/*
 * Turns a RasterCanvas into a greyscale PNG held in memory, using libpng loaded when it is first
 * needed. encodePng checks each pixel against the chosen kind and packs the rows, one bit a pixel
 * or one byte of grey. encodeRows then drives libpng, whose write callback appends each chunk to a
 * std::string. A libpng error longjmps back into encodeRows with its message in a Failure buffer,
 * and encodePng rethrows it as std::bad_alloc or Error.
 */
#include "raster/Png.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "outline/Errors.h"
#include "outline/Library.h"
#include "raster/RasterCanvas.h"

namespace vellumo {

namespace {

// libpng, opened when the first PNG is written (LoadedLibrary).
struct PngLib {
    decltype(&png_create_write_struct) create_write_struct;
    decltype(&png_create_info_struct) create_info_struct;
    decltype(&png_destroy_write_struct) destroy_write_struct;
    decltype(&png_set_longjmp_fn) set_longjmp_fn;
    decltype(&png_longjmp) jump;
    decltype(&png_error) error;
    decltype(&png_get_error_ptr) get_error_ptr;
    decltype(&png_get_io_ptr) get_io_ptr;
    decltype(&png_set_write_fn) set_write_fn;
    decltype(&png_set_IHDR) set_IHDR;
    decltype(&png_set_pHYs) set_pHYs;
    decltype(&png_write_info) write_info;
    decltype(&png_write_row) write_row;
    decltype(&png_write_end) write_end;
};

const PngLib& pngLib() {
    // Every entry point is resolved once, on the first call, by initialising a local static; later
    // calls reuse the same table.
    static const PngLib lib = [] {
        const LoadedLibrary png("libpng16.so.16", "PNG", "PNG frames need");
        PngLib api{};
        VELLUMO_LOAD(png, api.create_write_struct, png_create_write_struct);
        VELLUMO_LOAD(png, api.create_info_struct, png_create_info_struct);
        VELLUMO_LOAD(png, api.destroy_write_struct, png_destroy_write_struct);
        VELLUMO_LOAD(png, api.set_longjmp_fn, png_set_longjmp_fn);
        VELLUMO_LOAD(png, api.jump, png_longjmp);
        VELLUMO_LOAD(png, api.error, png_error);
        VELLUMO_LOAD(png, api.get_error_ptr, png_get_error_ptr);
        VELLUMO_LOAD(png, api.get_io_ptr, png_get_io_ptr);
        VELLUMO_LOAD(png, api.set_write_fn, png_set_write_fn);
        VELLUMO_LOAD(png, api.set_IHDR, png_set_IHDR);
        VELLUMO_LOAD(png, api.set_pHYs, png_set_pHYs);
        VELLUMO_LOAD(png, api.write_info, png_write_info);
        VELLUMO_LOAD(png, api.write_row, png_write_row);
        VELLUMO_LOAD(png, api.write_end, png_write_end);
        return api;
    }();
    return lib;
}

// libpng reports a failure by a longjmp back to encodeRows; the message is
// kept in plain memory so that the way back allocates nothing.
struct Failure {
    char message[160] = {};
};

void onError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<Failure*>(pngLib().get_error_ptr(png));
    // The buffer starts zeroed and at most 159 bytes are copied, so the message always ends in a
    // zero byte, even when it is cut short.
    std::strncpy(failure->message, message ? message : "unknown error",
                 sizeof failure->message - 1);
    // Does not return: control goes back to the setjmp in encodeRows with the value 1.
    pngLib().jump(png, 1);
}

// Warnings are dropped, so only errors stop the encoding.
void onWarning(png_structp, png_const_charp) {}

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(pngLib().get_io_ptr(png));
    bool full = false;
    try {
        out->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        full = true;
    }
    // Outside the handler: the longjmp must not leave a C++ catch.
    if (full) pngLib().error(png, "out of memory");
}

// Output goes straight into a string, so there is nothing to flush.
void flushNothing(png_structp) {}

// The file from rows already packed. Only plain data lives in this frame,
// since libpng's longjmp leaves it without running destructors.
bool encodeRows(std::string& out, const std::uint8_t* rows, std::size_t rowBytes,
                std::uint32_t width, std::uint32_t height, int bitDepth, Failure& failure) {
    const PngLib& lib = pngLib();
    // Passing the Failure as the error pointer is how onError finds the buffer to fill.
    png_structp png = lib.create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onError, onWarning);
    if (!png) {
        std::strcpy(failure.message, "out of memory");
        return false;
    }
    png_infop info = lib.create_info_struct(png);
    if (!info) {
        lib.destroy_write_struct(&png, nullptr);
        std::strcpy(failure.message, "out of memory");
        return false;
    }
    // png_jmpbuf(png), through the library opened.
    if (setjmp(*lib.set_longjmp_fn(png, longjmp, sizeof(jmp_buf)))) {
        // Reached a second time after a libpng error; the structs are freed here because no
        // destructor would free them, and the message is already in failure.
        lib.destroy_write_struct(&png, &info);
        return false;
    }
    lib.set_write_fn(png, &out, appendBytes, flushNothing);
    lib.set_IHDR(png, info, width, height, bitDepth, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // 3780 pixels a metre, which is about 96 dots per inch (96 / 0.0254 = 3779.5).
    lib.set_pHYs(png, info, 3780, 3780, PNG_RESOLUTION_METER);
    lib.write_info(png, info);
    for (std::uint32_t y = 0; y < height; ++y)
        lib.write_row(png, rows + static_cast<std::size_t>(y) * rowBytes);
    lib.write_end(png, nullptr);
    lib.destroy_write_struct(&png, &info);
    return true;
}

} // namespace

std::string encodePng(const RasterCanvas& canvas, PngPixels pixels) {
    const auto w = static_cast<std::uint32_t>(canvas.width());
    const auto h = static_cast<std::uint32_t>(canvas.height());
    // Rejected here, before any libpng call, so the caller gets the core's Error.
    if (w == 0 || h == 0) throw Error("a PNG frame needs at least one pixel");
    const bool bilevel = pixels == PngPixels::Bilevel;
    // One bit a pixel, the first pixel in the high bit, 1 for white.
    const std::size_t rowBytes = bilevel ? (w + 7) / 8 : w;
    // Zero-filled so that only white pixels need a bit set; black pixels and the padding stay 0.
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
                // The low byte is taken as the grey, and the pixel must equal that byte repeated
                // three times: 0x808080 passes as 128, while 0x808081 throws.
                if (c != (Color{grey} * 0x010101u))
                    throw Error("a greyscale PNG frame holds only greys");
                row[x] = grey;
            }
        }
    }
    std::string out;
    Failure failure;
    if (!encodeRows(out, rows.data(), rowBytes, w, h, bilevel ? 1 : 8, failure)) {
        // Out of memory from either structure allocation or from appendBytes becomes
        // std::bad_alloc; any other libpng message is wrapped in Error.
        if (std::strcmp(failure.message, "out of memory") == 0) throw std::bad_alloc();
        throw Error(std::string("PNG encoding failed: ") + failure.message);
    }
    return out;
}

void writePng(const RasterCanvas& canvas, PngPixels pixels, const std::filesystem::path& name,
              const SaveOptions& options) {
    // The whole file is encoded before saveFile is called, so a failed encoding leaves nothing
    // written.
    saveFile(name, encodePng(canvas, pixels), options);
}

} // namespace vellumo
