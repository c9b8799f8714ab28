/*
 * Decodes a GIF held in memory with giflib and turns it into whole-picture frames of 0xRRGGBB
 * pixels for tests to compare. giflib pulls its bytes through readBytes, which advances a cursor
 * in an Input that lives on decodeGif's stack. DGifSlurp then loads every image at once, and each
 * frame is converted through its local colour map, or the global one when it has none. Per-frame
 * delays come from each graphics control block, and the loop count from a NETSCAPE2.0 application
 * extension. Closer makes DGifCloseFile run on every exit, including the exits that throw.
 */
#include "GifDecode.h"

#include <gif_lib.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace vellumo::test {

namespace {

struct Input {
    std::string_view bytes;
    std::size_t at = 0;
};

// giflib's read callback: it copies up to length bytes from the cursor and returns fewer, down to
// 0, once the input runs out, so a short file fails inside giflib instead of reading past the
// view.
int readBytes(GifFileType* gif, GifByteType* into, int length) {
    auto* in = static_cast<Input*>(gif->UserData);
    // Clamping to what remains keeps at at or below bytes.size(), so the subtraction never wraps.
    const std::size_t n = std::min(static_cast<std::size_t>(length), in->bytes.size() - in->at);
    std::memcpy(into, in->bytes.data() + in->at, n);
    in->at += n;
    return static_cast<int>(n);
}

struct Closer {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

} // namespace

DecodedGif decodeGif(std::string_view bytes) {
    Input in{bytes};
    int error = 0;
    // &in becomes the handle's UserData, and in is declared before gif, so it outlives the handle
    // that reads through it.
    std::unique_ptr<GifFileType, Closer> gif(DGifOpen(&in, readBytes, &error));
    if (!gif) throw std::runtime_error(std::string("DGifOpen: ") + GifErrorString(error));
    if (DGifSlurp(gif.get()) != GIF_OK)
        throw std::runtime_error(std::string("DGifSlurp: ") + GifErrorString(gif->Error));

    DecodedGif out;
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    const ColorMapObject* global = gif->SColorMap;
    // A GIF without a global colour map reports a palette size of 0.
    out.paletteSize = global ? global->ColorCount : 0;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : global;
        if (!map) throw std::runtime_error("a frame without colours");
        // Only frames covering the whole logical screen at 0,0 are accepted, so RasterBits can be
        // read as width*height indices in row order.
        if (image.ImageDesc.Left != 0 || image.ImageDesc.Top != 0 ||
            image.ImageDesc.Width != out.width || image.ImageDesc.Height != out.height)
            throw std::runtime_error("a frame that is not the whole picture");
        Bitmap frame;
        frame.width = out.width;
        frame.height = out.height;
        frame.pixels.reserve(static_cast<std::size_t>(out.width) *
                             static_cast<std::size_t>(out.height));
        for (int p = 0; p < out.width * out.height; ++p) {
            const int index = image.RasterBits[p];
            if (index >= map->ColorCount) throw std::runtime_error("index past the colours");
            const GifColorType c = map->Colors[index];
            // For example, red 255, green 0 and blue 16 pack to 0xFF0010.
            frame.pixels.push_back(static_cast<std::uint32_t>(c.Red) << 16 |
                                   static_cast<std::uint32_t>(c.Green) << 8 | c.Blue);
        }
        out.frames.push_back(std::move(frame));
        GraphicsControlBlock control{};
        out.delays.push_back(
            DGifSavedExtensionToGCB(gif.get(), i, &control) == GIF_OK ? control.DelayTime : -1);
        // Each block is paired with the one after it; a later matching pair, in this frame or a
        // later frame, overwrites loopCount. The count is little-endian, so bytes 5 and 1 give 5 |
        // 1<<8 = 261.
        for (int b = 0; b + 1 < image.ExtensionBlockCount; ++b) {
            const ExtensionBlock& app = image.ExtensionBlocks[b];
            const ExtensionBlock& data = image.ExtensionBlocks[b + 1];
            if (app.Function == APPLICATION_EXT_FUNC_CODE && app.ByteCount == 11 &&
                std::memcmp(app.Bytes, "NETSCAPE2.0", 11) == 0 && data.ByteCount == 3 &&
                data.Bytes[0] == 1)
                out.loopCount = data.Bytes[1] | data.Bytes[2] << 8;
        }
    }
    return out;
}

} // namespace vellumo::test
