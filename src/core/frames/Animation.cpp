/*
 * Collects a run's steps, in order, into a GIF encoder, and builds a GIF file name from a typed
 * one. Each step goes to the encoder as drawn, or first redrawn through the look. In ping-pong,
 * RunGif also keeps the inner steps and adds them again in reverse when finish is called. The
 * encoder is told the total frame count at construction, before any frame arrives.
 */
#include "frames/Animation.h"

#include <algorithm>
#include <utility>

#include "frames/FrameFormat.h"
#include "outline/Errors.h"

namespace vellumo {

bool loops(PlayMode mode) {
    return mode != PlayMode::Once;
}

namespace {

GifColours coloursOf(const FrameLook& look) {
    return look.smooth ? GifColours::Grey : GifColours::BlackAndWhite;
}

} // namespace

// A negative N counts as 0, so the run has a single frame, step 0.
RunGif::RunGif(PlayMode mode, std::int32_t N, GifRate rate, const FrameLook& look)
    : mode_(mode), N_(std::max<std::int32_t>(N, 0)), look_(look),
      gif_(rate, loops(mode), coloursOf(look)) {
    gif_.expectFrames(frameCount());
}

RunGif::RunGif(PlayMode mode, std::int32_t N, int delayHundredths, const FrameLook& look)
    : mode_(mode), N_(std::max<std::int32_t>(N, 0)), look_(look),
      gif_(delayHundredths, loops(mode), coloursOf(look)) {
    gif_.expectFrames(frameCount());
}

void RunGif::addStep(std::int32_t step, const RasterCanvas& canvas) {
    if (step != next_ || step > N_) throw Error("a run's steps come 0 to N in order");
    // Only inner steps are kept for the way back. With N = 3 the steps 1 and 2 are kept, and the
    // file plays 0 1 2 3 2 1.
    const bool keep = mode_ == PlayMode::PingPong && step > 0 && step < N_;
    if (asDrawn(look_)) {
        gif_.addFrame(canvas);
        if (keep) back_.push_back(canvas);
    } else {
        RasterCanvas frame = lookRaster(canvas, look_);
        gif_.addFrame(frame);
        if (keep) back_.push_back(std::move(frame));
    }
    ++next_;
}

std::size_t RunGif::frameCount() const {
    // Ping-pong comes back down through steps N-1 to 1.
    const auto steps = static_cast<std::size_t>(N_) + 1;
    // For N = 3 in ping-pong this gives 4 + 3 - 1 = 6 frames. At N = 1 there are no inner steps,
    // so only the 2 steps are counted.
    return mode_ == PlayMode::PingPong && N_ > 1 ? steps + static_cast<std::size_t>(N_) - 1 : steps;
}

std::string RunGif::finish() {
    if (next_ != N_ + 1) throw Error("the GIF of a run needs every step");
    // The way back ends at step 1: the loop's next frame is step 0 again.
    for (auto c = back_.rbegin(); c != back_.rend(); ++c)
        gif_.addFrame(*c);
    back_.clear();
    return gif_.finish();
}

std::string gifFileName(const std::string& typed) {
    const std::size_t slash = typed.find_last_of('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    // The dot is searched for only after the last slash, so a dot in a folder name is ignored. A
    // name ending in a slash is returned unchanged.
    if (typed.find('.', start) != std::string::npos || start == typed.size()) return typed;
    return typed + ".gif";
}

} // namespace vellumo
