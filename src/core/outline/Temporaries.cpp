/*
 * Makes the files a save writes into, and removes those that dead processes left. A TempFile opens
 * unnamed with O_TMPFILE and falls back to a random name carrying the pid only when the file
 * system refuses. linkTo then names it, by rename or link when it is named and through its
 * descriptor when it is not. removeDeadTemporaries reads the pid back out of each name.
 */
#include "outline/Temporaries.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace vellumo::files {

namespace fs = std::filesystem;

namespace {

// The process of a temporary's name: 0 when the name carries none.
pid_t tempOwner(std::string_view name) {
    // The part between the prefix and the first dash must be 1 to 9 decimal digits, which keeps it
    // within an int: ".vellumo-4321-k3x9qa" gives 4321.
    if (!name.starts_with(kTempPrefix)) return 0;
    name.remove_prefix(kTempPrefix.size());
    const auto dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 9) return 0;
    pid_t pid = 0;
    for (char c : name.substr(0, dash)) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

} // namespace

// The pid tells a later save whether the process that made it still runs.
std::string tempNameIn(const std::string& folder) {
    // Seeded once per thread, from random_device and the pid.
    thread_local std::mt19937_64 rng{std::random_device{}() ^
                                     static_cast<std::uint64_t>(::getpid())};
    static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name(kTempPrefix);
    name += std::to_string(::getpid()) + "-";
    for (int i = 0; i < 6; ++i)
        name += kDigits[rng() % (sizeof kDigits - 1)];
    return (fs::path(folder) / name).string();
}

bool processRuns(pid_t pid) {
    // Signal 0 only checks. EPERM means the process exists under another user, so it counts as
    // running.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

void removeDeadTemporaries(const std::string& folder, const std::vector<std::string>& kept) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* e = ::readdir(dir)) {
        const pid_t pid = tempOwner(e->d_name);
        // Skipped: names without a pid, this process's own, those of running processes, and those
        // the caller keeps.
        if (pid <= 0 || pid == ::getpid() || processRuns(pid) ||
            std::find(kept.begin(), kept.end(), e->d_name) != kept.end())
            continue;
        // A folder cannot be unlinked without AT_REMOVEDIR. The EISDIR or EPERM this gives sends
        // it to remove_all, whose errors are ignored.
        if (::unlinkat(::dirfd(dir), e->d_name, 0) != 0 && (errno == EISDIR || errno == EPERM)) {
            std::error_code ec;
            fs::remove_all(fs::path(folder) / e->d_name, ec);
        }
    }
    ::closedir(dir);
}
TempFile::TempFile(const std::string& folder, mode_t mode) : folder_(folder) {
    // O_TMPFILE on the folder makes a file with no name in it, unseen until linkTo links it in.
    fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd_ >= 0) return;
    // Only a file system without unnamed files falls back to names.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        err_ = errno;
        return;
    }
    // Up to 100 random names. Only EEXIST tries again, and O_EXCL never opens a file that already
    // exists.
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = tempNameIn(folder);
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ >= 0 || errno != EEXIST) break;
    }
    // path_ is cleared so that remove() unlinks nothing this did not create.
    if (fd_ < 0) {
        err_ = errno;
        path_.clear();
    }
}

int TempFile::linkTo(const std::string& to) {
    const std::string name = to.empty() ? tempNameIn(folder_) : to;
    if (named()) {
        if (to.empty()) return 0;
        // RENAME_NOREPLACE refuses a taken target instead of replacing it.
        if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) {
            path_.clear();
            return 0;
        }
        // File systems without the flag refuse a taken name by link().
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
        // link also refuses a taken name. The old name is then unlinked, leaving only the new one.
        if (::link(path_.c_str(), name.c_str()) != 0) return errno;
        ::unlink(path_.c_str());
        path_.clear();
        return 0;
    }
    const std::string proc = "/proc/self/fd/" + std::to_string(fd_);
    // AT_SYMLINK_FOLLOW links the file that the /proc entry points to, not the entry itself.
    if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        int err = errno;
        // Without /proc, the same by the descriptor itself.
        if (err == ENOENT && ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) err = 0;
        if (err != 0) return err;
    }
    // Only a name of its own is remembered for removal; a file given `to` keeps path_ empty, so
    // remove() leaves the target alone.
    if (to.empty()) path_ = name;
    return 0;
}

int TempFile::close() {
    const int rc = fd_ >= 0 ? ::close(fd_) : 0;
    // Set to -1 whatever close returns, so a later close() or the destructor never closes the
    // number again.
    fd_ = -1;
    return rc;
}

void TempFile::remove() {
    close();
    // An unnamed file needs no unlink: closing its only descriptor frees it.
    if (!path_.empty()) ::unlink(path_.c_str());
    path_.clear();
}

} // namespace vellumo::files
