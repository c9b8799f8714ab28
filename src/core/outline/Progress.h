#pragma once
// How far a long piece of work has come (the frames of a sequence), told to
// whoever shows it: a line on a terminal, a progress box. Told a few times a
// second rather than at every frame, so that showing it costs nothing
// beside the work, and once more at the end, whichever way the work ended.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace vellumo {

struct Progress {
    std::size_t done = 0; // frames done
    std::size_t total = 0;
    std::chrono::nanoseconds elapsed{0}; // since the work started
    bool files = true;                   // each frame is a file of its own
    bool ended = false;                  // the last word: the work has ended
};

// "1234 of 4852 frames, 25 files a second, 2 min 5 s left": the rate and the
// time left once a frame is done and some time has passed; "finishing" once
// every frame is.
std::string progressText(const Progress& progress);

using ProgressSink = std::function<void(const Progress& progress)>;

// Counts the frames done and tells a sink, on the thread that counts.
class ProgressMeter {
public:
    using Clock = std::function<std::chrono::nanoseconds()>;
    static constexpr std::chrono::milliseconds kInterval{100};

    // The work starts now (by `clock`, the steady clock unless given).
    ProgressMeter(ProgressSink sink, std::size_t total, bool files, Clock clock = {});
    // Tells the end, unless told.
    ~ProgressMeter();
    ProgressMeter(const ProgressMeter&) = delete;
    ProgressMeter& operator=(const ProgressMeter&) = delete;

    // `done` frames are done: told when kInterval has passed since the last
    // telling (the first one kInterval after the start), so at most ten times
    // a second.
    void advance(std::size_t done);
    // The work has ended, whichever way: told once. A sink that throws is
    // not heard.
    void end() noexcept;

private:
    Progress at(std::chrono::nanoseconds t) const;

    ProgressSink sink_;
    Clock clock_;
    std::chrono::nanoseconds start_;
    std::chrono::nanoseconds told_;
    std::size_t total_;
    std::size_t done_ = 0;
    bool files_;
    bool ended_ = false;
};

} // namespace vellumo
