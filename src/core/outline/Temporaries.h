#pragma once
// The files a commit writes before they take their names: unnamed where the
// file system allows, else named ".vellumo-<pid>-<six letters>" beside their
// targets, so that what a killed process left is known by its name and
// removed by the next commit into that folder. Used by Commit and Journal.
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace vellumo::files {

inline constexpr std::string_view kTempPrefix = ".vellumo-";
inline constexpr std::string_view kOldCopySuffix = ".vellumo-old";

// A free-looking temporary name in the folder, carrying this process's id.
std::string tempNameIn(const std::string& folder);

// True while the process runs (or cannot be asked).
bool processRuns(pid_t pid);

// What a killed save left: temporaries of processes that no longer run,
// files and the new folders being built, whole, but for those named in
// `kept` (by their names in the folder). Best effort: a folder that cannot
// be listed is left alone.
void removeDeadTemporaries(const std::string& folder, const std::vector<std::string>& kept = {});

// A file being written beside its target: unnamed (O_TMPFILE) until it is
// complete where the file system allows, else named with the pid. Removed
// again unless it took its target's name.
class TempFile {
public:
    // Created with `mode`, which the umask (or a default ACL) narrows as for
    // any new file. fd() < 0 and err() tell a failure.
    TempFile(const std::string& folder, mode_t mode);
    ~TempFile() { remove(); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }
    int err() const { return err_; }
    bool named() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

    // Gives the complete file a name: `to`, which must be free, or a
    // temporary name of its own when `to` is empty. 0 or the errno.
    int linkTo(const std::string& to);
    // It has taken its target's name: nothing is left to remove.
    void kept() { path_.clear(); }
    int close();
    void remove();

private:
    std::string folder_;
    std::string path_;
    int fd_ = -1;
    int err_ = 0;
};

} // namespace vellumo::files
