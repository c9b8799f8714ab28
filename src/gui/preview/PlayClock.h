#pragma once
// The time the preview plays by. Playing asks it for the time and to be
// woken when the next frame is due; the window uses the system's clock, a
// test one that it moves on by hand.
#include <QElapsedTimer>
#include <QTimer>
#include <cstdint>
#include <functional>

namespace vellumo {

class PlayClock {
public:
    virtual ~PlayClock() = default;
    // Nanoseconds from a fixed moment; never goes back.
    virtual std::int64_t now() const = 0;
    // Calls `wake` once, at `when` (in now()'s terms) or as soon after as it
    // can; replaces a wake asked for before.
    virtual void wakeAt(std::int64_t when, std::function<void()> wake) = 0;
    virtual void cancel() = 0;
    virtual bool waiting() const = 0;
};

// The system's monotonic clock and a precise one-shot timer.
class SystemPlayClock : public PlayClock {
public:
    SystemPlayClock();
    std::int64_t now() const override;
    void wakeAt(std::int64_t when, std::function<void()> wake) override;
    void cancel() override;
    bool waiting() const override { return timer_.isActive(); }

private:
    QElapsedTimer elapsed_;
    QTimer timer_;
    std::function<void()> wake_;
};

} // namespace vellumo
