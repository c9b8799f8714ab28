#include "frames/FrameFiles.h"

#include <utility>

#include "frames/FrameFormat.h"
#include "frames/FrameRun.h"
#include "raster/Bmp.h"

namespace vellumo {

namespace {

// The raster files a frame is drawn again for, or compressed into: more
// than a copy of the frame costs.
bool costly(const FrameLook& look) {
    return look.format == FrameFormat::Png || (look.format == FrameFormat::Bmp && !asDrawn(look));
}

// The bytes of frames encoded and not yet staged, or handed over to be
// encoded: two frames of the usual size, written as fast as they are drawn,
// so more in flight would only take more buffers, each new one paid for in
// page faults; four of those that cost more to encode, so that the drawing
// thread goes on while the staging thread encodes one.
constexpr std::size_t kInFlight = 128 * 1024;
constexpr std::size_t kInFlightCostly = 256 * 1024;

// The spares the staging thread readies before the first frame comes (all
// a run of the usual size needs), when a frame's buffer is at most
// kReadiedBytes: a large frame has only one in flight, and its buffers are
// better touched as they are filled.
constexpr std::size_t kReadied = 3;
constexpr std::size_t kReadiedBytes = 64 * 1024;

} // namespace

FrameFiles::FrameFiles(Commit& commit, const FrameLook& look, int width, int height, NameOf nameOf)
    : commit_(commit), look_(look), width_(width), height_(height), nameOf_(std::move(nameOf)),
      handOver_(costly(look) && severalProcessors()),
      files_([this](File& f) { stage(f); }, costly(look) ? kInFlightCostly : kInFlight,
             [this](File& f) { return prepare(f); }, kReadied) {}

std::size_t FrameFiles::prepare(File& f) const {
    const auto w = static_cast<std::uint32_t>(width_), h = static_cast<std::uint32_t>(height_);
    if (handOver_) {
        const std::size_t bytes = std::size_t{w} * h * sizeof(Color);
        if (bytes <= kReadiedBytes) f.frame = RasterCanvas(width_, height_);
        return bytes;
    }
    if (look_.format == FrameFormat::Bmp && asDrawn(look_)) {
        const std::size_t bytes = bmpFileBytes(w, h);
        // The pages are touched by the zeros; the frame's bytes go over them.
        if (bytes <= kReadiedBytes) f.bytes.resize(bytes);
        return bytes;
    }
    return 0; // only the file knows its size
}

void FrameFiles::stage(File& f) {
    try {
        if (f.encodeThere) {
            --waiting_;
            encodeFrameFile(f.frame, look_, f.name, f.bytes);
        }
        commit_.stage(f.name, f.bytes, kRunOutput);
    } catch (...) {
        failed_ = static_cast<std::ptrdiff_t>(f.index);
        throw;
    }
}

void FrameFiles::operator()(std::size_t index, const RasterCanvas& canvas) {
    File f = files_.spare();
    f.index = index;
    f.name = nameOf_(index);
    std::size_t bytes = 0;
    f.encodeThere = handOver_ && waiting_.load() == 0;
    if (f.encodeThere) {
        f.frame = canvas; // into the spare's allocations
        ++waiting_;
        bytes = canvas.pixels().size() * sizeof(Color);
    } else {
        encodeFrameFile(canvas, look_, f.name, f.bytes);
        bytes = f.bytes.size();
    }
    if (!files_.push(std::move(f), bytes)) files_.finish();
}

} // namespace vellumo
