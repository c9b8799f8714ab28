/*
 * Shared POSIX helpers for reading and committing files, holding no state of their own. Errors
 * stay errno values until fail turns one into a FileError. followLinks walks links one lstat and
 * readlink at a time, so it hands back the final name and, through Found, its status without a
 * second stat. realFolderOf builds on it.
 */
#include "outline/FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <system_error>

#include "outline/Errors.h"

namespace vellumo::files {

namespace fs = std::filesystem;

std::string reasonOf(int err) {
    return std::generic_category().message(err);
}

[[noreturn]] void fail(const std::filesystem::path& name, const std::string& what, int err) {
    throw FileError(name.string(), what + ": " + reasonOf(err) + ".");
}

int writeAll(int fd, std::string_view bytes, off_t at, std::size_t& done) {
    done = 0;
    while (done < bytes.size()) {
        // pwrite leaves the descriptor's offset alone. After a short write the rest goes at
        // at+done, so 10 bytes written as 4 then 6 still land next to each other.
        const ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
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

std::string realFolderOf(const fs::path& name) {
    fs::path real;
    int err = 0;
    if (!followLinks(name, real, err)) real = name;
    return folderOf(real);
}

bool followLinks(const fs::path& name, fs::path& out, int& err, Found* found) {
    fs::path p = name;
    // Up to kMaxLinkHops links are followed; a name that is still a link after that gives ELOOP.
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        const int rc = ::lstat(p.c_str(), &st);
        // A failed lstat also ends the walk with true: a dangling link yields its target's name
        // and, in Found, the errno.
        if (rc != 0 || !S_ISLNK(st.st_mode)) {
            if (found) {
                found->statErr = rc == 0 ? 0 : errno;
                found->st = st;
            }
            out = p;
            return true;
        }
        // The buffer is one byte more than the reported size, because readlink filling it exactly
        // means the target may be cut off.
        std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(p.c_str(), to.data(), to.size());
        if (n < 0) {
            err = errno;
            return false;
        }
        if (static_cast<std::size_t>(n) == to.size()) {
            err = ENAMETOOLONG;
            return false;
        }
        to.resize(static_cast<std::size_t>(n));
        const fs::path link(to);
        // A relative target counts from the link's own folder: "a/b" pointing to "c" becomes
        // "a/c".
        p = link.is_absolute() ? link : p.parent_path() / link;
    }
    err = ELOOP;
    return false;
}

bool noSuchFolder(const fs::path& folder) {
    struct stat st {};
    // errno is read straight after stat, and other failures such as EACCES count as the folder
    // being there.
    return !folder.empty() && ::stat(folder.c_str(), &st) != 0 &&
           (errno == ENOENT || errno == ENOTDIR);
}

fs::path resolvedFolder(const fs::path& folder) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(folder.empty() ? fs::path(".") : folder, ec);
    const fs::path resolved = fs::weakly_canonical(absolute, ec);
    const fs::path normal = (ec ? absolute : resolved).lexically_normal();
    // "/a/b/" normalises with an empty filename, so its parent "/a/b" is returned instead.
    return normal.has_filename() ? normal : normal.parent_path();
}

std::size_t rlimitFileSize() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return static_cast<std::size_t>(-1);
    return static_cast<std::size_t>(limit.rlim_cur);
}

void flushFolderOf(const std::string& folder, bool& failed, int& err) {
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The files are in place already.
    if (dir.get() < 0) return;
    // File systems that cannot flush a folder answer with these errors, and they are not failures.
    if (::fsync(dir.get()) != 0 && errno != EINVAL && errno != EROFS && errno != EOPNOTSUPP) {
        failed = true;
        err = errno;
    }
}

} // namespace vellumo::files
