#pragma once
// Frames as an animated GIF: a two-colour palette (white, black), or 256
// greys for smooth frames, one full frame per step, the same delay after
// each, looping forever.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "outline/FileIo.h"

namespace vellumo {

class RasterCanvas;

// The delay between frames, in hundredths of a second, for a rate of fps
// frames a second: 100 / fps rounded half to even, at least 1. Error for a rate
// below 1.
int gifDelayForRate(int fps);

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
    explicit GifEncoder(int delayHundredths, GifColours colours = GifColours::BlackAndWhite);
    ~GifEncoder();
    GifEncoder(const GifEncoder&) = delete;
    GifEncoder& operator=(const GifEncoder&) = delete;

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
    GifColours colours_;
    int frames_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> row_;
};

std::string encodeGif(const std::vector<RasterCanvas>& frames, int delayHundredths);
// Encodes and saves the file (FileIo's saveFile); FileError on failure.
void writeGif(const std::vector<RasterCanvas>& frames, int delayHundredths,
              const std::filesystem::path& name, const SaveOptions& options = {});

} // namespace vellumo
