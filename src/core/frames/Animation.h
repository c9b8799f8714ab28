#pragma once
// A run's steps as an animated GIF, in one of the ways the preview plays
// them: steps 0..N, for ping-pong back down to 1. "Loop" and "Ping-pong"
// loop forever; "Once" plays once and stops on the last step.
#include <cstdint>
#include <string>
#include <vector>

#include "frames/FrameLook.h"
#include "frames/Preview.h"
#include "raster/Gif.h"
#include "raster/RasterCanvas.h"

namespace vellumo {

// Whether the animation of a mode starts over at its end.
bool loops(PlayMode mode);

// Takes the steps as a run draws them (a frame sink can hand each one over),
// so the frames of a run and its GIF are drawn once.
class RunGif {
public:
    // Delays that keep to the rate, or the same delay after every frame;
    // each step as the look draws it (larger, or smooth in greys).
    RunGif(PlayMode mode, std::int32_t N, GifRate rate, const FrameLook& look = {});
    RunGif(PlayMode mode, std::int32_t N, int delayHundredths, const FrameLook& look = {});

    // Step `step` of the run; the steps come 0, 1, ... N in order, anything
    // else throws the core's Error.
    void addStep(std::int32_t step, const RasterCanvas& canvas);
    // The whole file, once every step was added (the core's Error before).
    std::string finish();

private:
    // The frames of the file: the steps, and in ping-pong the way back.
    std::size_t frameCount() const;

    PlayMode mode_;
    std::int32_t N_;
    std::int32_t next_ = 0;
    FrameLook look_;
    GifEncoder gif_;
    std::vector<RasterCanvas> back_; // ping-pong: steps 1..N-1, for the way back
};

// The GIF of steps 0..N that `step` draws, in the given mode.
template <class Rate, class StepSource>
std::string runGif(PlayMode mode, std::int32_t N, Rate rate, StepSource&& step) {
    RunGif gif(mode, N, rate);
    for (std::int32_t i = 0; i <= std::max<std::int32_t>(N, 0); ++i)
        gif.addStep(i, step(i));
    return gif.finish();
}

// A name as typed for a GIF: ".gif" added when its file name has no
// extension ("anim" gives "anim.gif"; "dir.v2/anim" gives "dir.v2/anim.gif").
std::string gifFileName(const std::string& typed);

} // namespace vellumo
