#include "outline/Journal.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "outline/Errors.h"
#include "outline/FileSystem.h"
#include "outline/Temporaries.h"

namespace vellumo {

namespace fs = std::filesystem;
using namespace files;

namespace {

constexpr std::string_view kRecordPrefix = ".vellumo-commit-";
constexpr std::string_view kRecordHead = "vellumo commit record 1\n";
// No record of a real commit comes near this.
constexpr std::size_t kMaxRecordBytes = 16 * 1024 * 1024;
// A file rewritten in place is compared whole; none is larger than what a
// rewrite holds in memory.
constexpr std::size_t kMaxCompared = 64 * 1024 * 1024;

// --- Notices ----------------------------------------------------------------

std::mutex sinkMutex;
CommitNoticeSink& sinkRef() {
    static CommitNoticeSink sink;
    return sink;
}

// Called outside every lock of this file: a sink that shows a box may come
// back here from the box's own event loop.
void tell(const std::string& line) {
    CommitNoticeSink sink;
    {
        std::lock_guard lock(sinkMutex);
        sink = sinkRef();
    }
    if (sink) sink(line);
}

std::string quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// --- The record's text --------------------------------------------------------
//
//   vellumo commit record 1
//   copy <n>:<name>                       each copy of the record
//   <kind> <n>:<target> <n>:<staged> <n>:<aside> <dev> <ino> <dev> <ino>
//   end
//
// Names are counted in bytes, so any byte may be in them.

constexpr const char* kKindWords[] = {"new", "beside", "in-place", "folder"};

void putName(std::string& out, const std::string& name) {
    out += ' ';
    out += std::to_string(name.size());
    out += ':';
    out += name;
}

void putId(std::string& out, FileId id) {
    out += ' ' + std::to_string(id.dev) + ' ' + std::to_string(id.ino);
}

std::string recordText(const std::vector<std::string>& copies,
                       const std::vector<RecordEntry>& entries) {
    std::string text(kRecordHead);
    for (const std::string& c : copies) {
        text += "copy";
        putName(text, c);
        text += '\n';
    }
    for (const RecordEntry& e : entries) {
        text += kKindWords[static_cast<int>(e.kind)];
        putName(text, e.target);
        putName(text, e.staged);
        putName(text, e.aside);
        putId(text, e.made);
        putId(text, e.earlier);
        text += '\n';
    }
    text += "end\n";
    return text;
}

struct ParsedRecord {
    std::vector<std::string> copies;
    std::vector<RecordEntry> entries;
};

class RecordReader {
public:
    explicit RecordReader(std::string_view text) : rest_(text) {}

    bool read(ParsedRecord& record) {
        if (!take(kRecordHead)) return false;
        for (;;) {
            const std::string_view word = this->word();
            if (word == "end") return take("\n") && rest_.empty();
            if (word == "copy") {
                std::string name;
                if (!this->name(name) || !take("\n")) return false;
                record.copies.push_back(std::move(name));
                continue;
            }
            const auto kind = std::find(std::begin(kKindWords), std::end(kKindWords), word);
            if (kind == std::end(kKindWords)) return false;
            RecordEntry e;
            e.kind = static_cast<RecordEntry::Kind>(kind - std::begin(kKindWords));
            if (!name(e.target) || !name(e.staged) || !name(e.aside) || !id(e.made) ||
                !id(e.earlier) || !take("\n"))
                return false;
            record.entries.push_back(std::move(e));
        }
    }

private:
    std::string_view rest_;

