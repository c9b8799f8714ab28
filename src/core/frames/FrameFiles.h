#pragma once
// A run's frame files on their way to its commit: each frame encoded where
// it is drawn, into a buffer that comes back once written, and staged on a
// thread of its own, so the next frames are drawn while the system calls for
// this one are made.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "frames/FrameLook.h"
#include "frames/StepQueue.h"
#include "outline/FileIo.h"

namespace vellumo {

class RasterCanvas;

class FrameFiles {
public:
    // The file of frame `index`.
    using NameOf = std::function<std::filesystem::path(std::size_t index)>;

    // Until finish() returns, only the staging thread touches the commit,
    // in frame order; it holds the file-size signal for all of them.
    FrameFiles(Commit& commit, const FrameLook& look, NameOf nameOf);

    // Frame `index` (in order): encoded now, staged on the second thread.
    void operator()(std::size_t index, const RasterCanvas& canvas);

    // Waits until every frame handed over is staged; throws the first
    // failure, again at each call.
    void finish() { files_.finish(); }
    // The frame whose staging failed, once finish() threw; -1 for none.
    std::ptrdiff_t failedFrame() const { return failed_; }

private:
    struct File {
        std::size_t index = 0;
        std::filesystem::path name;
        std::string bytes;
    };
    FrameLook look_;
    NameOf nameOf_;
    std::ptrdiff_t failed_ = -1;
    StepQueue<File, FileSizeSignalHeld> files_;
};

} // namespace vellumo
