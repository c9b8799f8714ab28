#pragma once
// Arithmetic on the program's 32-bit integers wraps as two's complement does.
// Done in unsigned so that C++ sees no signed overflow.
#include <cstdint>

namespace vellumo {

constexpr std::int32_t wrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t wrapSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr std::int32_t wrapMul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// Nearest integer, ties to the even one (0.5 -> 0, 1.5 -> 2, -1.5 -> -2).
// The result wraps into 32 bits as the program's integers do.
std::int32_t roundHalfEven(double v);

} // namespace vellumo