    bool take(std::string_view s) {
        if (!rest_.starts_with(s)) return false;
        rest_.remove_prefix(s.size());
        return true;
    }
    std::string_view word() {
        const std::size_t end = std::min(rest_.find(' '), rest_.find('\n'));
        const std::string_view w = rest_.substr(0, end);
        rest_.remove_prefix(w.size());
        return w;
    }
    bool number(std::uint64_t& n) {
        if (!take(" ")) return false;
        n = 0;
        std::size_t digits = 0;
        while (digits < rest_.size() && rest_[digits] >= '0' && rest_[digits] <= '9' && digits < 20)
            n = n * 10 + static_cast<std::uint64_t>(rest_[digits++] - '0');
        rest_.remove_prefix(digits);
        return digits > 0;
    }
    bool name(std::string& out) {
        std::uint64_t size = 0;
        if (!number(size) || !take(":") || size > rest_.size()) return false;
        out.assign(rest_.substr(0, size));
        rest_.remove_prefix(size);
        return true;
    }
    bool id(FileId& out) {
        std::uint64_t dev = 0, ino = 0;
        if (!number(dev) || !number(ino)) return false;
        out = {static_cast<dev_t>(dev), static_cast<ino_t>(ino)};
        return true;
    }
};

// --- Looking at files ---------------------------------------------------------

struct Look {
    bool there = false;
    FileId id;
};

Look lookAt(const std::string& name) {
    struct stat st {};
    if (name.empty() || ::lstat(name.c_str(), &st) != 0) return {};
    return {true, {st.st_dev, st.st_ino}};
}

bool holds(const std::string& name, FileId id) {
    const Look l = lookAt(name);
    return l.there && l.id == id;
}

// The whole of a regular file, up to `cap` bytes; false when it is not there
// or cannot be read whole.
bool readWhole(const std::string& name, std::string& out, std::size_t cap) {
    Fd fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uintmax_t>(st.st_size) > cap)
        return false;
    out.clear();
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (out.size() + static_cast<std::size_t>(n) > cap) return false;
        out.append(buf, static_cast<std::size_t>(n));
    }
}

// The file's bytes replaced by `bytes`, in place (its inode, links and owner
// kept) and flushed.
bool rewrite(const std::string& name, const std::string& bytes) {
    Fd fd(::open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
    std::size_t done = 0;
    return fd.get() >= 0 && writeAll(fd.get(), bytes, 0, done) == 0 &&
           ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd.get()) == 0 &&
           fd.release() == 0;
}

bool removeName(const std::string& name) {
    return name.empty() || ::unlink(name.c_str()) == 0 || errno == ENOENT;
}

bool removeTree(const std::string& name) {
    std::error_code ec;
    fs::remove_all(name, ec);
    return !ec;
}

// `from` takes the name `to`, which must be free.
bool renameToFree(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    return !lookAt(to).there && ::rename(from.c_str(), to.c_str()) == 0;
}

// --- Finishing or undoing a record ------------------------------------------------

enum class Outcome { Nothing, Finished, Undone, Stuck };

// Where one change of the record stands. A target that holds neither its
// earlier file nor the new one was written by someone else since: it stays.
struct Standing {
    bool applied = false; // the target holds the new bytes, or is someone else's
    bool changed = false; // the target no longer holds its earlier bytes
    bool hasNew = false;  // the new bytes are somewhere
    bool hasOld = false;  // the earlier bytes are somewhere (or there were none)
    std::string newBytes; // InPlace
    std::string oldBytes;
};

Standing standingOf(const RecordEntry& e) {
    Standing s;
    switch (e.kind) {
    case RecordEntry::Kind::New:
    case RecordEntry::Kind::Folder: {
        const Look target = lookAt(e.target);
        s.changed = target.there && target.id == e.made;
        s.applied = target.there;
        s.hasNew = s.applied || holds(e.staged, e.made);
        s.hasOld = true;
        break;
    }
    case RecordEntry::Kind::Beside: {
        const Look target = lookAt(e.target);
        const bool foreign = target.there && target.id != e.made && target.id != e.earlier;
        s.applied = foreign || (target.there && target.id == e.made);
        s.changed = !foreign && !(target.there && target.id == e.earlier);
        s.hasNew = s.applied || holds(e.staged, e.made) || holds(e.aside, e.made);
        s.hasOld = !s.changed || holds(e.staged, e.earlier) || holds(e.aside, e.earlier);
        break;
    }
    case RecordEntry::Kind::InPlace: {
        const bool newThere = readWhole(e.staged, s.newBytes, kMaxCompared);
        const bool oldThere = readWhole(e.aside, s.oldBytes, kMaxCompared);
        std::string now;
        const bool nowThere = readWhole(e.target, now, kMaxCompared);
        // Both gone: the rewrite was whole and its files removed.
        s.applied = !newThere && !oldThere ? true : newThere && nowThere && now == s.newBytes;
        s.changed = !oldThere || !nowThere || now != s.oldBytes;
        s.hasNew = newThere || !oldThere;
        s.hasOld = oldThere;
        break;
    }
    }
    return s;
}

class Resolution {
public:
    explicit Resolution(const std::vector<RecordEntry>& entries) : entries_(entries) {}

    Outcome run() {
        std::vector<Standing> standings;
        bool forward = true;
        bool back = true;
        for (const RecordEntry& e : entries_) {
            standings.push_back(standingOf(e));
            const Standing& s = standings.back();
            forward = forward && s.hasNew;
            back = back && (!s.changed || s.hasOld);
        }
        if (forward) return finish(standings) ? outcome(Outcome::Finished) : Outcome::Stuck;
        if (back) return undo(standings) ? outcome(Outcome::Undone) : Outcome::Stuck;
        return Outcome::Stuck;
    }

private:
    const std::vector<RecordEntry>& entries_;
    bool acted_ = false;

