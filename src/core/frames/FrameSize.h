#pragma once
// The frame size and the frame count: every frame, the preview and the editor's canvas are
// 160 x 120 pixels. The window's hidden size fields start at it and nothing
// changes them; the command line's --width starts from it.
#include <cstdint>

namespace vellumo {

inline constexpr std::int32_t kFrameWidth = 160;
inline constexpr std::int32_t kFrameHeight = 120;

// The steps N of a run (it writes N + 1 frames): the window's frame count
// field, the command line's --frames and a sheet's frames= all take these.
inline constexpr std::int32_t kMinFrames = 10;
inline constexpr std::int32_t kMaxFrames = 99;

} // namespace vellumo
