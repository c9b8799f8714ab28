#include "outline/FileIo.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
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

mode_t currentUmask() {
    // Linux shows it without changing it; setting it and back is the fallback,
    // which is only safe while no other thread creates files.
    if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, f))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(f);
        if (found) return static_cast<mode_t>(mask);
    }
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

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

void writeFileAtomic(const std::filesystem::path& name, std::string_view bytes) {
    const std::string what = "cannot be written";
    const std::filesystem::path folder = name.parent_path();
    // The temporary file lies in the same folder, so the rename stays on one
    // file system and is atomic.
    std::string temp = (folder / ".vellumo-XXXXXX").string();
    Fd fd(::mkstemp(temp.data()));
    if (fd.get() < 0) fail(name, what, errno);

    struct RemoveUnlessKept {
        const std::string& path;
        bool keep = false;
        ~RemoveUnlessKept() {
            if (!keep) ::unlink(path.c_str());
        }
    } guard{temp};

    // mkstemp makes the file private; give it the mode of the file it
    // replaces, or that of a newly created file.
    struct stat st {};
    const mode_t mode = ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)
                            ? (st.st_mode & 07777)
                            : (0666 & ~currentUmask());
    if (::fchmod(fd.get(), mode) != 0) fail(name, what, errno);

    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(name, what, errno);
        }
        done += static_cast<std::size_t>(n);
    }
    if (fd.release() != 0) fail(name, what, errno);
    if (::rename(temp.c_str(), name.c_str()) != 0) fail(name, what, errno);
    guard.keep = true;
}

} // namespace vellumo
