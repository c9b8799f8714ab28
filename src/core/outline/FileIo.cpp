/*
 * Reads the files a command loads and saves each file through a one-target Commit. Before looking
 * at a name, FileExists and readFileBytes first pass it to tidyFolderOf. noFileReason words why
 * FileExists said no. Reads are capped at a byte limit.
 */
#include "outline/FileIo.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "outline/Errors.h"
#include "outline/FileSystem.h"
#include "outline/Journal.h"

namespace vellumo {

using files::fail;
using files::Fd;

bool FileExists(const std::filesystem::path& name) {
    struct stat st {};
    if (!name.empty()) tidyFolderOf(name);
    // An empty name, a failed stat or a folder all count as no file.
    return !name.empty() && ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string noFileReason(const std::filesystem::path& name) {
    struct stat st {};
    if (name.empty()) return "is not found.";
    // Only a folder is there and refused.
    if (::stat(name.c_str(), &st) == 0) return "is a folder, not a file.";
    // errno is taken at once, before any string is built that could change it.
    const int err = errno;
    if (err == ENOENT) return "is not found.";
    if (err == ENAMETOOLONG)
        return "is too long a name: the system takes at most " + std::to_string(NAME_MAX) +
               " bytes for each part of a name and " + std::to_string(PATH_MAX - 1) + " in all.";
    return "cannot be looked at: " + files::reasonOf(err) + ".";
}

std::string readFileBytes(const std::filesystem::path& name, std::size_t maxBytes) {
    const std::string tooLarge =
        "is too large: files of more than " + std::to_string(maxBytes) + " bytes are not read.";
    tidyFolderOf(name);
    // Non-blocking, so that a named pipe without a writer cannot hang the
    // window; only regular files are read.
    Fd fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) fail(name, "cannot be read", errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fail(name, "cannot be read", errno);
    // The type is checked on the opened descriptor, so a pipe or device is refused without reading
    // from it.
    if (!S_ISREG(st.st_mode)) throw FileError(name.string(), "is not a regular file.");
    // With a cap of 1000, a 1001-byte file is refused here, before any byte is read.
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes)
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
        // A file that grows past the cap while it is read fails too: 990 bytes read plus 20 more
        // is over 1000.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes)
            throw FileError(name.string(), tooLarge);
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    return bytes;
}

void saveFile(const std::filesystem::path& name, std::string_view bytes,
              const SaveOptions& options) {
    // With no inputs, the only clash check is on the target itself.
    Commit commit({}, {name});
    commit.stage(name, bytes, options);
    commit.commit();
}

} // namespace vellumo
