#pragma once
// The outline the command-line benchmarks run on.
#include <random>
#include <string>

namespace vellumo::bench {

// 199 points spread over the raster, then the end marker, as outline text.
inline std::string outlineText(unsigned seed) {
    std::mt19937 rng(seed);
    std::string text;
    for (int i = 0; i < 199; ++i)
        text += std::to_string(rng() % 160) + "," + std::to_string(rng() % 120) + "\r\n";
    return text + "-3,-3\r\n";
}

} // namespace vellumo::bench
