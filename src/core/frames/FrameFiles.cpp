#include "frames/FrameFiles.h"

#include <utility>

#include "frames/FrameFormat.h"
#include "frames/FrameRun.h"

namespace vellumo {

FrameFiles::FrameFiles(Commit& commit, const FrameLook& look, NameOf nameOf)
    : look_(look), nameOf_(std::move(nameOf)), files_([&commit, this](File& f) {
          try {
              commit.stage(f.name, f.bytes, kRunOutput);
          } catch (...) {
              failed_ = static_cast<std::ptrdiff_t>(f.index);
              throw;
          }
      }) {}

void FrameFiles::operator()(std::size_t index, const RasterCanvas& canvas) {
    File f = files_.spare();
    f.index = index;
    f.name = nameOf_(index);
    encodeFrameFile(canvas, look_, f.name, f.bytes);
    const std::size_t bytes = f.bytes.size();
    if (!files_.push(std::move(f), bytes)) files_.finish();
}

} // namespace vellumo
