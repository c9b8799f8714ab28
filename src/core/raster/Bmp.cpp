#include "raster/Bmp.h"

#include "outline/FileIo.h"
#include "raster/RasterCanvas.h"

namespace vellumo {

namespace {

void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void put32(std::string& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

// One row of 0xRRGGBB pixels as blue, green, red bytes.
void encodeRow(const Color* src, std::uint32_t w, unsigned char* p) {
    for (std::uint32_t x = 0; x < w; ++x, p += 3) {
        const Color c = src[x];
        p[0] = static_cast<unsigned char>(c);
        p[1] = static_cast<unsigned char>(c >> 8);
        p[2] = static_cast<unsigned char>(c >> 16);
    }
}

} // namespace

std::string encodeBmp(const RasterCanvas& canvas) {
    const auto w = static_cast<std::uint32_t>(canvas.width());
    const auto h = static_cast<std::uint32_t>(canvas.height());
    const std::uint32_t rowBytes = (w * 3 + 3) / 4 * 4;
    constexpr std::uint32_t kHeaders = 14 + 40;
    const std::uint32_t imageBytes = rowBytes * h;

    std::string out;
    out.reserve(kHeaders + imageBytes);
    // File header.
    out += "BM";
    put32(out, kHeaders + imageBytes);
    put32(out, 0); // reserved
    put32(out, kHeaders);
    // Information header: a positive height means the bottom row comes first.
    put32(out, 40);
    put32(out, w);
    put32(out, h);
    put16(out, 1);  // planes
    put16(out, 24); // bits per pixel: no colour table
    put32(out, 0);  // uncompressed
    put32(out, imageBytes);
    put32(out, 3780); // 96 dots per inch, in pixels per metre
    put32(out, 3780);
    put32(out, 0); // colours used
    put32(out, 0); // important colours

    const std::vector<Color>& px = canvas.pixels();
    const std::size_t start = out.size();
    out.resize(start + imageBytes, '\0');
    auto* const dst = reinterpret_cast<unsigned char*>(out.data() + start);
    for (std::uint32_t row = 0; row < h; ++row) {
        const Color* src = px.data() + static_cast<std::size_t>(h - 1 - row) * w;
        encodeRow(src, w, dst + static_cast<std::size_t>(row) * rowBytes);
    }
    return out;
}

void writeBmp(const RasterCanvas& canvas, const std::filesystem::path& name,
              const SaveOptions& options) {
    saveFile(name, encodeBmp(canvas), options);
}

} // namespace vellumo
