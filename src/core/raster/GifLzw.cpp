#include "raster/GifLzw.h"

#include <algorithm>
#include <cstring>

namespace vellumo {

namespace {

constexpr int kLastCode = 4095; // codes are at most 12 bits

// Follows the table from `current` over pixels[i..] while the string read
// so far has a code; returns where it stopped (count, or the first pixel
// that makes a new string). Apart from the rest, so that its loop keeps
// everything in registers.
[[gnu::noinline]] std::size_t longestString(const std::uint16_t* table, const std::uint8_t* pixels,
                                            std::size_t i, std::size_t count, unsigned shift,
                                            unsigned mask, unsigned& current) {
    unsigned code = current;
    for (; i < count; ++i) {
        const unsigned next = table[(code << shift) | (pixels[i] & mask)];
        if (next == 0) break;
        code = next;
    }
    current = code;
    return i;
}

// The same two pixels a step, for pixels of 0 and 1: one lookup in the
// table of pairs while both are known, then the one pixel that may be left.
[[gnu::noinline]] std::size_t longestStringByPairs(const std::uint16_t* table,
                                                   const std::uint16_t* pairs,
                                                   const std::uint8_t* pixels, std::size_t i,
                                                   std::size_t count, unsigned& current) {
    unsigned code = current;
    for (; i + 1 < count; i += 2) {
        const unsigned next = pairs[(code << 2) | (unsigned{pixels[i]} << 1) | pixels[i + 1]];
        if (next == 0) break;
        code = next;
    }
    if (i < count) {
        const unsigned next = table[(code << 2) | pixels[i]];
        if (next != 0) {
            code = next;
            ++i;
        }
    }
    current = code;
    return i;
}

// Where the run of `value` that starts at pixels[i] ends, looking no
// further than `limit`: eight pixels a step.
std::size_t runEnd(const std::uint8_t* pixels, std::size_t i, std::size_t limit,
                   std::uint8_t value) {
    const std::uint64_t all = 0x0101010101010101ull * value;
    while (i + 8 <= limit) {
        std::uint64_t eight;
        std::memcpy(&eight, pixels + i, sizeof eight);
        if (const std::uint64_t differ = eight ^ all; differ != 0)
            return i + static_cast<std::size_t>(__builtin_ctzll(differ) / 8);
        i += 8;
    }
    while (i < limit && pixels[i] == value)
        ++i;
    return i;
}

// True when every pixel is 0 or 1.
bool twoColours(const std::uint8_t* pixels, std::size_t count) {
    unsigned any = 0;
    for (std::size_t i = 0; i < count; ++i)
        any |= pixels[i];
    return any <= 1;
}

} // namespace

void GifLzw::putByte(std::uint8_t byte) {
    if (*block_ == 255) { // the block is full: a new one
        block_ = at_++;
        *block_ = 0;
    }
    *at_++ = byte;
    ++*block_;
}

void GifLzw::put(int code) {
    pending_ |= static_cast<std::uint32_t>(code) << pendingBits_;
    pendingBits_ += codeBits_;
    while (pendingBits_ >= 8) {
        putByte(static_cast<std::uint8_t>(pending_ & 0xFF));
        pending_ >>= 8;
        pendingBits_ -= 8;
    }
    // The code about to be given no longer fits: codes widen by a bit.
    if (running_ >= limit_ && code <= kLastCode) limit_ = 1 << ++codeBits_;
}

void GifLzw::flush() {
    while (pendingBits_ > 0) {
        putByte(static_cast<std::uint8_t>(pending_ & 0xFF));
        pending_ >>= 8;
        pendingBits_ -= 8;
    }
    pending_ = 0;
    pendingBits_ = 0;
    if (*block_ == 0) at_ = block_; // an empty last block
}

// Codes after the end-of-information code start afresh; a row of the table
// is emptied when its code is given, so only the roots' rows are emptied
// here.
void GifLzw::clearTable() {
    std::fill(next_.begin(), next_.begin() + roots_ * roots_, std::uint16_t{0});
    if (byPairs_) {
        std::fill(pairs_.begin(), pairs_.begin() + 4 * roots_, std::uint16_t{0});
        for (unsigned v = 0; v < 2; ++v) {
            runCodes_[v][1] = static_cast<std::uint16_t>(v);
            longestRun_[v] = 1;
        }
    }
    running_ = roots_ + 2;
    codeBits_ = bits_ + 1;
    limit_ = 1 << codeBits_;
}

std::string_view GifLzw::encode(const std::uint8_t* pixels, std::size_t count, int indexBits) {
    bits_ = std::clamp(indexBits, 2, 8);
    roots_ = 1 << bits_;
    next_.resize(static_cast<std::size_t>(kLastCode + 1) << bits_);
    byPairs_ = bits_ == 2 && twoColours(pixels, count);
    if (byPairs_) {
        pairs_.resize(static_cast<std::size_t>(kLastCode + 1) * 4);
        parent_.resize(static_cast<std::size_t>(kLastCode + 1));
        for (std::vector<std::uint16_t>& codes : runCodes_)
            codes.resize(static_cast<std::size_t>(kLastCode + 2));
    }
    // At most a code of 12 bits a pixel, a clear code every 4,000 or so,
    // the first clear and the end, and a length byte for every 255.
    const std::size_t most = (count + count / 1024 + 4) * 12 / 8 + 2;
    if (out_.size() < most + most / 255 + 2) out_.resize(most + most / 255 + 2);
    block_ = out_.data();
    *block_ = 0;
    at_ = block_ + 1;
    pending_ = 0;
    pendingBits_ = 0;
    const int clear = roots_, end = roots_ + 1;
    clearTable();
    put(clear);
    if (count > 0) {
        std::uint16_t* const table = next_.data();
        std::uint16_t* const pairs = pairs_.data();
        const unsigned shift = static_cast<unsigned>(bits_);
        // An index past the palette would reach past the table.
        const unsigned mask = static_cast<unsigned>(roots_ - 1);
        unsigned current = pixels[0] & mask;
        for (std::size_t i = 1;; ++i) {
            if (byPairs_) {
                // Each string starts at one pixel. Over a run of it the
                // table leads through that pixel's runs, which are in the
                // table from one pixel up to the longest given so far: the
                // longest that fits is taken at once, not pixel by pixel.
                const unsigned v = current;
                const std::size_t longest = longestRun_[v];
                const std::size_t stop = runEnd(pixels, i, std::min(count, i + longest - 1),
                                                static_cast<std::uint8_t>(v));
                current = runCodes_[v][1 + stop - i];
                i = longestStringByPairs(table, pairs, pixels, stop, count, current);
            } else {
                i = longestString(table, pixels, i, count, shift, mask, current);
            }
            if (i == count) break;
            const unsigned pixel = pixels[i] & mask;
            std::uint16_t& slot = table[(current << shift) | pixel];
            put(static_cast<int>(current));
            if (running_ >= kLastCode) {
                put(clear);
                clearTable();
            } else {
                std::uint16_t* const row = table + (static_cast<std::size_t>(running_) << shift);
                if (roots_ == 4) { // two colours: one store, not a call
                    constexpr std::uint64_t kNone = 0;
                    std::memcpy(row, &kNone, sizeof kNone);
                } else {
                    std::fill_n(row, roots_, std::uint16_t{0});
                }
                if (byPairs_) {
                    // The new string is its parent's parent and two pixels
                    // on; its own pairs are not known yet.
                    constexpr std::uint64_t kNone = 0;
                    std::memcpy(pairs + (static_cast<std::size_t>(running_) << 2), &kNone,
                                sizeof kNone);
                    if (current >= static_cast<unsigned>(roots_ + 2)) {
                        const unsigned up = parent_[current];
                        pairs[((up >> 1) << 2) | ((up & 1) << 1) | pixel] =
                            static_cast<std::uint16_t>(running_);
                    }
                    parent_[static_cast<std::size_t>(running_)] =
                        static_cast<std::uint16_t>((current << 1) | pixel);
                    // The longest run of a pixel, one pixel longer.
                    if (pixel < 2 && current == runCodes_[pixel][longestRun_[pixel]])
                        runCodes_[pixel][++longestRun_[pixel]] =
                            static_cast<std::uint16_t>(running_);
                }
                slot = static_cast<std::uint16_t>(running_++);
            }
            current = pixel;
        }
        put(static_cast<int>(current));
    }
    put(end);
    flush();
    return {reinterpret_cast<const char*>(out_.data()),
            static_cast<std::size_t>(at_ - out_.data())};
}

} // namespace vellumo