    Outcome outcome(Outcome done) const { return acted_ ? done : Outcome::Nothing; }

    bool act(bool ok) {
        acted_ = true;
        return ok;
    }
    // Removes a name left over, telling whether there was one.
    bool drop(const std::string& name) {
        if (!lookAt(name).there) return true;
        return act(removeName(name));
    }

    void flushFolders() {
        std::vector<std::string> flushed;
        for (const RecordEntry& e : entries_) {
            const std::string folder = folderOf(e.target);
            if (std::find(flushed.begin(), flushed.end(), folder) != flushed.end()) continue;
            flushed.push_back(folder);
            bool failed = false;
            int err = 0;
            flushFolderOf(folder, failed, err);
        }
    }

    // Every target takes its new bytes, then the earlier ones go.
    bool finish(const std::vector<Standing>& standings) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (standings[i].applied) continue;
            if (!forward(entries_[i], standings[i])) return false;
        }
        flushFolders();
        return clearAway(true);
    }

    // What the record kept aside goes once every target is settled. Of a
    // file rewritten in place, the bytes it no longer holds go first and
    // the ones it holds last, so that a clean-up cut short still tells
    // which way the burst went.
    bool clearAway(bool finished) {
        for (const RecordEntry& e : entries_) {
            switch (e.kind) {
            case RecordEntry::Kind::New:
            case RecordEntry::Kind::Beside:
                if (!drop(e.staged) || !drop(e.aside)) return false;
                break;
            case RecordEntry::Kind::InPlace:
                if (!drop(finished ? e.aside : e.staged)) return false;
                break;
            case RecordEntry::Kind::Folder:
                if (lookAt(e.staged).there && !act(removeTree(e.staged))) return false;
                break;
            }
        }
        for (const RecordEntry& e : entries_)
            if (e.kind == RecordEntry::Kind::InPlace && !drop(finished ? e.staged : e.aside))
                return false;
        return true;
    }

    bool forward(const RecordEntry& e, const Standing& s) {
        switch (e.kind) {
        case RecordEntry::Kind::New:
            return act(::rename(e.staged.c_str(), e.target.c_str()) == 0);
        case RecordEntry::Kind::Folder:
            return act(renameToFree(e.staged, e.target));
        case RecordEntry::Kind::InPlace:
            return act(rewrite(e.target, s.newBytes));
        case RecordEntry::Kind::Beside: {
            // The new file is still under its temporary name; the earlier
            // one keeps a name until the whole set is new.
            if (holds(e.aside, e.earlier) || !lookAt(e.target).there)
                return act(::rename(e.staged.c_str(), e.target.c_str()) == 0);
            if (::renameat2(AT_FDCWD, e.staged.c_str(), AT_FDCWD, e.target.c_str(),
                            RENAME_EXCHANGE) == 0)
                return act(true);
            if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return act(false);
            return act(::link(e.target.c_str(), e.aside.c_str()) == 0 &&
                       ::rename(e.staged.c_str(), e.target.c_str()) == 0);
        }
        }
        return false;
    }

    // Every target changed takes its earlier bytes back, then the new ones go.
    bool undo(const std::vector<Standing>& standings) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (!standings[i].changed) continue;
            if (!backward(entries_[i], standings[i])) return false;
        }
        flushFolders();
        return clearAway(false);
    }

    bool backward(const RecordEntry& e, const Standing& s) {
        switch (e.kind) {
        case RecordEntry::Kind::New:
            return act(removeName(e.target));
        case RecordEntry::Kind::Folder:
            // Gone at once, then emptied under its temporary name.
            return act(renameToFree(e.target, e.staged));
        case RecordEntry::Kind::InPlace:
            return act(rewrite(e.target, s.oldBytes));
        case RecordEntry::Kind::Beside: {
            const std::string& from = holds(e.staged, e.earlier) ? e.staged : e.aside;
            return act(::rename(from.c_str(), e.target.c_str()) == 0);
        }
        }
        return false;
    }
};

// --- The writer's record --------------------------------------------------------

// ".vellumo-commit-<pid>-<six letters>": not a temporary, so no cleanup
// takes it for one.
std::string recordName() {
    const std::string temp = fs::path(tempNameIn(".")).filename().string();
    return std::string(kRecordPrefix) + temp.substr(kTempPrefix.size());
}

} // namespace

