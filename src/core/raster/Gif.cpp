#include "raster/Gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <new>

#include "outline/Errors.h"
#include "outline/FileIo.h"
#include "outline/Library.h"
#include "raster/GifLzw.h"
#include "raster/RasterCanvas.h"

namespace vellumo {

namespace {

// giflib, opened when the first GIF is written (LoadedLibrary): it writes
// everything but the compressed pixels.
struct GifLib {
    decltype(&::EGifCloseFile) EGifCloseFile;
    decltype(&::EGifGCBToExtension) EGifGCBToExtension;
    decltype(&::EGifOpen) EGifOpen;
    decltype(&::EGifPutCodeNext) EGifPutCodeNext;
    decltype(&::EGifPutExtension) EGifPutExtension;
    decltype(&::EGifPutExtensionBlock) EGifPutExtensionBlock;
    decltype(&::EGifPutExtensionLeader) EGifPutExtensionLeader;
    decltype(&::EGifPutExtensionTrailer) EGifPutExtensionTrailer;
    decltype(&::EGifPutImageDesc) EGifPutImageDesc;
    decltype(&::EGifPutScreenDesc) EGifPutScreenDesc;
    decltype(&::EGifSetGifVersion) EGifSetGifVersion;
    decltype(&::GifErrorString) GifErrorString;
    decltype(&::GifFreeMapObject) GifFreeMapObject;
    decltype(&::GifMakeMapObject) GifMakeMapObject;
};

const GifLib& giflib() {
    static const GifLib lib = [] {
        const LoadedLibrary gif("libgif.so.7", "GIF", "GIF files need");
        GifLib api{};
        VELLUMO_LOAD(gif, api.EGifCloseFile, EGifCloseFile);
        VELLUMO_LOAD(gif, api.EGifGCBToExtension, EGifGCBToExtension);
        VELLUMO_LOAD(gif, api.EGifOpen, EGifOpen);
        VELLUMO_LOAD(gif, api.EGifPutCodeNext, EGifPutCodeNext);
        VELLUMO_LOAD(gif, api.EGifPutExtension, EGifPutExtension);
        VELLUMO_LOAD(gif, api.EGifPutExtensionBlock, EGifPutExtensionBlock);
        VELLUMO_LOAD(gif, api.EGifPutExtensionLeader, EGifPutExtensionLeader);
        VELLUMO_LOAD(gif, api.EGifPutExtensionTrailer, EGifPutExtensionTrailer);
        VELLUMO_LOAD(gif, api.EGifPutImageDesc, EGifPutImageDesc);
        VELLUMO_LOAD(gif, api.EGifPutScreenDesc, EGifPutScreenDesc);
        VELLUMO_LOAD(gif, api.EGifSetGifVersion, EGifSetGifVersion);
        VELLUMO_LOAD(gif, api.GifErrorString, GifErrorString);
        VELLUMO_LOAD(gif, api.GifFreeMapObject, GifFreeMapObject);
        VELLUMO_LOAD(gif, api.GifMakeMapObject, GifMakeMapObject);
        return api;
    }();
    return lib;
}

constexpr GifPixelType kWhiteIndex = 0;
constexpr GifPixelType kBlackIndex = 1;

int appendBytes(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* out = static_cast<std::string*>(gif->UserData);
    out->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    return length;
}

// giflib reports by result code; the encoder writes to memory, so a failure
// here is the library refusing what it was given.
void check(int result, GifFileType* gif, const char* what) {
    if (result == GIF_ERROR)
        throw Error(std::string("GIF encoding failed at ") + what + ": " +
                    (giflib().GifErrorString(gif->Error) ? giflib().GifErrorString(gif->Error)
                                                         : "unknown error"));
}

// One LZW a thread, its tables kept from one GIF to the next: they need no
// clearing between images (GifLzw::clearTable), where a fresh one
// allocated and zero-filled them for every GIF (2 MB for greys). Each image
// is compressed and its bytes handed to giflib before the next.
GifLzw& threadLzw() {
    thread_local GifLzw lzw;
    return lzw;
}

} // namespace

struct GifEncoder::File {
    std::string bytes;
    GifFileType* gif = nullptr;
    ~File() {
        if (gif) giflib().EGifCloseFile(gif, nullptr);
    }
};

namespace {

// n × 100 / fps rounded half to even, in integers.
std::int64_t hundredthsAfter(int fps, std::int64_t n) {
    const std::int64_t num = n * 100;
    std::int64_t q = num / fps;
    const std::int64_t r = num % fps;
    if (2 * r > fps || (2 * r == fps && q % 2 != 0)) ++q;
    return q;
}

} // namespace

int gifFrameDelay(int fps, std::int64_t k) {
    if (fps <= 0) throw Error("frames a second must be above 0");
    if (k < 0) throw Error("frames count from 0");
    return static_cast<int>(hundredthsAfter(fps, k + 1) - hundredthsAfter(fps, k));
}

GifEncoder::GifEncoder(int delayHundredths, bool looping, GifColours colours)
    : delay_(delayHundredths), looping_(looping), colours_(colours) {
    if (delay_ < 0 || delay_ > 0xFFFF) throw Error("a GIF frame delay is 0 to 65535 hundredths");
}

GifEncoder::GifEncoder(GifRate rate, bool looping, GifColours colours)
    : delay_(0), fps_(rate.fps), looping_(looping), colours_(colours) {
    if (fps_ < 1) throw Error("frames a second must be above 0");
}

GifEncoder::~GifEncoder() = default;

void GifEncoder::addFrame(const RasterCanvas& frame) {
    if (frame.width() < 1 || frame.height() < 1 || frame.width() > 0xFFFF ||
        frame.height() > 0xFFFF)
        throw Error("a GIF frame is 1 to 65535 pixels each way");
    if (!file_) start(frame.width(), frame.height());
    if (frame.width() != width_ || frame.height() != height_)
        throw Error("every GIF frame must have the first frame's size");
    putDelay();
    putPixels(frame);
    ++frames_;
}

// The header, the palette and, when looping, the loop, sized by the first
// frame.
void GifEncoder::start(int width, int height) {
    if (frames_ > 0) throw Error("the GIF is finished");
    file_ = std::make_unique<File>();
    int error = 0;
    file_->gif = giflib().EGifOpen(&file_->bytes, appendBytes, &error);
    if (!file_->gif) throw Error("GIF encoder could not start");
    width_ = width;
    height_ = height;
    row_.resize(static_cast<std::size_t>(width_));
    if (expected_ > 0) {
        // The most an image can take: a code of 12 bits a pixel, a length
        // byte a block, its descriptor and delay. Set aside up to a bound;
        // a larger file grows as it fills.
        constexpr std::size_t kMostSetAside = std::size_t{64} << 20;
        const std::size_t pixels =
            static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        const std::size_t image = pixels * 3 / 2 + pixels / 170 + 64;
        const std::size_t room = 1024 + std::min(expected_, kMostSetAside / image) * image;
        file_->bytes.reserve(std::min(room, kMostSetAside));
    }
    GifFileType* gif = file_->gif;
    giflib().EGifSetGifVersion(gif, true); // the delay and the loop need GIF89a
    ColorMapObject* map = nullptr;
    int depth = 1;
    GifPixelType background = kWhiteIndex;
    if (colours_ == GifColours::Grey) {
        // Index i is the grey i, so a pixel's index is its grey.
        std::array<GifColorType, 256> greys{};
        for (std::size_t i = 0; i < greys.size(); ++i) {
            const auto g = static_cast<GifByteType>(i);
            greys[i] = {g, g, g};
        }
        map = giflib().GifMakeMapObject(256, greys.data());
        depth = 8;
        background = 255;
    } else {
        const std::array<GifColorType, 2> colors{{{255, 255, 255}, {0, 0, 0}}};
        map = giflib().GifMakeMapObject(2, colors.data());
    }
    if (!map) throw std::bad_alloc();
    const int put = giflib().EGifPutScreenDesc(gif, width_, height_, depth, background, map);
    giflib().GifFreeMapObject(map);
    check(put, gif, "the screen");
    if (!looping_) return;
    // Loop forever: the application extension browsers know, count 0.
    static const GifByteType kApp[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType kLoop[] = {1, 0, 0};
    check(giflib().EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), gif, "the loop");
    check(giflib().EGifPutExtensionBlock(gif, sizeof kApp, kApp), gif, "the loop");
    check(giflib().EGifPutExtensionBlock(gif, sizeof kLoop, kLoop), gif, "the loop");
    check(giflib().EGifPutExtensionTrailer(gif), gif, "the loop");
}

// How long the frame that follows stays.
void GifEncoder::putDelay() {
    GifFileType* gif = file_->gif;
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = fps_ > 0 ? gifFrameDelay(fps_, frames_) : delay_;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType controlBytes[4];
    const auto controlLength = giflib().EGifGCBToExtension(&control, controlBytes);
    check(giflib().EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(controlLength),
                                    controlBytes),
          gif, "a frame delay");
}

