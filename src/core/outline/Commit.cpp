#include "outline/Commit.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "outline/Errors.h"
#include "outline/FileSystem.h"
#include "outline/Journal.h"
#include "outline/Stop.h"
#include "outline/Temporaries.h"

namespace vellumo {

using namespace files;

namespace {

namespace fs = std::filesystem;

// A file rewritten in place has its earlier bytes held in memory.
constexpr std::size_t kMaxHeldBytes = 64 * 1024 * 1024;

} // namespace

// Writing past a file-size limit raises SIGXFSZ, which by default ends the
// process. While a hold lives, the signal is held back in this thread (it is
// sent to the writing thread), so the write fails with EFBIG instead; one
// raised meanwhile is taken away before the thread's mask is put back.
// Nothing process-wide changes, so other threads are not affected. A hold
// inside another in the same thread costs nothing: a run holds it once for
// all its files.
namespace {
thread_local int signalHolds = 0;
} // namespace

FileSizeSignalHeld::FileSizeSignalHeld() {
    if (signalHolds++ > 0) return;
    outer_ = true;
    sigemptyset(&xfsz_);
    sigaddset(&xfsz_, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &xfsz_, &saved_);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGXFSZ) == 1;
}

FileSizeSignalHeld::~FileSizeSignalHeld() {
    --signalHolds;
    if (!outer_) return;
    sigset_t pending;
    if (!wasPending_ && sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1) {
        const timespec now{};
        sigtimedwait(&xfsz_, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

namespace {

// What a name is: its device and inode, or, for a file not there yet, its
// resolved name.
struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    std::string resolved;
    bool exists = false;
    bool operator==(const Identity& o) const {
        return exists == o.exists &&
               (exists ? dev == o.dev && ino == o.ino : resolved == o.resolved);
    }
};

// Folders already resolved, by the name they were given as: a run's files
// share one, which is resolved once for all of them. In a folder that is not
// there yet, none of them is there either, and that is known without a look
// at each.
struct ResolvedFolder {
    fs::path given;
    fs::path resolved;
    bool missing = false;
};
using ResolvedFolders = std::vector<ResolvedFolder>;

// A name in a resolved folder (absolute, in normal form) as one name in
// normal form; a plain name is put after it as it is.
std::string inResolved(const fs::path& folder, const fs::path& name) {
    const std::string& n = name.native();
    if (n.empty() || n == "." || n == ".." || n.find('/') != std::string::npos)
        return (folder / name).lexically_normal();
    std::string joined = folder.native();
    if (joined.empty() || joined.back() != '/') joined += '/';
    return joined += n;
}

Identity identityOf(const fs::path& name, ResolvedFolders* folders = nullptr) {
    Identity id;
    if (folders) {
        const fs::path parent = name.parent_path();
        for (const ResolvedFolder& f : *folders)
            if (f.missing && f.given.native() == parent.native()) {
                id.resolved = inResolved(f.resolved, name.filename());
                return id;
            }
    }
    fs::path real;
    int err = 0;
    // The end of the chain is no link, so what lstat saw is what stat sees.
    Found found;
    if (!followLinks(name, real, err, &found)) {
        real = name;
        found.statErr = ::stat(real.c_str(), &found.st) == 0 ? 0 : errno;
    }
    if (found.statErr == 0) {
        id.exists = true;
        id.dev = found.st.st_dev;
        id.ino = found.st.st_ino;
        return id;
    }
    const fs::path parent = real.parent_path();
    if (folders) {
        for (const ResolvedFolder& f : *folders)
            if (f.given.native() == parent.native()) {
                id.resolved = inResolved(f.resolved, real.filename());
                return id;
            }
    }
    std::error_code ec;
    const fs::path absolute = fs::absolute(real, ec);
    const fs::path folder = fs::weakly_canonical(absolute.parent_path(), ec);
    const fs::path resolved = (ec ? absolute.parent_path() : folder).lexically_normal();
    if (folders) folders->push_back({parent, resolved, noSuchFolder(parent)});
    id.resolved = inResolved(resolved, absolute.filename());
    return id;
}

} // namespace

fs::path oldCopyName(const fs::path& file) {
    fs::path real;
    int err = 0;
    if (!followLinks(file, real, err)) real = file;
    return fs::path(real.string() + std::string(kOldCopySuffix));
}

namespace {

std::string noticeOfCopy(const fs::path& file, const fs::path& copy) {
    struct stat st {};
    if (::lstat(copy.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return "\"" + copy.string() + "\" holds the earlier bytes of \"" + file.string() +
           "\": a rewrite of it was cut short. Compare the two, keep what is right and "
           "remove the copy.";
}

} // namespace

std::string oldCopyNotice(const fs::path& file) {
    return noticeOfCopy(file, oldCopyName(file));
}

std::vector<std::string> oldCopyNotices(const std::vector<fs::path>& files) {
    std::vector<std::string> notices;
    std::vector<fs::path> copies;
    // A folder that is not there holds no copy: a run into a new folder
    // looks at the folder once, not at each of its files.
    std::vector<std::pair<fs::path, bool>> missing;
    for (const fs::path& f : files) {
        if (f.empty()) continue;
        const fs::path folder = f.parent_path();
        auto seen = std::find_if(missing.begin(), missing.end(), [&](const auto& m) {
            return m.first.native() == folder.native();
        });
        if (seen == missing.end()) seen = missing.insert(seen, {folder, noSuchFolder(folder)});
        if (seen->second) continue;
        // Only the copies there are compared: a run names many files and
        // finds none.
        const fs::path copy = oldCopyName(f);
        std::string notice = noticeOfCopy(f, copy);
        if (notice.empty() || std::find(copies.begin(), copies.end(), copy) != copies.end())
            continue;
        copies.push_back(copy);
        notices.push_back(std::move(notice));
    }
    return notices;
}

bool sameFolder(const fs::path& a, const fs::path& b) {
    return resolvedFolder(a) == resolvedFolder(b);
}

void makeFolder(const fs::path& dir) {
    std::error_code ec;
    if (dir.empty() || fs::is_directory(dir, ec)) return;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir))
        throw FileError(dir.string(), "cannot be made a folder: " +
                                          (ec ? ec.message() : std::string("not a folder")) + ".");
}

// --- Commit -------------------------------------------------------------------

struct Commit::Impl {
    // Fresh: a file of a new folder, written straight into the folder's
    // temporary.
    enum class Kind { New, Beside, InPlace, Fresh };
    // Staged files kept open and unnamed, at most.
    static constexpr std::size_t kOpenStaged = 256;

    struct Staged {
        fs::path name;   // as given
        fs::path target; // after links
        std::string folder;
        Kind kind = Kind::New;
        SaveOptions options;
        std::unique_ptr<TempFile> temp; // the new bytes (InPlace: named, for a record)
        // InPlace: the file, its new and its earlier bytes, and the copy
        // (kept open, and so locked, while the commit lives).
        std::unique_ptr<Fd> file;
        std::string bytes;
        std::string held;
        std::string copy;
        std::unique_ptr<TempFile> copyFile;
        FileId earlier;    // Beside: the file replaced
        std::string aside; // Beside: where it goes where it cannot be exchanged
        // The burst: what was done, and what undoes it.
        bool replaced = false;
        bool exchanged = false;
        std::string backup; // Beside: the name the earlier file has meanwhile
        dev_t dev = 0;      // New: the file made, removed only if it is still that
        ino_t ino = 0;
        bool known = false;      // dev and ino are set
        std::size_t written = 0; // InPlace: how far the new bytes got
        std::size_t fresh = 0;   // Fresh: its folder in `folders`
    };

    // A folder that did not exist, built under a temporary name beside it.
    struct NewFolder {
        fs::path dir;         // as given
        fs::path resolved;    // absolute, links in its parents followed
        std::string temp;     // the temporary name it is built under
        bool flush = false;   // a file in it asked to be flushed
        bool inPlace = false; // renamed to `dir`
    };
    std::vector<NewFolder> folders;
    // The folders that targets were staged in, by the name given, and the
    // new folder each is (-1: none).
    std::vector<std::pair<fs::path, int>> freshOf;

    struct Known {
        fs::path name;
        Identity id;
        bool input = false;
    };
    std::vector<Known> known;
    std::vector<Staged> staged;
    std::vector<std::string> cleanedFolders;
    std::size_t nextDeclared = 0; // where stage() looks for its target first
    bool done = false;
    // A burst that could be neither finished nor undone: everything its
    // record names stays for whoever comes next.
    bool abandoned = false;

    // Each folder once: what commits cut short left there made whole first.
    void tidyOnce(const std::string& folder) {
        if (std::find(cleanedFolders.begin(), cleanedFolders.end(), folder) != cleanedFolders.end())
            return;
        tidyFolder(folder);
        cleanedFolders.push_back(folder);
    }

    [[noreturn]] static void fail(const Staged& s, int err, const std::string& more = {}) {
        std::string reason = "cannot be written: " + reasonOf(err);
        if (!s.target.empty() && s.target != s.name)
            reason += " (it links to \"" + s.target.string() + "\")";
        throw FileError(s.name.string(), reason + "." + more);
    }
    [[noreturn]] static void failAppeared(const Staged& s) {
        throw FileError(s.name.string(), "was not written: a file of that name appeared meanwhile "
                                         "and is left as it is.");
    }

    // `folders`: the folders this command's targets were found in so far,
    // so that the files of one folder resolve it once.
    void addTarget(const fs::path& name, ResolvedFolders* folders = nullptr) {
        // No name fails when staged, naming nothing else.
        if (name.empty()) return;
        Known k{name, identityOf(name, folders), false};
        for (const Known& other : known) {
            if (other.id == k.id)
                throw FileError(name.string(), "is the same file as the " +
                                                   std::string(other.input ? "input" : "output") +
                                                   " \"" + other.name.string() +
                                                   "\"; nothing was written.");
        }
        known.push_back(std::move(k));
    }

    bool newFolder(const fs::path& given) {
        // "new/" names the folder "new".
        const fs::path dir = given.has_filename() ? given : given.parent_path();
        const fs::path last = dir.filename();
        if (last.empty() || last == "." || last == "..") return false;
        struct stat st {};
        if (::lstat(dir.c_str(), &st) == 0 || errno != ENOENT) return false;
        const auto cannot = [&](const std::string& why) {
            throw FileError(given.string(), "cannot be made a folder: " + why + ".");
        };
        const fs::path parent = dir.parent_path();
        if (!parent.empty()) {
            std::error_code ec;
            fs::create_directories(parent, ec);
            if (ec || !fs::is_directory(parent))
                cannot(ec ? ec.message() : std::string("not a folder"));
        }
        const std::string beside = folderOf(dir);
        tidyOnce(beside);
        NewFolder f;
        f.dir = dir;
        f.resolved = resolvedFolder(dir);
        for (int attempt = 0; attempt < 100; ++attempt) {
            f.temp = tempNameIn(beside);
            if (::mkdir(f.temp.c_str(), 0777) == 0) {
                // Its files are staged by the name it was given: known now,
                // so the first of them is not held up resolving it.
                freshOf.emplace_back(dir, static_cast<int>(folders.size()));
                folders.push_back(std::move(f));
                return true;
            }
            if (errno != EEXIST) break;
        }
        cannot(reasonOf(errno));
        return false;
    }

    // The new folder a target's folder is, or -1. Each folder name is
    // resolved once.
    int freshFolderOf(const fs::path& folder) {
        for (const auto& [name, at] : freshOf)
            if (name.native() == folder.native()) return at;
        const fs::path resolved = resolvedFolder(folder);
        int at = -1;
        for (std::size_t i = 0; i < folders.size(); ++i)
            if (folders[i].resolved == resolved) at = static_cast<int>(i);
        freshOf.emplace_back(folder, at);
        return at;
    }

    // Written straight into the new folder's temporary: nothing can be
    // there but what this commit put there.
    void stageFresh(Staged& s, std::size_t at, std::string_view bytes) {
        NewFolder& f = folders[at];
        s.kind = Kind::Fresh;
        s.target = s.name;
        s.fresh = at;
        s.folder = folderOf(f.dir);
        const std::string path = f.temp + "/" + s.name.filename().string();
        Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd.get() < 0) fail(s, errno);
        std::size_t done = 0;
        if (const int err = writeAll(fd.get(), bytes, 0, done)) fail(s, err);
        if (s.options.flush && ::fsync(fd.get()) != 0) fail(s, errno);
        if (fd.release() != 0) fail(s, errno);
        f.flush = f.flush || s.options.flush;
    }

    void stage(const fs::path& name, std::string_view bytes, const SaveOptions& options) {
        Staged s;
        s.name = name;
        s.options = options;
        if (name.empty()) fail(s, ENOENT);
        if (!folders.empty() && name.has_filename()) {
            const int at = freshFolderOf(name.parent_path());
            if (at >= 0) {
                stageFresh(s, static_cast<std::size_t>(at), bytes);
                staged.push_back(std::move(s));
                return;
            }
        }
        int err = 0;
        Found found;
        if (!followLinks(name, s.target, err, &found)) fail(s, err);
        s.folder = folderOf(s.target);
        tidyOnce(s.folder);
        // The end of the chain is no link: what lstat saw is what stat sees.
        const struct stat& st = found.st;
        if (found.statErr != 0) {
            if (found.statErr != ENOENT) fail(s, found.statErr);
            s.kind = Kind::New;
            s.temp = std::make_unique<TempFile>(s.folder, 0666);
            if (s.temp->fd() < 0) fail(s, s.temp->err());
            fill(s, *s.temp, bytes);
        } else {
            if (S_ISDIR(st.st_mode)) fail(s, EISDIR);
            if (!S_ISREG(st.st_mode)) throw FileError(name.string(), "is not a regular file.");
            if (options.mode == SaveMode::CreateNew) failAppeared(s);
            // Root may write anything; a file without any write bit is taken
            // as meant to stay as it is whoever saves.
            if ((st.st_mode & 0222) == 0) fail(s, EACCES);
            if (::faccessat(AT_FDCWD, s.target.c_str(), W_OK, AT_EACCESS) != 0) fail(s, errno);
            if (st.st_nlink > 1 || !stageBeside(s, st, bytes)) stageInPlace(s, bytes);
        }
        // A long run would run out of descriptors: past a bound, the new
        // files take their temporary names now.
        if (s.temp && staged.size() >= kOpenStaged) {
            if (const int err = s.temp->linkTo({})) fail(s, err);
            if (s.temp->close() != 0) fail(s, errno);
        }
        staged.push_back(std::move(s));
    }

    // Writes the new bytes whole, flushed when asked.
    static void fill(const Staged& s, TempFile& temp, std::string_view bytes) {
        std::size_t done = 0;
        if (const int err = writeAll(temp.fd(), bytes, 0, done)) fail(s, err);
        if (s.options.flush && ::fsync(temp.fd()) != 0) fail(s, errno);
    }

    // A sticky folder lets only the owners of a file or of the folder
    // replace the file.
    static bool stickyRefuses(const Staged& s, const struct stat& file) {
        struct stat dir {};
        if (::stat(s.folder.c_str(), &dir) != 0 || !(dir.st_mode & S_ISVTX)) return false;
        const uid_t me = ::geteuid();
        return me != 0 && file.st_uid != me && dir.st_uid != me;
    }

    // A new file renamed over the old one when it can be given the file's
    // mode, owner, group and extended attributes; false, with nothing
    // changed, when the file is to be rewritten in place instead.
    bool stageBeside(Staged& s, const struct stat& old, std::string_view bytes) {
        if (stickyRefuses(s, old)) return false;
        auto temp = std::make_unique<TempFile>(s.folder, 0600);
        if (temp->fd() < 0) {
            const int err = temp->err();
            // A folder that takes no new file: the file itself can still be
            // written.
            if (err == EACCES || err == EPERM || err == ENOSPC || err == EDQUOT || err == EROFS)
                return false;
            fail(s, err);
        }
        struct stat st {};
        if (::fstat(temp->fd(), &st) != 0) fail(s, errno);
        // The owner first: changing it clears the set-id bits.
        if ((st.st_uid != old.st_uid || st.st_gid != old.st_gid) &&
            ::fchown(temp->fd(), old.st_uid, old.st_gid) != 0)
            return false;
        if (::fchmod(temp->fd(), old.st_mode & 07777) != 0) return false;
        if (!copyExtendedAttributes(s.target, temp->fd())) return false;
        // The system may quietly drop a set-group-id bit the user may not set.
        if (::fstat(temp->fd(), &st) != 0 || (st.st_mode & 07777) != (old.st_mode & 07777) ||
            st.st_uid != old.st_uid || st.st_gid != old.st_gid)
            return false;
        fill(s, *temp, bytes);
        s.kind = Kind::Beside;
        s.temp = std::move(temp);
        s.earlier = {old.st_dev, old.st_ino};
        return true;
    }

    // Access lists and other extended attributes belong to the file too:
    // false when one cannot be given to the replacement.
    static bool copyExtendedAttributes(const fs::path& from, int to) {
        ssize_t size = ::llistxattr(from.c_str(), nullptr, 0);
        if (size <= 0) return size == 0 || errno == ENOTSUP;
        std::string names(static_cast<std::size_t>(size), '\0');
        size = ::llistxattr(from.c_str(), names.data(), names.size());
        if (size < 0) return false;
        names.resize(static_cast<std::size_t>(size));
        std::string value;
        for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
            const char* name = names.c_str() + at;
            const ssize_t n = ::lgetxattr(from.c_str(), name, nullptr, 0);
            if (n < 0) return false;
            value.resize(static_cast<std::size_t>(n));
            if (::lgetxattr(from.c_str(), name, value.data(), value.size()) != n ||
                ::fsetxattr(to, name, value.data(), value.size(), 0) != 0)
                return false;
        }
        return true;
    }

    // For a file with a second name, or one whose owner cannot be kept
    // otherwise. Its earlier bytes are read and kept, complete and flushed,
    // in its old copy beside it before the burst touches it; room for the
    // new bytes is taken now, so that a full disk or a size limit is met
    // before an earlier byte is touched.
    void stageInPlace(Staged& s, std::string_view bytes) {
        s.kind = Kind::InPlace;
        s.file = std::make_unique<Fd>(::open(s.target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
        const int fd = s.file->get();
        if (fd < 0) fail(s, errno);
        struct stat st {};
        if (::fstat(fd, &st) != 0) fail(s, errno);
        if (static_cast<std::uintmax_t>(st.st_size) > kMaxHeldBytes)
            throw FileError(s.name.string(), "cannot be rewritten in place: it is larger than " +
                                                 std::to_string(kMaxHeldBytes) + " bytes.");
        const std::string copy = (s.target.string() + std::string(kOldCopySuffix));
        struct stat cst {};
        if (::lstat(copy.c_str(), &cst) == 0)
            throw FileError(s.name.string(),
                            "is not rewritten: \"" + copy +
                                "\" beside it still holds the earlier bytes of a rewrite that "
                                "was cut short. Compare the two, keep what is right and remove "
                                "the copy.");
        char buf[64 * 1024];
        for (;;) {
            const ssize_t n = ::pread(fd, buf, sizeof buf, static_cast<off_t>(s.held.size()));
            if (n < 0) {
                if (errno == EINTR) continue;
                fail(s, errno);
            }
            if (n == 0) break;
            s.held.append(buf, static_cast<std::size_t>(n));
        }
        if (bytes.size() > rlimitFileSize()) fail(s, EFBIG);
        if (bytes.size() > s.held.size() &&
            ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
            errno != EOPNOTSUPP && errno != ENOSYS)
            fail(s, errno);

        auto temp = std::make_unique<TempFile>(s.folder, 0600);
        if (temp->fd() < 0) {
            const int err = temp->err();
            if (err == EACCES || err == EPERM || err == EROFS)
                throw FileError(s.name.string(),
                                "cannot be rewritten in place: its folder takes no copy of "
                                "its earlier bytes (" +
                                    reasonOf(err) + "), and without one a crash could lose them.");
            fail(s, err);
        }
        std::size_t done = 0;
        if (const int err = writeAll(temp->fd(), s.held, 0, done)) fail(s, err);
        if (s.options.flush && ::fsync(temp->fd()) != 0) fail(s, errno);
        // Locked before it has its name, so that no tidy takes it for a copy
        // a cut-short rewrite left.
        lockCopy(temp->fd());
        if (const int err = temp->linkTo(copy)) fail(s, err);
        s.copy = copy;
        s.copyFile = std::move(temp);
        // The new bytes on the disk too, named, so that a rewrite cut short
        // can be finished from its record.
        s.temp = std::make_unique<TempFile>(s.folder, 0600);
        if (s.temp->fd() < 0) fail(s, s.temp->err());
        fill(s, *s.temp, bytes);
        if (const int err = s.temp->linkTo({})) fail(s, err);
        if (s.temp->close() != 0) fail(s, errno);
        if (s.options.flush) {
            bool failed = false;
            int err = 0;
            flushFolderOf(s.folder, failed, err);
            if (failed) fail(s, err);
        }
        s.bytes.assign(bytes);
    }

    // The new folder takes its name; 0 or the errno (EEXIST: the name was
    // taken meanwhile).
    static int moveIntoPlace(const NewFolder& f) {
        if (f.flush) {
            bool failed = false;
            int err = 0;
            flushFolderOf(f.temp, failed, err);
            if (failed) return err;
        }
        if (::renameat2(AT_FDCWD, f.temp.c_str(), AT_FDCWD, f.dir.c_str(), RENAME_NOREPLACE) == 0)
            return 0;
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
        // Without the flag the name is looked at first. An empty folder made
        // between the look and the rename is replaced (nothing is lost); the
        // rename refuses any other.
        struct stat st {};
        if (::lstat(f.dir.c_str(), &st) == 0) return EEXIST;
        if (errno != ENOENT) return errno;
        if (::rename(f.temp.c_str(), f.dir.c_str()) != 0)
            return errno == ENOTEMPTY || errno == ENOTDIR ? EEXIST : errno;
        return 0;
    }

    // One target replaced; 0 or the errno.
    int apply(Staged& s) {
        switch (s.kind) {
        case Kind::Fresh: {
            NewFolder& f = folders[s.fresh];
            if (f.inPlace) return 0;
            if (const int err = moveIntoPlace(f)) return err;
            f.inPlace = s.replaced = true;
            return 0;
        }
        case Kind::New: {
            TempFile& temp = *s.temp;
            // A file still open is looked at only if it has to be undone.
            struct stat st {};
            if (temp.fd() < 0 && ::stat(temp.path().c_str(), &st) == 0) {
                s.dev = st.st_dev;
                s.ino = st.st_ino;
                s.known = true;
            }
            int err = temp.linkTo(s.target.string());
            if (err == EEXIST && s.options.mode == SaveMode::Replace) {
                // A file took the free name meanwhile: replaced like any.
                err = temp.linkTo({});
                if (err == 0 && ::rename(temp.path().c_str(), s.target.c_str()) != 0) err = errno;
            } else if (err == EEXIST) {
                return EEXIST;
            }
            if (err != 0) return err;
            temp.kept();
            s.replaced = true;
            return 0;
        }
        case Kind::Beside: {
            TempFile& temp = *s.temp;
            if (const int err = temp.linkTo({})) return err;
            // Exchanged, the earlier file keeps a name until the burst is
            // over, so it can be put back.
            if (::renameat2(AT_FDCWD, temp.path().c_str(), AT_FDCWD, s.target.c_str(),
                            RENAME_EXCHANGE) == 0) {
                s.backup = temp.path();
                temp.kept();
                s.exchanged = s.replaced = true;
                return 0;
            }
            if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
            const std::string backup = s.aside.empty() ? tempNameIn(s.folder) : s.aside;
            if (::link(s.target.c_str(), backup.c_str()) != 0) return errno;
            if (::rename(temp.path().c_str(), s.target.c_str()) != 0) {
                const int err = errno;
                ::unlink(backup.c_str());
                return err;
            }
            temp.kept();
            s.backup = backup;
            s.replaced = true;
            return 0;
        }
        case Kind::InPlace: {
            const int fd = s.file->get();
            s.replaced = true;
            int err = writeAll(fd, s.bytes, 0, s.written);
            if (err == 0 && ::ftruncate(fd, static_cast<off_t>(s.bytes.size())) != 0) err = errno;
            if (err == 0 && s.options.flush && ::fsync(fd) != 0) err = errno;
            return err;
        }
        }
        return 0;
    }

    // Puts back what apply did; false when it could not.
    bool undo(Staged& s) {
        if (!s.replaced) return true;
        s.replaced = false;
        switch (s.kind) {
        case Kind::Fresh: {
            // Back under its temporary name, which goes with the commit.
            NewFolder& f = folders[s.fresh];
            if (::rename(f.dir.c_str(), f.temp.c_str()) != 0) return false;
            f.inPlace = false;
            return true;
        }
        case Kind::New: {
            struct stat st {};
            if (!s.known && s.temp->fd() >= 0 && ::fstat(s.temp->fd(), &st) == 0) {
                s.dev = st.st_dev;
                s.ino = st.st_ino;
                s.known = true;
            }
            if (s.known && ::lstat(s.target.c_str(), &st) == 0 && st.st_dev == s.dev &&
                st.st_ino == s.ino)
                return ::unlink(s.target.c_str()) == 0;
            return true;
        }
        case Kind::Beside:
            if (s.exchanged) {
                if (::renameat2(AT_FDCWD, s.backup.c_str(), AT_FDCWD, s.target.c_str(),
                                RENAME_EXCHANGE) != 0)
                    return false;
                ::unlink(s.backup.c_str());
            } else if (::rename(s.backup.c_str(), s.target.c_str()) != 0) {
                return false;
            }
            s.backup.clear();
            return true;
        case Kind::InPlace: {
            // Only the bytes overwritten go back, so a size limit that
            // stopped the write does not stop the repair.
            const int fd = s.file->get();
            std::size_t back = 0;
            const std::string_view overwritten =
                std::string_view(s.held).substr(0, std::min(s.written, s.held.size()));
            const bool ok = writeAll(fd, overwritten, 0, back) == 0 &&
                            ::ftruncate(fd, static_cast<off_t>(s.held.size())) == 0 &&
                            (!s.options.flush || ::fsync(fd) == 0);
            // The copy stays when the file could not be mended.
            if (!ok) s.copy.clear();
            return ok;
        }
        }
        return true;
    }

    static std::string absoluteName(const fs::path& name) {
        std::error_code ec;
        const fs::path absolute = fs::absolute(name, ec);
        return (ec ? name : absolute).string();
    }

    static FileId idOf(const TempFile& temp) {
        struct stat st {};
        if (temp.fd() >= 0 ? ::fstat(temp.fd(), &st) != 0 : ::stat(temp.path().c_str(), &st) != 0)
            return {};
        return {st.st_dev, st.st_ino};
    }

    // What the burst is about to do, as its record names it. Every new file
    // takes a temporary name first, so that whoever finds the record can
    // finish the burst. Empty when the burst is one step (one file renamed
    // or linked, or one new folder), which needs no record.
    std::vector<RecordEntry> entriesOfBurst() {
        std::vector<RecordEntry> entries;
        std::vector<bool> folderNamed(folders.size(), false);
        std::size_t steps = 0;
        bool inPlace = false;
        for (const Staged& s : staged) {
            if (s.kind == Kind::Fresh) {
                if (folderNamed[s.fresh]) continue;
                folderNamed[s.fresh] = true;
            }
            ++steps;
            inPlace = inPlace || s.kind == Kind::InPlace;
        }
        if (steps < 2 && !inPlace) return entries;
        std::fill(folderNamed.begin(), folderNamed.end(), false);
        for (Staged& s : staged) {
            RecordEntry e;
            switch (s.kind) {
            case Kind::Fresh: {
                if (folderNamed[s.fresh]) continue;
                folderNamed[s.fresh] = true;
                const NewFolder& f = folders[s.fresh];
                struct stat st {};
                if (::stat(f.temp.c_str(), &st) != 0) fail(s, errno);
                e.kind = RecordEntry::Kind::Folder;
                e.target = absoluteName(f.dir);
                e.staged = absoluteName(f.temp);
                e.made = {st.st_dev, st.st_ino};
                break;
            }
            case Kind::New:
            case Kind::Beside:
                if (const int err = s.temp->linkTo({})) fail(s, err);
                e.kind = s.kind == Kind::New ? RecordEntry::Kind::New : RecordEntry::Kind::Beside;
                e.target = absoluteName(s.target);
                e.staged = absoluteName(s.temp->path());
                e.made = idOf(*s.temp);
                if (s.kind == Kind::Beside) {
                    s.aside = tempNameIn(s.folder);
                    e.aside = absoluteName(s.aside);
                    e.earlier = s.earlier;
                }
                break;
            case Kind::InPlace: {
                struct stat st {};
                if (::fstat(s.file->get(), &st) != 0) fail(s, errno);
                e.kind = RecordEntry::Kind::InPlace;
                e.target = absoluteName(s.target);
                e.staged = absoluteName(s.temp->path());
                e.aside = absoluteName(s.copy);
                e.made = {st.st_dev, st.st_ino};
                break;
            }
            }
            entries.push_back(std::move(e));
        }
        return entries;
    }

    // The folders the burst changes, each once.
    std::vector<std::string> burstFolders() const {
        std::vector<std::string> out;
        for (const Staged& s : staged)
            if (std::find(out.begin(), out.end(), s.folder) == out.end()) out.push_back(s.folder);
        return out;
    }

    // Nothing the record names is removed: not the new files, not the
    // earlier ones, not the copies, not the new folders.
    void abandon() {
        abandoned = true;
        for (Staged& s : staged) {
            if (s.temp) s.temp->kept();
            s.copy.clear();
        }
    }

    void commit() {
        if (done) throw std::logic_error("a commit is made once");
        // Asked to stop before the burst: nothing is replaced.
        throwIfStopRequested();
        done = true;
        Record record;
        if (const std::vector<RecordEntry> entries = entriesOfBurst(); !entries.empty())
            record.write(burstFolders(), entries);
        for (std::size_t i = 0; i < staged.size(); ++i) {
            Staged& s = staged[i];
            if (const int err = apply(s)) {
                bool restored = true;
                for (std::size_t j = i + 1; j-- > 0;)
                    restored = undo(staged[j]) && restored;
                if (restored)
                    record.remove();
                else
                    abandon();
                if (err == EEXIST && s.kind == Kind::New) failAppeared(s);
                // A new folder's failure is the folder's.
                Staged folder;
                folder.name = s.kind == Kind::Fresh ? folders[s.fresh].dir : fs::path();
                if (s.kind == Kind::Fresh && err == EEXIST)
                    throw FileError(folder.name.string(),
                                    "was not made: something of that name appeared "
                                    "meanwhile and is left as it is; nothing was written.");
                fail(s.kind == Kind::Fresh ? folder : s, err,
                     restored ? (i > 0 ? " The files replaced before it were put back." : "")
                              : " What was replaced before it could not all be put back.");
            }
        }
        // The new names last before the earlier files go.
        std::vector<std::string> flushed;
        const Staged* failedFlush = nullptr;
        int flushErr = 0;
        for (const Staged& s : staged) {
            if (!s.options.flush || s.kind == Kind::InPlace ||
                std::find(flushed.begin(), flushed.end(), s.folder) != flushed.end())
                continue;
            flushed.push_back(s.folder);
            bool failed = false;
            flushFolderOf(s.folder, failed, flushErr);
            if (failed && !failedFlush) failedFlush = &s;
        }
        for (Staged& s : staged) {
            if (!s.backup.empty()) ::unlink(s.backup.c_str());
            s.backup.clear();
            if (s.kind == Kind::InPlace) {
                if (s.file->release() != 0 && !failedFlush) {
                    failedFlush = &s;
                    flushErr = errno;
                }
            }
        }
        // The new bytes are flushed (or were not asked to be): the copies go,
        // then the new bytes they were rewritten from, then the record.
        for (Staged& s : staged) {
            if (!s.copy.empty()) ::unlink(s.copy.c_str());
            s.copy.clear();
            s.copyFile.reset();
        }
        for (Staged& s : staged)
            if (s.kind == Kind::InPlace) s.temp.reset();
        record.remove();
        if (failedFlush) fail(*failedFlush, flushErr);
    }

    ~Impl() {
        if (abandoned) return;
        // Uncommitted: the staged files go with their temporaries; a copy
        // goes only while its file is untouched.
        for (Staged& s : staged) {
            if (!s.copy.empty()) ::unlink(s.copy.c_str());
        }
        for (const NewFolder& f : folders) {
            std::error_code ec;
            if (!f.inPlace) fs::remove_all(f.temp, ec);
        }
    }
};

Commit::Commit(const std::vector<fs::path>& inputs, const std::vector<fs::path>& targets)
    : impl_(std::make_unique<Impl>()) {
    // What a commit cut short left is made whole before anything is
    // compared, read or written.
    for (const fs::path& in : inputs)
        if (!in.empty()) impl_->tidyOnce(realFolderOf(in));
    for (const fs::path& t : targets)
        if (!t.empty()) impl_->tidyOnce(folderOf(t));
    // Room for every target once: a run's files are staged without the
    // list being copied as it grows.
    impl_->known.reserve(inputs.size() + targets.size());
    impl_->staged.reserve(targets.size());
    // Held for this check alone: a folder made later is looked at anew.
    ResolvedFolders folders;
    for (const fs::path& in : inputs) {
        Identity id = identityOf(in, &folders);
        // A missing input is its loading's to report.
        if (id.exists) impl_->known.push_back({in, std::move(id), true});
    }
    for (const fs::path& t : targets)
        impl_->addTarget(t, &folders);
}

Commit::~Commit() = default;

void Commit::stage(const fs::path& target, std::string_view bytes, const SaveOptions& options) {
    if (impl_->done) throw std::logic_error("stage after commit");
    // Targets are mostly staged in the order declared: the one after the
    // last found is tried first.
    std::vector<Impl::Known>& known = impl_->known;
    std::size_t& next = impl_->nextDeclared;
    bool declared =
        next < known.size() && !known[next].input && known[next].name.native() == target.native();
    if (declared) {
        ++next;
    } else {
        const auto it = std::find_if(known.begin(), known.end(), [&](const Impl::Known& k) {
            return !k.input && k.name == target;
        });
        declared = it != known.end();
        if (declared) next = static_cast<std::size_t>(it - known.begin()) + 1;
    }
    if (!declared) impl_->addTarget(target);
    const FileSizeSignalHeld held;
    impl_->stage(target, bytes, options);
}

bool Commit::newFolder(const fs::path& dir) {
    if (impl_->done) throw std::logic_error("newFolder after commit");
    return impl_->newFolder(dir);
}

void Commit::commit() {
    const FileSizeSignalHeld held;
    impl_->commit();
}

} // namespace vellumo
