#pragma once
// The record a commit writes before its first swap, and what any later
// commit or read in one of its folders does with a record whose commit was
// cut short (by a kill, a crash, a power cut): the write-ahead pattern of
// storage engines, kept small.
//
// Before the burst, a commit of more than one change (or of a file
// rewritten in place) writes the same record into every folder it changes,
// ".vellumo-commit-<pid>-<six letters>": each target, the temporary holding
// its new bytes, where its earlier bytes are kept meanwhile, and the inodes
// that tell which is which. Each copy is complete before it has a name,
// flushed, and locked (flock) by its writer while it lives. After the last
// swap and the removal of the earlier bytes, the copies go.
//
// A record found unlocked belongs to a commit that was cut short. Whoever
// finds it (tidyFolder) finishes it when every new file is still there
// (roll forward), else puts the earlier files back (roll back), removes
// what the record named and then the record, and tells it in one line.
// Old copies and temporaries that a record names are never removed while
// it is there.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vellumo {

// Where the lines go that tell of a commit cut short and finished, undone,
// or left as it was, and of an old copy found to hold its file's own bytes
// and removed. vellumo-cli prints them, the window shows them as it shows
// every notice. Called from the thread that found the record; the sink is
// called under a lock, one line at a time. Empty: the lines are dropped.
using CommitNoticeSink = std::function<void(const std::string& line)>;
// Sets the sink; returns the one it replaces.
CommitNoticeSink setCommitNoticeSink(CommitNoticeSink sink);

// The folder made whole again: records left by commits cut short finished
// or undone, then the temporaries of processes that no longer run removed
// (none that a remaining record names), and each old copy beside a file
// that holds the same bytes removed (the rewrite was cut short before it
// began). Best effort: what cannot be done is left as it is. A folder that
// nothing changed since it was last found tidy is not listed again.
void tidyFolder(const std::string& folder);
// The folder of the file, after links.
void tidyFolderOf(const std::filesystem::path& file);

namespace files {

// A file by what it is, not by its name.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId&) const = default;
};

// One change of a commit, as its record names it. Names are absolute.
struct RecordEntry {
    enum class Kind {
        New,     // `staged` takes the free name `target`
        Beside,  // `staged` is exchanged with `target`, or the earlier file
                 // linked as `aside` and `staged` renamed over it
        InPlace, // `target` rewritten with the bytes of `staged`; `aside`
                 // holds its earlier bytes
        Folder,  // the new folder `staged` renamed to `target`
    };
    Kind kind = Kind::New;
    std::string target;
    std::string staged;
    std::string aside;
    FileId made;    // the new file or folder; InPlace: the target itself
    FileId earlier; // Beside: the earlier file
};

// The writer's side: the record's copies, each locked while this lives.
class Record {
public:
    Record();
    ~Record(); // leaves whatever was written, as leave()
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    // Writes, flushes and names the record in each folder. A FileError
    // naming the folder when that fails, with no copy left named.
    void write(const std::vector<std::string>& folders, const std::vector<RecordEntry>& entries);
    // The commit is whole: the copies go.
    void remove();
    // The commit could not be made whole nor undone: the copies stay, for
    // whoever comes next once this process lets go of them.
    void leave();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Locks a copy of a file rewritten in place while its rewrite lives, so that
// a tidy elsewhere does not take it for one a cut-short rewrite left. `fd`
// is the copy's, kept open by the caller.
bool lockCopy(int fd);

} // namespace files

} // namespace vellumo
