/*
 * Decodes an in-memory PNG with libpng's simplified API and packs its pixels as 0xRRGGBB. Bit
 * depth and colour type are taken from the raw header bytes first, because the decoded image is
 * always asked for as 8-bit RGB and so no longer shows how it was stored.
 */
#include "PngDecode.h"

#include <png.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace vellumo::test {

DecodedPng decodePng(std::string_view bytes) {
    DecodedPng out;
    // The header's own fields: bit depth at byte 24, colour type at 25.
    if (bytes.size() < 26 || std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) != 0)
        throw std::runtime_error("no PNG signature");
    out.bitDepth = static_cast<unsigned char>(bytes[24]);
    out.colourType = static_cast<unsigned char>(bytes[25]);

    png_image image;
    // The simplified API needs a zeroed png_image with its version set before begin_read.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        throw std::runtime_error(std::string("libpng: ") + image.message);
    // Setting the format after reading the header asks libpng to convert whatever the file holds
    // to 3 bytes per pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, matching PNG_IMAGE_SIZE.
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        throw std::runtime_error(std::string("libpng: ") + image.message);
    out.image.width = static_cast<int>(image.width);
    out.image.height = static_cast<int>(image.height);
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        out.image.pixels.push_back(std::uint32_t{rgb[i]} << 16 | std::uint32_t{rgb[i + 1]} << 8 |
                                   rgb[i + 2]);
    return out;
}

} // namespace vellumo::test
