#pragma once
// The compressed pixels of one GIF image: the format's LZW over palette
// indices, as data sub-blocks. A table indexed by code and pixel stands in
// for a general hash table, which for a palette of two colours cost more than
// the rest of the encoding together.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vellumo {

class GifLzw {
public:
    // The sub-blocks (a length byte of 1 to 255, then that many bytes) of
    // `count` pixels, each below 2^indexBits (2 to 8 bits; fewer are taken
    // as 2). Neither the code-size byte before them nor the empty block
    // after them is included. The codes are those of the usual encoder: a
    // clear code first, a new code for every string not yet in the table,
    // a clear code when code 4095 would be given, the end-of-information
    // code last; code widths grow as soon as the next code needs the bit.
    // Valid until the next encode.
    std::string_view encode(const std::uint8_t* pixels, std::size_t count, int indexBits);

private:
    void put(int code);
    void putByte(std::uint8_t byte);
    void flush();
    void clearTable();

    std::vector<std::uint16_t> next_; // code * roots + pixel -> code, 0: none
    std::vector<std::uint8_t> out_;   // room for the most an image can take
    std::uint8_t* at_ = nullptr;      // the next byte
    std::uint8_t* block_ = nullptr;   // the length byte of the block being filled
    int bits_ = 2;                    // bits of a pixel index
    int roots_ = 4;                   // 1 << bits_: the clear code
    int running_ = 0;                 // the next code to be given
    int codeBits_ = 3;                // bits of a code as written now
    int limit_ = 8;                   // 1 << codeBits_
    std::uint32_t pending_ = 0;
    int pendingBits_ = 0;
    // Images of pixels 0 and 1 only are read two pixels a step:
    // code * 4 + (first * 2 + second) -> the code after both, 0: none; and
    // for each code of two pixels or more, its code without its last pixel
    // (times 2) and that pixel.
    std::vector<std::uint16_t> pairs_;
    std::vector<std::uint16_t> parent_;
    bool byPairs_ = false;
    // For pixels 0 and 1, the code of a run of n of them (n from 1 to
    // longestRun_), so that a run is read in one step.
    std::array<std::vector<std::uint16_t>, 2> runCodes_;
    std::array<std::size_t, 2> longestRun_{1, 1};
};

} // namespace vellumo
