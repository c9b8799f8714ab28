#pragma once
// The frame size: every frame, the preview and the editor's canvas are
// 160 x 120 pixels. The window's hidden size fields start at it and nothing
// changes them; the command line's --width starts from it.
#include <cstdint>

namespace vellumo {

inline constexpr std::int32_t kFrameWidth = 160;
inline constexpr std::int32_t kFrameHeight = 120;

} // namespace vellumo
