#include "frames/Animation.h"

#include <algorithm>

#include "outline/Errors.h"

namespace vellumo {

bool loops(PlayMode mode) {
    return mode != PlayMode::Once;
}

RunGif::RunGif(PlayMode mode, std::int32_t N, GifRate rate)
    : mode_(mode), N_(std::max<std::int32_t>(N, 0)), gif_(rate, loops(mode)) {}

RunGif::RunGif(PlayMode mode, std::int32_t N, int delayHundredths)
    : mode_(mode), N_(std::max<std::int32_t>(N, 0)), gif_(delayHundredths, loops(mode)) {}

void RunGif::addStep(std::int32_t step, const RasterCanvas& canvas) {
    if (step != next_ || step > N_) throw Error("a run's steps come 0 to N in order");
    gif_.addFrame(canvas);
    if (mode_ == PlayMode::PingPong && step > 0 && step < N_) back_.push_back(canvas);
    ++next_;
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
    if (typed.find('.', start) != std::string::npos || start == typed.size()) return typed;
    return typed + ".gif";
}

} // namespace vellumo
