#pragma once
// Whole-file reading and writing. Names are used exactly as given, relative
// to the working directory, and never taken as patterns. Looking at a file
// and reading it first make its folder whole again where a commit was cut
// short there (tidyFolder in Journal.h).
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "outline/Commit.h"

namespace vellumo {

// No outline file is anywhere near this; it keeps a file of noise from being
// pulled into memory and the window.
inline constexpr std::size_t kMaxReadBytes = 1024 * 1024;

// True when something that is not a directory has exactly this name.
bool FileExists(const std::filesystem::path& name);

// Why no file can be read under a name FileExists refused, said after the
// quoted name: "is a folder, not a file.", "is too long a name: ...",
// "is not found." or, for another failure, what the system says.
std::string noFileReason(const std::filesystem::path& name);

// The whole file. Throws FileError when it cannot be read or is larger than
// maxBytes.
std::string readFileBytes(const std::filesystem::path& name, std::size_t maxBytes = kMaxReadBytes);

// Saves bytes under the name (a Commit of one file), the earlier file left
// as it was on failure:
// - a symbolic link is followed, so the file it points to receives the bytes;
// - a file without any write bit, or one the user may not write, is refused
//   before anything is written;
// - the bytes go into a temporary file beside it that is renamed over it
//   when the result keeps the file's mode, owner, group and extended
//   attributes (access lists) and the file has no second name; otherwise
//   the file is rewritten in place, beside a flushed copy of its earlier
//   bytes (oldCopyName) that is removed once the new bytes are flushed,
//   and the earlier bytes are put back when the write fails part-way;
// - a file-size limit fails the save ("File too large") instead of ending
//   the process;
// - no temporary file outlives a failure, and none a kill while it is
//   written: temporaries have no name until they are complete (O_TMPFILE),
//   or else carry the process id, and a save into a folder first makes it
//   whole again (tidyFolder: the temporaries there of processes that no
//   longer run removed, commits they cut short finished).
// FileError names the file and the reason.
void saveFile(const std::filesystem::path& name, std::string_view bytes,
              const SaveOptions& options = {});

} // namespace vellumo