namespace files {

struct Record::Impl {
    struct Copy {
        std::unique_ptr<TempFile> file; // open, and so locked
        std::string name;
    };
    std::vector<Copy> copies;
};

Record::Record() : impl_(std::make_unique<Impl>()) {}

Record::~Record() {
    leave();
}

void Record::write(const std::vector<std::string>& folders,
                   const std::vector<RecordEntry>& entries) {
    const std::string base = recordName();
    std::vector<std::string> names;
    for (const std::string& folder : folders) {
        std::error_code ec;
        const fs::path absolute = fs::absolute(folder, ec);
        names.push_back(((ec ? fs::path(folder) : absolute) / base).string());
    }
    const std::string text = recordText(names, entries);
    const auto failIn = [&](const std::string& folder, int err) {
        remove();
        fail(folder, "cannot hold the record of the files about to be replaced", err);
    };
    for (std::size_t i = 0; i < folders.size(); ++i) {
        auto file = std::make_unique<TempFile>(folders[i], 0644);
        if (file->fd() < 0) failIn(folders[i], file->err());
        std::size_t done = 0;
        if (const int err = writeAll(file->fd(), text, 0, done)) failIn(folders[i], err);
        if (::fsync(file->fd()) != 0) failIn(folders[i], errno);
        // Locked before it has its name: a record found unlocked is one
        // whose writer is gone.
        if (::flock(file->fd(), LOCK_EX | LOCK_NB) != 0) failIn(folders[i], errno);
        const std::string local = (fs::path(folders[i]) / base).string();
        if (const int err = file->linkTo(local)) failIn(folders[i], err);
        impl_->copies.push_back({std::move(file), local});
    }
    for (const std::string& folder : folders) {
        bool failed = false;
        int err = 0;
        flushFolderOf(folder, failed, err);
        if (failed) failIn(folder, err);
    }
}

void Record::remove() {
    for (Impl::Copy& c : impl_->copies)
        ::unlink(c.name.c_str());
    impl_->copies.clear();
}

void Record::leave() {
    impl_->copies.clear();
}

bool lockCopy(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

} // namespace files

namespace {

// --- Tidying a folder -----------------------------------------------------------

// Serialises tidying within the process; the lines are told after it.
std::mutex tidyMutex;

// A folder found with nothing of this program's in it, and when: it need not
// be listed again while its modification time stays. A time less than a
// moment before the listing is not trusted, as a change within the same
// tick of the file system's clock would not show.
struct TidyFolder {
    dev_t dev = 0;
    ino_t ino = 0;
    timespec modified{};
};
std::vector<TidyFolder> tidyFolders;
constexpr long kTrustedAfterNs = 100'000'000;

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool knownTidy(const struct stat& st) {
    return std::any_of(tidyFolders.begin(), tidyFolders.end(), [&](const TidyFolder& f) {
        return f.dev == st.st_dev && f.ino == st.st_ino && sameTime(f.modified, st.st_mtim);
    });
}

void rememberTidy(const struct stat& st, const timespec& listed) {
    const long long age =
        (static_cast<long long>(listed.tv_sec) - st.st_mtim.tv_sec) * 1'000'000'000LL +
        (listed.tv_nsec - st.st_mtim.tv_nsec);
    if (age < kTrustedAfterNs) return;
    std::erase_if(tidyFolders,
                  [&](const TidyFolder& f) { return f.dev == st.st_dev && f.ino == st.st_ino; });
    if (tidyFolders.size() >= 64) tidyFolders.erase(tidyFolders.begin());
    tidyFolders.push_back({st.st_dev, st.st_ino, st.st_mtim});
}

std::string baseName(const std::string& name) {
    return fs::path(name).filename().string();
}

// The names a record that stays must keep, by their last part.
void keepNamed(const ParsedRecord& record, std::vector<std::string>& kept) {
    for (const RecordEntry& e : record.entries) {
        kept.push_back(baseName(e.staged));
        kept.push_back(baseName(e.aside));
    }
}

// Every copy of the record locked, or nothing: false when its writer still
// runs (or another process is finishing it), or it is gone.
bool lockRecord(const std::string& found, const ParsedRecord& record, std::vector<Fd>& locks,
                bool& busy) {
    busy = false;
    std::vector<FileId> seen;
    std::vector<std::string> names = record.copies;
    names.insert(names.begin(), found);
    for (const std::string& name : names) {
        Fd fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (fd.get() < 0) {
            if (errno == ENOENT || errno == ENOTDIR) continue;
            busy = true;
            return false;
        }
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0) {
            busy = true;
            return false;
        }
        const FileId id{st.st_dev, st.st_ino};
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        seen.push_back(id);
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            busy = true;
            return false;
        }
        // Removed between the look and the lock: finished by another.
        if (::fstat(fd.get(), &st) != 0 || st.st_nlink == 0) return false;
        locks.push_back(std::move(fd));
    }
    return !locks.empty();
}

