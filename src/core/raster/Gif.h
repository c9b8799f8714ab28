#pragma once
// Frames as an animated GIF: a two-colour palette (white, black), or 256
// greys for smooth frames, one full frame per step, a delay after each,
// looping forever or played once.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "outline/FileIo.h"

namespace vellumo {

class RasterCanvas;

// The rates a GIF holds for the viewers people use: they slow delays below
// 2 hundredths to 10, so more than 50 frames a second is not offered.
inline constexpr int kMinGifRate = 1;
inline constexpr int kMaxGifRate = 50;

// The delay after frame k (from 0) at fps frames a second, in hundredths:
// the time after frame k is the whole number of hundredths closest to
// (k + 1) × 100 / fps (a tie to the even one), so the rate holds over the
// run: 7 a second gives 14, 15, 14, 14, 14, 15, 14, ... Error for a rate
// below 1.
int gifFrameDelay(int fps, std::int64_t k);

// A frame rate, for the encoder that spaces its frames by gifFrameDelay.
struct GifRate {
    int fps;
};

enum class GifColours {
    BlackAndWhite, // white and black only
    Grey,          // every grey, 0 to 255 (red = green = blue)
};

// Builds the file in memory, one frame at a time, so that a frame run's sink
// can hand it each step as it is drawn. Every frame must have the first
// frame's size and hold only colours of the palette; anything else, a frame
// after finish() and finish() without a frame throw the core's Error.
class GifEncoder {
public:
    // The same delay after every frame. Without looping the file has no
    // loop block, which viewers play once.
    explicit GifEncoder(int delayHundredths, bool looping = true,
                        GifColours colours = GifColours::BlackAndWhite);
    // Delays that keep to the rate (gifFrameDelay).
    explicit GifEncoder(GifRate rate, bool looping = true,
                        GifColours colours = GifColours::BlackAndWhite);
    ~GifEncoder();
    GifEncoder(const GifEncoder&) = delete;
    GifEncoder& operator=(const GifEncoder&) = delete;

    // How many frames are to come, when known before the first: room for
    // the file is set aside once (only what is written of it is ever
    // touched), where growing it as it fills would copy it into fresh
    // memory again and again.
    void expectFrames(std::size_t count) { expected_ = count; }
    void addFrame(const RasterCanvas& frame);
    int frameCount() const { return frames_; }
    // The whole file; no frame can be added afterwards.
    std::string finish();

private:
    void start(int width, int height);
    void putDelay();
    void putPixels(const RasterCanvas& frame);

    struct File;
    std::unique_ptr<File> file_;
    int delay_;
    int fps_ = 0; // 0: the fixed delay
    bool looping_ = true;
    GifColours colours_;
    int frames_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::size_t expected_ = 0;
    std::vector<std::uint8_t> row_;
};

std::string encodeGif(const std::vector<RasterCanvas>& frames, int delayHundredths);
// Encodes and saves the file (FileIo's saveFile); FileError on failure.
void writeGif(const std::vector<RasterCanvas>& frames, int delayHundredths,
              const std::filesystem::path& name, const SaveOptions& options = {});

} // namespace vellumo