// The whole frame each time: every frame then decodes to its own pixels
// alone, whatever the viewer does with the one before.
void GifEncoder::putPixels(const RasterCanvas& frame) {
    GifFileType* gif = file_->gif;
    const std::vector<Color>& px = frame.pixels();
    // The whole frame as palette indices first, so that a pixel the palette
    // lacks is refused before any of the frame is written.
    row_.resize(px.size());
    // Without a branch a pixel: whether any pixel is off the palette is
    // gathered and looked at once.
    const std::size_t n = px.size();
    const Color* __restrict in = px.data();
    GifPixelType* __restrict out = row_.data();
    unsigned off = 0;
    if (colours_ == GifColours::Grey) {
        for (std::size_t i = 0; i < n; ++i) {
            const Color c = in[i];
            off |= static_cast<unsigned>(c != (c & 0xFF) * 0x010101u);
            out[i] = static_cast<GifPixelType>(c);
        }
        if (off) throw Error("a grey GIF frame may hold only greys");
    } else {
        static_assert(kWhiteIndex == 0 && kBlackIndex == 1);
        for (std::size_t i = 0; i < n; ++i) {
            const Color c = in[i];
            off |= static_cast<unsigned>((c != kWhite) & (c != kBlack));
            out[i] = static_cast<GifPixelType>(c == kBlack);
        }
        if (off) throw Error("a GIF frame may hold only white and black pixels");
    }
    check(giflib().EGifPutImageDesc(gif, 0, 0, width_, height_, false, nullptr), gif, "a frame");
    // The descriptor has written the code size; the compressed blocks
    // follow, then the empty block that ends the image.
    const std::string_view blocks =
        threadLzw().encode(row_.data(), row_.size(), gif->SColorMap->BitsPerPixel);
    const auto* const bytes = reinterpret_cast<const GifByteType*>(blocks.data());
    for (std::size_t at = 0; at < blocks.size(); at += std::size_t{bytes[at]} + 1)
        check(giflib().EGifPutCodeNext(gif, bytes + at), gif, "a frame's pixels");
    check(giflib().EGifPutCodeNext(gif, nullptr), gif, "a frame's end");
}

std::string GifEncoder::finish() {
    if (!file_) throw Error(frames_ ? "the GIF is finished" : "a GIF needs a frame");
    int error = 0;
    GifFileType* gif = file_->gif;
    file_->gif = nullptr;
    // Closing writes the trailer and frees the encoder, success or not.
    if (giflib().EGifCloseFile(gif, &error) == GIF_ERROR)
        throw Error(
            std::string("GIF encoding failed at the end: ") +
            (giflib().GifErrorString(error) ? giflib().GifErrorString(error) : "unknown error"));
    std::string out = std::move(file_->bytes);
    file_.reset();
    return out;
}

std::string encodeGif(const std::vector<RasterCanvas>& frames, int delayHundredths) {
    GifEncoder encoder(delayHundredths);
    for (const RasterCanvas& frame : frames)
        encoder.addFrame(frame);
    return encoder.finish();
}

void writeGif(const std::vector<RasterCanvas>& frames, int delayHundredths,
              const std::filesystem::path& name, const SaveOptions& options) {
    saveFile(name, encodeGif(frames, delayHundredths), options);
}

} // namespace vellumo
