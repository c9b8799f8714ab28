#pragma once
// A run's frame files on their way to its commit: each frame encoded into a
// buffer that comes back once written, and staged on a thread of its own,
// so the next frames are drawn while the system calls for this one are
// made. A frame that costs more to encode than to draw (PNG, enlarged,
// smooth) is encoded on whichever of the two threads is free: the second
// thread takes a copy of the frame whenever it has none waiting, the
// drawing thread encodes the others itself. Files are staged in frame
// order either way.
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "frames/FrameLook.h"
#include "frames/StepQueue.h"
#include "outline/FileIo.h"
#include "raster/RasterCanvas.h"

namespace vellumo {

class FrameFiles {
public:
    // The file of frame `index`.
    using NameOf = std::function<std::filesystem::path(std::size_t index)>;

    // Frames of `width` x `height` pixels, as drawn. Until finish()
    // returns, only the staging thread touches the commit, in frame order;
    // it holds the file-size signal for all of them.
    FrameFiles(Commit& commit, const FrameLook& look, int width, int height, NameOf nameOf);

    // Frame `index` (in order): encoded now or on the second thread, staged
    // there.
    void operator()(std::size_t index, const RasterCanvas& canvas);

    // Waits until every frame handed over is staged; throws the first
    // failure in frame order, again at each call.
    void finish() { files_.finish(); }
    // After finish(): no frame comes any more, and the staging thread may
    // end while the caller goes on (StepQueue::end).
    void end() { files_.end(); }
    // The frame whose encoding or staging failed, once finish() threw; -1
    // for none.
    std::ptrdiff_t failedFrame() const { return failed_; }
    // The commit the files are staged in: the caller's again once finish()
    // has returned.
    Commit& commit() { return commit_; }

private:
    struct File {
        std::size_t index = 0;
        std::filesystem::path name;
        std::string bytes;
        // The frame, when it is encoded on the staging thread.
        bool encodeThere = false;
        RasterCanvas frame;
    };
    void stage(File& f);
    // A spare's memory, touched on the staging thread before the first
    // frame needs it; its bytes.
    std::size_t prepare(File& f) const;

    Commit& commit_;
    FrameLook look_;
    int width_;
    int height_;
    NameOf nameOf_;
    // Encoding costs more than copying the frame.
    bool handOver_;
    // Frames handed over to be encoded that the staging thread has not
    // begun.
    std::atomic<int> waiting_{0};
    std::ptrdiff_t failed_ = -1;
    // Last: its thread starts, before the first frame is drawn, once
    // everything it uses is made.
    StepQueue<File, FileSizeSignalHeld> files_;
};

} // namespace vellumo
