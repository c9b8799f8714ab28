#include "outline/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <system_error>
#include <unistd.h>

#include "outline/Errors.h"

namespace vellumo {

namespace {

std::string reasonOf(int err) {
    return std::generic_category().message(err);
}

[[noreturn]] void fail(const std::filesystem::path& name, const std::string& what, int err) {
    throw FileError(name.string(), what + ": " + reasonOf(err) + ".");
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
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

} // namespace

bool FileExists(const std::filesystem::path& name) {
    struct stat st {};
    return !name.empty() && ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string readFileBytes(const std::filesystem::path& name) {
    const std::string tooLarge = "is too large: files of more than " +
                                 std::to_string(kMaxReadBytes) + " bytes are not read.";
    // Non-blocking, so that a named pipe without a writer cannot hang the
    // window; only regular files are read.
    Fd fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) fail(name, "cannot be read", errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fail(name, "cannot be read", errno);
    if (!S_ISREG(st.st_mode)) throw FileError(name.string(), "is not a regular file.");
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxReadBytes)
        throw FileError(name.string(), tooLarge);

    // Read with the cap as well: the file may grow while it is read.
    std::string bytes;
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(name, "cannot be read", errno);
        }
        if (n == 0) break;
        if (bytes.size() + static_cast<std::size_t>(n) > kMaxReadBytes)
            throw FileError(name.string(), tooLarge);
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    return bytes;
}

namespace {

namespace fs = std::filesystem;

// The kernel's own bound on links followed in one name.
constexpr int kMaxLinkHops = 40;
// A file rewritten in place has its earlier bytes held in memory.
constexpr std::size_t kMaxHeldBytes = 64 * 1024 * 1024;

// Writing past a file-size limit raises SIGXFSZ, which by default ends the
// process. While this lives, the signal is held back in this thread (it is
// sent to the writing thread), so the write fails with EFBIG instead; one
// raised meanwhile is taken away before the thread's mask is put back.
// Nothing process-wide changes, so other threads are not affected.
class FileSizeSignalHeld {
public:
    FileSizeSignalHeld() {
        sigemptyset(&xfsz_);
        sigaddset(&xfsz_, SIGXFSZ);
        pthread_sigmask(SIG_BLOCK, &xfsz_, &saved_);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGXFSZ) == 1;
    }
    ~FileSizeSignalHeld() {
        sigset_t pending;
        if (!wasPending_ && sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1) {
            const timespec now{};
            sigtimedwait(&xfsz_, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    }
    FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
    FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;

private:
    sigset_t xfsz_{};
    sigset_t saved_{};
    bool wasPending_ = false;
};

// 0, or the errno of the write that failed. `done` tells how far it got.
int writeAll(int fd, std::string_view bytes, off_t at, std::size_t& done) {
    done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                   at + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

std::string folderOf(const fs::path& file) {
    const fs::path folder = file.parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// A file of a new name beside the target, removed again unless kept.
class TempFile {
public:
    // Created with `mode`, which the umask (or a default ACL) narrows as for
    // any new file. fd() < 0 and err() tell a failure.
    TempFile(const fs::path& target, mode_t mode) {
        thread_local std::mt19937_64 rng{std::random_device{}() ^
                                            static_cast<std::uint64_t>(::getpid())};
        static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        const fs::path folder = target.parent_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = ".vellumo-";
            for (int i = 0; i < 6; ++i)
                name += kDigits[rng() % (sizeof kDigits - 1)];
            path_ = (folder / name).string();
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd_ >= 0 || errno != EEXIST) break;
        }
        if (fd_ < 0) {
            err_ = errno;
            path_.clear();
        }
    }
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }
    int err() const { return err_; }
    const std::string& path() const { return path_; }
    int close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }
    // It has taken the target's name: nothing is left to remove.
    void kept() { path_.clear(); }
    void remove() {
        if (fd_ >= 0) close();
        if (!path_.empty()) ::unlink(path_.c_str());
        path_.clear();
    }

private:
    std::string path_;
    int fd_ = -1;
    int err_ = 0;
};

class Save {
public:
    Save(const fs::path& name, std::string_view bytes, const SaveOptions& options)
        : name_(name), bytes_(bytes), options_(options) {}

