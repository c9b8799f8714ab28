#pragma once
// The commit: the files one command writes, replaced together, so that a
// failure or a kill leaves all of them old or all of them new.
//
// Why this is written here: the standard library's filesystem renames and
// copies one name at a time and never waits for the disk. Qt's QSaveFile
// writes one file beside its target and renames it over: the file gets a
// new inode, so a second name (a hard link) keeps the old bytes, and the
// owner and extended attributes (access lists) are not carried over; where
// the folder takes no new file it can only write the file directly, with
// nothing kept should that be cut short. Neither replaces several files as
// one, builds a folder that appears only whole, rewrites a hard-linked or
// foreign-owned file in place with its old bytes kept until the new ones
// are on the disk, nor puts back what was replaced when a later file fails.
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vellumo {

// How a save treats the name it is given.
enum class SaveMode {
    // Replaces the file of that name, or creates it.
    Replace,
    // The caller found the name free: the file is created, and a file that
    // appears under the name meanwhile is reported and left as it is.
    CreateNew,
};

struct SaveOptions {
    SaveMode mode = SaveMode::Replace;
    // Waits until the bytes are on the disk: the file's before it takes the
    // name, the folder's after. Output that is made again byte for byte from
    // its inputs may skip the wait; it is still replaced whole.
    bool flush = true;
};

// True when two folder names, existing or not, stand for the same folder
// (links in the part that exists followed, "." and ".." taken away).
bool sameFolder(const std::filesystem::path& a, const std::filesystem::path& b);

// The folder and every folder missing above it, made when missing (nothing
// for an empty name); FileError naming it when that cannot be done.
void makeFolder(const std::filesystem::path& dir);

// Where a rewrite in place keeps the earlier bytes of a file until the new
// ones are on the disk: "<file>.vellumo-old" beside the file (after links).
// It outlives the rewrite only when the process is killed meanwhile.
std::filesystem::path oldCopyName(const std::filesystem::path& file);
// Empty, or one sentence naming the copy of the file's earlier bytes that
// a cut-short rewrite left beside it, which no record finished and which
// differs from the file. Said whenever such a file is loaded or saved, so
// the user learns where the old bytes are.
std::string oldCopyNotice(const std::filesystem::path& file);
// The notices of several files, each copy named once.
std::vector<std::string> oldCopyNotices(const std::vector<std::filesystem::path>& files);

// While it lives, a write past the process's file-size limit in this thread
// fails with "File too large" instead of ending the process. Every save
// holds it; a run that writes many files holds it once around them all, and
// the holds inside cost nothing.
class FileSizeSignalHeld {
public:
    FileSizeSignalHeld();
    ~FileSizeSignalHeld();
    FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
    FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;

private:
    bool outer_ = false;
    sigset_t xfsz_{};
    sigset_t saved_{};
    bool wasPending_ = false;
};

// The files one command writes, replaced together:
//   Commit commit({"begin.dat", "end.dat"}, {"a.dat", "b.dat"}); // clashes throw
//   commit.stage("a.dat", bytesA);  // written beside "a.dat", nothing replaced
//   commit.stage("b.dat", bytesB);
//   commit.commit();                // both replaced in one burst, in this order
// A failure before commit() replaces nothing and leaves no temporary (the
// destructor removes what was staged). One during the burst puts back what
// was already replaced, so the files are all old or all new. Every failure
// is a FileError naming the file.
// A kill cannot leave the set mixed either: before a burst of more than one
// step, the commit writes a record of it beside the targets (Journal.h),
// and whoever next commits or reads in one of those folders finishes the
// burst, or undoes it where the new bytes are gone. The constructor and
// every folder staged into do that first.
class Commit {
public:
    // Compares every target with every input and every other target by what
    // it is: the same device and inode after following links, or the same
    // resolved name when it does not exist yet. A clash throws a FileError
    // naming both. An input that does not exist is left to its loading.
    Commit(const std::vector<std::filesystem::path>& inputs,
           const std::vector<std::filesystem::path>& targets);
    ~Commit();
    Commit(const Commit&) = delete;
    Commit& operator=(const Commit&) = delete;

    // Writes the target's new bytes beside it (refusing a file that may not
    // be written); a target not given to the constructor is checked for
    // clashes first. A rewrite in place takes its copy of the earlier bytes
    // now, and writes the new ones in the burst.
    void stage(const std::filesystem::path& target, std::string_view bytes,
               const SaveOptions& options = {});
    // Declares a folder that does not exist yet, before anything is staged
    // in it; its missing parents are made now. It is built whole under a
    // temporary name beside it (".vellumo-<pid>-..."), each target staged
    // straight into it, and renamed into place in the burst, where the
    // first target staged in it stands. A name that appears there meanwhile
    // fails the commit and is left as it is. False, with nothing done, when
    // something has the name already: the targets there are replaced one by
    // one. A FileError names the folder when it cannot be made.
    bool newFolder(const std::filesystem::path& dir);
    // Replaces every staged target, in the order staged. Called once.
    // A stop asked for before the burst (Stop.h) throws Stopped with nothing
    // replaced; once the burst has begun it is finished.
    void commit();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace vellumo
