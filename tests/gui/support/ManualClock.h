#pragma once
// A play clock that stands still until a test moves it on, so that playing
// is tested frame by frame without waiting.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

#include "preview/PlayClock.h"

class ManualClock : public vellumo::PlayClock {
public:
    static constexpr std::int64_t kMs = 1'000'000;

    std::int64_t now() const override { return now_; }
    void wakeAt(std::int64_t when, std::function<void()> wake) override {
        due_ = when;
        wake_ = std::move(wake);
    }
    void cancel() override { wake_ = nullptr; }
    bool waiting() const override { return static_cast<bool>(wake_); }
    // When the wake asked for is due.
    std::int64_t due() const { return due_; }

    // Time runs on by `ns`, and every wake that falls due on the way comes
    // at its own time, as an idle machine would give it.
    void advance(std::int64_t ns) {
        const std::int64_t until = now_ + ns;
        while (wake_ && due_ <= until) {
            now_ = std::max(now_, due_);
            std::exchange(wake_, nullptr)();
        }
        now_ = until;
    }
    // Time jumps on by `ns` and one wake that fell due comes only then, as
    // on a machine that was busy meanwhile.
    void jump(std::int64_t ns) {
        now_ += ns;
        if (wake_ && due_ <= now_) std::exchange(wake_, nullptr)();
    }

private:
    std::int64_t now_ = 0;
    std::int64_t due_ = 0;
    std::function<void()> wake_;
};
