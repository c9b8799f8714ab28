#include "raster/GifLzw.h"

#include <algorithm>

namespace vellumo {

namespace {

constexpr int kLastCode = 4095; // codes are at most 12 bits

} // namespace

void GifLzw::putByte(std::uint8_t byte) {
    if (out_.size() - blockStart_ == 256) { // the block is full: a new one
        blockStart_ = out_.size();
        out_ += '\0';
    }
    out_ += static_cast<char>(byte);
    ++out_[blockStart_];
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
    if (out_.size() - blockStart_ == 1) out_.pop_back(); // an empty last block
}

// Codes after the end-of-information code start afresh; a row of the table
// is emptied when its code is given, so only the roots' rows are emptied
// here.
void GifLzw::clearTable() {
    std::fill(next_.begin(), next_.begin() + roots_ * roots_, std::uint16_t{0});
    running_ = roots_ + 2;
    codeBits_ = bits_ + 1;
    limit_ = 1 << codeBits_;
}

const std::string& GifLzw::encode(const std::uint8_t* pixels, std::size_t count, int indexBits) {
    bits_ = std::clamp(indexBits, 2, 8);
    roots_ = 1 << bits_;
    next_.resize(static_cast<std::size_t>(kLastCode + 1) * static_cast<std::size_t>(roots_));
    out_.clear();
    blockStart_ = 0;
    out_ += '\0';
    pending_ = 0;
    pendingBits_ = 0;
    const int clear = roots_, end = roots_ + 1;
    clearTable();
    put(clear);
    if (count == 0) {
        put(end);
        flush();
        return out_;
    }
    std::uint16_t* const table = next_.data();
    const std::size_t width = static_cast<std::size_t>(roots_);
    int current = pixels[0];
    for (std::size_t i = 1; i < count; ++i) {
        const int pixel = pixels[i];
        std::uint16_t& slot = table[static_cast<std::size_t>(current) * width +
                                    static_cast<std::size_t>(pixel)];
        if (slot != 0) {
            current = slot;
            continue;
        }
        put(current);
        current = pixel;
        if (running_ >= kLastCode) {
            put(clear);
            clearTable();
        } else {
            std::fill_n(table + static_cast<std::size_t>(running_) * width, width,
                        std::uint16_t{0});
            slot = static_cast<std::uint16_t>(running_++);
        }
    }
    put(current);
    put(end);
    flush();
    return out_;
}

} // namespace vellumo
