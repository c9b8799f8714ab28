#pragma once
// What reading a file and committing files share at the level of the system
// calls: a descriptor closed once, an errno in words, writes that finish,
// links followed by hand, folders looked at and flushed. Used by FileIo,
// Commit and Journal only; the rest of the program names files through them.
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace vellumo::files {

// The kernel's own bound on links followed in one name.
inline constexpr int kMaxLinkHops = 40;

std::string reasonOf(int err);
// FileError "<name> <what>: <reason>."
[[noreturn]] void fail(const std::filesystem::path& name, const std::string& what, int err);

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closing can report a failed write (on network file systems), so a
    // writer closes explicitly and looks at the result.
    int release() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

// 0, or the errno of the write that failed. `done` tells how far it got.
int writeAll(int fd, std::string_view bytes, off_t at, std::size_t& done);

// The folder a file is in: "." for a bare name.
std::string folderOf(const std::filesystem::path& file);

// What the last name of a chain of links is: statErr 0 and its status, or
// the errno that looking at it gave (ENOENT: nothing has that name). For a
// name that is no link, this is what stat() gives, without a second call.
struct Found {
    struct stat st {};
    int statErr = 0;
};

// The file a name stands for after following symbolic links; the name
// itself when it is no link. False, with the errno, when a link cannot be
// read or the chain is too long.
bool followLinks(const std::filesystem::path& name, std::filesystem::path& out, int& err,
                 Found* found = nullptr);

// The folder of the file a name stands for, after its links ("." for a
// bare name); the name's own folder when a link cannot be followed.
std::string realFolderOf(const std::filesystem::path& name);

// True when nothing can be in the folder: it is not there (or a part of its
// name is no folder). The current folder is there.
bool noSuchFolder(const std::filesystem::path& folder);

// A folder's name made absolute, links followed where it exists.
std::filesystem::path resolvedFolder(const std::filesystem::path& folder);

// The process's file-size limit in bytes; the largest size_t without one.
std::size_t rlimitFileSize();

// Waits until the folder's names are on the disk. A folder that cannot be
// opened for this is left as it is; a flush that fails sets failed and err.
void flushFolderOf(const std::string& folder, bool& failed, int& err);

} // namespace vellumo::files
