#include "raster/Bmp.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "outline/FileIo.h"
#include "raster/RasterCanvas.h"

namespace vellumo {

namespace {

constexpr std::uint32_t kHeaders = 14 + 40;

std::uint32_t rowBytesOf(std::uint32_t w) {
    return (w * 3 + 3) / 4 * 4;
}

void put16(unsigned char*& p, std::uint16_t v) {
    *p++ = static_cast<unsigned char>(v & 0xFF);
    *p++ = static_cast<unsigned char>(v >> 8);
}

void put32(unsigned char*& p, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        *p++ = static_cast<unsigned char>((v >> shift) & 0xFF);
}

void putHeaders(unsigned char* p, std::uint32_t w, std::uint32_t h) {
    const std::uint32_t imageBytes = rowBytesOf(w) * h;
    // File header.
    *p++ = 'B';
    *p++ = 'M';
    put32(p, kHeaders + imageBytes);
    put32(p, 0); // reserved
    put32(p, kHeaders);
    // Information header: a positive height means the bottom row comes first.
    put32(p, 40);
    put32(p, w);
    put32(p, h);
    put16(p, 1);  // planes
    put16(p, 24); // bits per pixel: no colour table
    put32(p, 0);  // uncompressed
    put32(p, imageBytes);
    put32(p, 3780); // 96 dots per inch, in pixels per metre
    put32(p, 3780);
    put32(p, 0); // colours used
    put32(p, 0); // important colours
}

#if defined(__x86_64__) || defined(__i386__)
// Sixteen pixels at a time where the processor shuffles bytes (SSSE3): each
// four pixels lose their top bytes, and the four results are laid end to
// end as 48 bytes. Returns how many pixels it did.
__attribute__((target("ssse3"))) std::uint32_t encodeRowWide(const Color* src, std::uint32_t w,
                                                             unsigned char* p) {
    const __m128i drop = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    std::uint32_t x = 0;
    for (; x + 16 <= w; x += 16, p += 48) {
        const auto* in = reinterpret_cast<const __m128i*>(src + x);
        const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(in), drop);
        const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(in + 1), drop);
        const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(in + 2), drop);
        const __m128i d = _mm_shuffle_epi8(_mm_loadu_si128(in + 3), drop);
        auto* out = reinterpret_cast<__m128i*>(p);
        _mm_storeu_si128(out, _mm_or_si128(a, _mm_slli_si128(b, 12)));
        _mm_storeu_si128(out + 1, _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
        _mm_storeu_si128(out + 2, _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
    }
    return x;
}

const bool kShuffles = __builtin_cpu_supports("ssse3");
#endif

// One row of 0xRRGGBB pixels as blue, green, red bytes; the padding after
// it is zero. On a little-endian machine four pixels go out as three words.
void encodeRow(const Color* src, std::uint32_t w, std::uint32_t rowBytes, unsigned char* p) {
    std::uint32_t x = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (kShuffles) {
        x = encodeRowWide(src, w, p);
        p += 3 * x;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        for (; x + 4 <= w; x += 4, p += 12) {
            const std::uint32_t a = src[x], b = src[x + 1], c = src[x + 2], d = src[x + 3];
            const std::uint32_t words[3] = {(a & 0xFFFFFF) | (b << 24),
                                            ((b >> 8) & 0xFFFF) | (c << 16),
                                            ((c >> 16) & 0xFF) | (d << 8)};
            std::memcpy(p, words, sizeof words);
        }
    }
    for (; x < w; ++x, p += 3) {
        const Color c = src[x];
        p[0] = static_cast<unsigned char>(c);
        p[1] = static_cast<unsigned char>(c >> 8);
        p[2] = static_cast<unsigned char>(c >> 16);
    }
    for (std::uint32_t pad = w * 3; pad < rowBytes; ++pad)
        *p++ = 0;
}

void encodeInto(const RasterCanvas& canvas, unsigned char* image) {
    const auto w = static_cast<std::uint32_t>(canvas.width());
    const auto h = static_cast<std::uint32_t>(canvas.height());
    const std::uint32_t rowBytes = rowBytesOf(w);
    const Color* const px = canvas.pixels().data();
    for (std::uint32_t row = 0; row < h; ++row)
        encodeRow(px + static_cast<std::size_t>(h - 1 - row) * w, w, rowBytes,
                  image + static_cast<std::size_t>(row) * rowBytes);
}

} // namespace

std::size_t bmpFileBytes(std::uint32_t w, std::uint32_t h) {
    return kHeaders + static_cast<std::size_t>(rowBytesOf(w)) * h;
}

std::string encodeBmp(const RasterCanvas& canvas) {
    std::string out;
    encodeBmpInto(canvas, out);
    return out;
}

void encodeBmpInto(const RasterCanvas& canvas, std::string& out) {
    // Only a change of size touches more than the pixels and the headers.
    out.resize(bmpFileBytes(static_cast<std::uint32_t>(canvas.width()),
                            static_cast<std::uint32_t>(canvas.height())));
    auto* const data = reinterpret_cast<unsigned char*>(out.data());
    putHeaders(data, static_cast<std::uint32_t>(canvas.width()),
               static_cast<std::uint32_t>(canvas.height()));
    encodeInto(canvas, data + kHeaders);
}

void writeBmp(const RasterCanvas& canvas, const std::filesystem::path& name,
              const SaveOptions& options) {
    saveFile(name, encodeBmp(canvas), options);
}

} // namespace vellumo