    void run() {
        if (name_.empty()) fail(ENOENT);
        target_ = followLinks(name_);
        // A file appearing under a free name between the look and the
        // rename is looked at again, as a file to replace.
        for (int attempt = 0; attempt < 3; ++attempt) {
            struct stat st {};
            if (::stat(target_.c_str(), &st) != 0) {
                if (errno != ENOENT) fail(errno);
                if (create()) return;
                if (options_.mode == SaveMode::CreateNew) failAppeared();
                continue;
            }
            if (S_ISDIR(st.st_mode)) fail(EISDIR);
            if (!S_ISREG(st.st_mode)) throw FileError(name_.string(), "is not a regular file.");
            if (options_.mode == SaveMode::CreateNew) failAppeared();
            // Root may write anything; a file without any write bit is taken
            // as meant to stay as it is whoever saves.
            if ((st.st_mode & 0222) == 0) fail(EACCES);
            if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) fail(errno);
            if (st.st_nlink > 1 || !replaceBeside(st)) rewriteInPlace();
            return;
        }
        fail(EEXIST);
    }

private:
    [[noreturn]] void fail(int err, const std::string& more = {}) const {
        std::string reason = "cannot be written: " + reasonOf(err);
        if (!target_.empty() && target_ != name_)
            reason += " (it links to \"" + target_.string() + "\")";
        throw FileError(name_.string(), reason + "." + more);
    }

    [[noreturn]] void failAppeared() const {
        throw FileError(name_.string(), "was not written: a file of that name appeared meanwhile "
                                        "and is left as it is.");
    }