void recoverRecord(const std::string& folder, const std::string& name,
                   std::vector<std::string>& kept, std::vector<std::string>& lines) {
    const std::string path = (fs::path(folder) / name).string();
    std::string text;
    ParsedRecord record;
    // Not a record this program can read: left alone.
    if (!readWhole(path, text, kMaxRecordBytes) || !RecordReader(text).read(record)) return;
    std::vector<Fd> locks;
    bool busy = false;
    if (!lockRecord(path, record, locks, busy)) {
        if (busy) keepNamed(record, kept);
        return;
    }
    const std::string where = quoted(folder);
    switch (Resolution(record.entries).run()) {
    case Outcome::Stuck:
        keepNamed(record, kept);
        lines.push_back("The files a command was writing in " + where +
                        " when it was cut short could be neither put in place nor put back; " +
                        quoted(path) + " names them, and they are left as they are.");
        return;
    case Outcome::Finished:
        lines.push_back("The files a command was writing in " + where +
                        " when it was cut short were all put in place.");
        break;
    case Outcome::Undone:
        lines.push_back("The files a command was writing in " + where +
                        " when it was cut short were all put back as they were: some of its "
                        "new files were gone.");
        break;
    case Outcome::Nothing:
        break;
    }
    for (const std::string& copy : record.copies)
        ::unlink(copy.c_str());
    ::unlink(path.c_str());
}

// A copy beside a file rewritten in place that holds the file's own bytes:
// the rewrite was cut short before it began, and the copy is not needed.
void removeSameCopy(const std::string& folder, const std::string& name,
                    const std::vector<std::string>& kept, std::vector<std::string>& lines) {
    if (std::find(kept.begin(), kept.end(), name) != kept.end()) return;
    const std::string copy = (fs::path(folder) / name).string();
    const std::string file = copy.substr(0, copy.size() - kOldCopySuffix.size());
    // A rewrite that runs holds its copy locked.
    Fd lock(::open(copy.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (lock.get() < 0 || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) return;
    std::string copyBytes, fileBytes;
    if (!readWhole(copy, copyBytes, kMaxCompared) || !readWhole(file, fileBytes, kMaxCompared) ||
        copyBytes != fileBytes || ::unlink(copy.c_str()) != 0)
        return;
    lines.push_back(quoted(copy) + " was removed: " + quoted(file) +
                    " holds the same bytes, so the rewrite that was cut short had not begun.");
}

void tidyLocked(const std::string& folder, std::vector<std::string>& lines) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || knownTidy(st)) return;
    timespec listed{};
    ::clock_gettime(CLOCK_REALTIME, &listed);
    std::vector<std::string> records, copies;
    bool temporaries = false;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name.starts_with(kRecordPrefix))
            records.emplace_back(name);
        else if (name.starts_with(kTempPrefix))
            temporaries = true;
        else if (name.ends_with(kOldCopySuffix) && name.size() > kOldCopySuffix.size())
            copies.emplace_back(name);
    }
    ::closedir(dir);
    if (records.empty() && copies.empty() && !temporaries) {
        rememberTidy(st, listed);
        return;
    }
    std::vector<std::string> kept;
    for (const std::string& r : records)
        recoverRecord(folder, r, kept, lines);
    if (temporaries || !records.empty()) removeDeadTemporaries(folder, kept);
    for (const std::string& c : copies)
        removeSameCopy(folder, c, kept, lines);
}

} // namespace

CommitNoticeSink setCommitNoticeSink(CommitNoticeSink sink) {
    std::lock_guard lock(sinkMutex);
    return std::exchange(sinkRef(), std::move(sink));
}

void tidyFolder(const std::string& folder) {
    std::vector<std::string> lines;
    {
        std::lock_guard lock(tidyMutex);
        tidyLocked(folder.empty() ? std::string(".") : folder, lines);
    }
    for (const std::string& line : lines)
        tell(line);
}

void tidyFolderOf(const fs::path& file) {
    if (!file.empty()) tidyFolder(realFolderOf(file));
}

} // namespace vellumo