    fs::path followLinks(const fs::path& name) const {
        fs::path p = name;
        for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
            struct stat st {};
            if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
            std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
            const ssize_t n = ::readlink(p.c_str(), to.data(), to.size());
            if (n < 0) fail(errno);
            if (static_cast<std::size_t>(n) == to.size()) fail(ENAMETOOLONG);
            to.resize(static_cast<std::size_t>(n));
            const fs::path link(to);
            p = link.is_absolute() ? link : p.parent_path() / link;
        }
        fail(ELOOP);
    }

    // Writes the temporary file whole, flushed when asked; a failure ends
    // the save and the guard removes the file.
    void fillTemp(TempFile& temp) const {
        std::size_t done = 0;
        if (const int err = writeAll(temp.fd(), bytes_, 0, done)) fail(err);
        if (options_.flush && ::fsync(temp.fd()) != 0) fail(errno);
        if (temp.close() != 0) fail(errno);
    }

    // A new file: true once it has the name, false when a file took the
    // name meanwhile (nothing is left behind then).
    bool create() {
        TempFile temp(target_, 0666);
        if (temp.fd() < 0) fail(temp.err());
        fillTemp(temp);
        if (::renameat2(AT_FDCWD, temp.path().c_str(), AT_FDCWD, target_.c_str(),
                        RENAME_NOREPLACE) != 0) {
            int err = errno;
            // File systems without the flag: a second name made by link()
            // is refused in the same way when the name is taken.
            if (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP) {
                err = ::link(temp.path().c_str(), target_.c_str()) == 0 ? 0 : errno;
            }
            if (err == EEXIST) return false;
            if (err != 0) fail(err);
            // Linked: the temporary name goes with the guard.
        } else {
            temp.kept();
        }
        temp.remove();
        flushFolder();
        return true;
    }

    // Replaces the file by a temporary one renamed over it when that one can
    // be given the file's mode, owner, group and extended attributes; false, with nothing
    // changed, when the file is to be rewritten in place instead.
    bool replaceBeside(const struct stat& old) {
        TempFile temp(target_, 0600);
        if (temp.fd() < 0) {
            const int err = temp.err();
            // A folder that takes no new file: the file itself can still be
            // written.
            if (err == EACCES || err == EPERM || err == ENOSPC || err == EDQUOT) return false;
            fail(err);
        }
        struct stat st {};
        if (::fstat(temp.fd(), &st) != 0) fail(errno);
        // The owner first: changing it clears the set-id bits.
        if ((st.st_uid != old.st_uid || st.st_gid != old.st_gid) &&
            ::fchown(temp.fd(), old.st_uid, old.st_gid) != 0)
            return false;
        if (::fchmod(temp.fd(), old.st_mode & 07777) != 0) return false;
        if (!copyExtendedAttributes(temp.fd())) return false;
        // The system may quietly drop a set-group-id bit the user may not set.
        if (::fstat(temp.fd(), &st) != 0 || (st.st_mode & 07777) != (old.st_mode & 07777) ||
            st.st_uid != old.st_uid || st.st_gid != old.st_gid)
            return false;
        fillTemp(temp);
        if (::rename(temp.path().c_str(), target_.c_str()) != 0) {
            const int err = errno;
            // A sticky folder refuses to replace another user's file.
            if (err == EPERM || err == EACCES || err == EBUSY) return false;
            fail(err);
        }
        temp.kept();
        flushFolder();
        return true;
    }

    // Access lists and other extended attributes belong to the file too:
    // false when one cannot be given to the replacement.
    bool copyExtendedAttributes(int to) const {
        ssize_t size = ::llistxattr(target_.c_str(), nullptr, 0);
        if (size <= 0) return size == 0 || errno == ENOTSUP;
        std::string names(static_cast<std::size_t>(size), '\0');
        size = ::llistxattr(target_.c_str(), names.data(), names.size());
        if (size < 0) return false;
        names.resize(static_cast<std::size_t>(size));
        std::string value;
        for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
            const char* name = names.c_str() + at;
            const ssize_t n = ::lgetxattr(target_.c_str(), name, nullptr, 0);
            if (n < 0) return false;
            value.resize(static_cast<std::size_t>(n));
            if (::lgetxattr(target_.c_str(), name, value.data(), value.size()) != n ||
                ::fsetxattr(to, name, value.data(), value.size(), 0) != 0)
                return false;
        }
        return true;
    }

    // For a file with a second name, or one whose folder takes no new file,
    // or whose owner cannot be kept otherwise. The earlier bytes are read
    // first and written back when the write fails part-way.
    void rewriteInPlace() {
        Fd fd(::open(target_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
        if (fd.get() < 0) fail(errno);
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0) fail(errno);
        if (static_cast<std::uintmax_t>(st.st_size) > kMaxHeldBytes)
            throw FileError(name_.string(), "cannot be rewritten in place: it is larger than " +
                                                std::to_string(kMaxHeldBytes) + " bytes.");
        std::string held;
        {
            char buf[64 * 1024];
            for (;;) {
                const ssize_t n = ::pread(fd.get(), buf, sizeof buf, static_cast<off_t>(held.size()));
                if (n < 0) {
                    if (errno == EINTR) continue;
                    fail(errno);
                }
                if (n == 0) break;
                held.append(buf, static_cast<std::size_t>(n));
            }
        }
        // Room for the longer text first, so that a full disk or a size
        // limit is met before an earlier byte is touched.
        if (bytes_.size() > held.size() &&
            ::fallocate(fd.get(), 0, 0, static_cast<off_t>(bytes_.size())) != 0 &&
            errno != EOPNOTSUPP && errno != ENOSYS) {
            const int err = errno;
            (void)!::ftruncate(fd.get(), static_cast<off_t>(held.size()));
            fail(err);
        }
        std::size_t done = 0;
        int err = writeAll(fd.get(), bytes_, 0, done);
        if (err == 0 && ::ftruncate(fd.get(), static_cast<off_t>(bytes_.size())) != 0) err = errno;
        if (err == 0 && options_.flush && ::fsync(fd.get()) != 0) err = errno;
        if (err != 0) {
            // Only the bytes overwritten go back, so a size limit that
            // stopped the write does not stop the repair.
            std::size_t back = 0;
            const std::string_view overwritten =
                std::string_view(held).substr(0, std::min(done, held.size()));
            const bool restored = writeAll(fd.get(), overwritten, 0, back) == 0 &&
                                  ::ftruncate(fd.get(), static_cast<off_t>(held.size())) == 0 &&
                                  (!options_.flush || ::fsync(fd.get()) == 0);
            fail(err, restored ? "" : " Its earlier content could not be put back.");
        }
        if (fd.release() != 0) fail(errno);
    }

    // Makes the new name last: a folder that cannot be opened for that is
    // left as it is, the file being in place already.
    void flushFolder() const {
        if (!options_.flush) return;
        Fd dir(::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.get() < 0) return;
        if (::fsync(dir.get()) != 0 && errno != EINVAL && errno != EROFS && errno != EOPNOTSUPP)
            fail(errno);
    }

    const fs::path& name_;
    fs::path target_;
    std::string_view bytes_;
    SaveOptions options_;
};

} // namespace

void saveFile(const std::filesystem::path& name, std::string_view bytes,
              const SaveOptions& options) {
    const FileSizeSignalHeld held;
    Save(name, bytes, options).run();
}
} // namespace vellumo
