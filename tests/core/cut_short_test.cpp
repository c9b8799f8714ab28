// A commit cut short by a kill, as the next process finds it: the record it
// wrote before its burst tells what was under way, and the next tidy of one
// of its folders (a commit, a look at a file, a read) finishes the burst
// where every new file is still there, or puts every earlier file back where
// one is gone, removes what the record named, and says so in one line. And a
// run asked to stop stops at its next step with nothing replaced.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "frames/FrameRun.h"
#include "outline/Errors.h"
#include "outline/FileIo.h"
#include "outline/Journal.h"
#include "outline/LineList.h"
#include "outline/Stop.h"
#include "raster/RasterCanvas.h"

namespace vellumo {
namespace {

namespace fs = std::filesystem;
using files::FileId;
using files::Record;
using files::RecordEntry;
using test::readFile;
using test::writeFile;

FileId idOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return {st.st_dev, st.st_ino};
}

// The id of a process that has ended: its temporaries are anyone's to
// remove, unless a record names them.
pid_t deadProcess() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// Every name under the folder that this program's commits make on the way.
std::vector<std::string> leftOver(const fs::path& folder) {
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with(".vellumo-") || name.ends_with(".vellumo-old")) left.push_back(name);
    }
    std::sort(left.begin(), left.end());
    return left;
}

class CutShort : public test::TempDirTest {
protected:
    std::vector<std::string> told;
    CommitNoticeSink previous;
    void SetUp() override {
        previous = setCommitNoticeSink([this](const std::string& line) { told.push_back(line); });
    }
    void TearDown() override {
        setCommitNoticeSink(std::move(previous));
        clearStopRequest();
    }
};

// One change of a commit built by hand as a commit stages it, then made as
// its burst makes it, with the earlier and new bytes to tell them apart.
struct Change {
    RecordEntry::Kind kind;
    std::string name; // the target, in the folder
    std::string earlier;
    std::string made;
};

const std::vector<Change> kChanges = {
    {RecordEntry::Kind::Beside, "a.dat", "earlier a", "new a"},
    {RecordEntry::Kind::New, "b b\n.dat", "", "new b"},
    {RecordEntry::Kind::InPlace, "c.dat", "earlier c, a longer text", "new c"},
    {RecordEntry::Kind::Folder, "d", "", "new d"},
    {RecordEntry::Kind::Beside, "e.dat", "earlier e", "new e"},
};

// A burst of kChanges cut short after `applied` changes, by a process that
// has ended, its record left in the folder.
class Burst {
public:
    Burst(const fs::path& dir, std::size_t applied) : dir_(dir) {
        const std::string prefix = ".vellumo-" + std::to_string(deadProcess()) + "-";
        int n = 0;
        for (const Change& c : kChanges) {
            RecordEntry e;
            e.kind = c.kind;
            e.target = (dir / c.name).string();
            e.staged = (dir / (prefix + "stage" + std::to_string(n))).string();
            e.aside = (dir / (prefix + "aside" + std::to_string(n++))).string();
            switch (c.kind) {
            case RecordEntry::Kind::Beside:
                writeFile(e.target, c.earlier);
                writeFile(e.staged, c.made);
                e.earlier = idOf(e.target);
                e.made = idOf(e.staged);
                break;
            case RecordEntry::Kind::New:
                writeFile(e.staged, c.made);
                e.made = idOf(e.staged);
                break;
            case RecordEntry::Kind::InPlace:
                // A second name keeps it from being replaced whole.
                writeFile(e.target, c.earlier);
                fs::create_hard_link(e.target, dir / "second name");
                writeFile(e.staged, c.made);
                e.aside = e.target + ".vellumo-old";
                writeFile(e.aside, c.earlier);
                e.made = idOf(e.target);
                break;
            case RecordEntry::Kind::Folder:
                fs::create_directory(e.staged);
                writeFile(fs::path(e.staged) / "000.bmp", c.made);
                e.made = idOf(e.staged);
                break;
            }
            entries_.push_back(e);
        }
        record_.write({dir.string()}, entries_);
        for (std::size_t i = 0; i < applied; ++i)
            apply(entries_[i], kChanges[i]);
    }
    // The writer's end: its record is no longer locked.
    void end() { record_.leave(); }
    const RecordEntry& entry(std::size_t i) const { return entries_[i]; }

    // What the target holds: "(none)" for nothing.
    std::string now(std::size_t i) const {
        fs::path p = entries_[i].target;
        if (kChanges[i].kind == RecordEntry::Kind::Folder) p /= "000.bmp";
        return fs::exists(p) ? readFile(p) : std::string("(none)");
    }
    std::string earlier(std::size_t i) const {
        return kChanges[i].earlier.empty() ? std::string("(none)") : kChanges[i].earlier;
    }
    // Every target new, or every target earlier; the second name of the
    // file rewritten in place with it.
    bool allNew() const {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (now(i) != kChanges[i].made) return false;
        return readFile(dir_ / "second name") == "new c";
    }
    bool allEarlier() const {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (now(i) != earlier(i)) return false;
        return readFile(dir_ / "second name") == "earlier c, a longer text";
    }

private:
    fs::path dir_;
    std::vector<RecordEntry> entries_;
    Record record_;

    static void apply(const RecordEntry& e, const Change& c) {
        switch (e.kind) {
        case RecordEntry::Kind::Beside:
            ASSERT_EQ(::renameat2(AT_FDCWD, e.staged.c_str(), AT_FDCWD, e.target.c_str(),
                                  RENAME_EXCHANGE),
                      0);
            break;
        case RecordEntry::Kind::New:
        case RecordEntry::Kind::Folder:
            ASSERT_EQ(::rename(e.staged.c_str(), e.target.c_str()), 0);
            break;
        case RecordEntry::Kind::InPlace: {
            // Cut short half-way through the new bytes: a mixed file.
            const int fd = ::open(e.target.c_str(), O_WRONLY);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::pwrite(fd, c.made.data(), 3, 0), 3);
            ::close(fd);
            break;
        }
        }
    }
};

TEST_F(CutShort, EveryStepOfABurstIsFinishedWhenTheNewFilesAreThere) {
    for (std::size_t applied = 0; applied <= kChanges.size(); ++applied) {
        SCOPED_TRACE("changes applied: " + std::to_string(applied));
        const fs::path d = dir / std::to_string(applied);
        fs::create_directory(d);
        Burst burst(d, applied);
        burst.end();
        told.clear();
        tidyFolder(d.string());
        EXPECT_TRUE(burst.allNew());
        EXPECT_EQ(leftOver(d), std::vector<std::string>{});
        EXPECT_EQ(told,
                  std::vector<std::string>{"The files a command was writing in \"" + d.string() +
                                           "\" when it was cut short were all put in "
                                           "place."});
    }
}

// One new file gone (removed by hand, or by an older program's cleanup):
// the burst cannot be finished, and every file replaced goes back.
TEST_F(CutShort, ABurstWhoseNewFileIsGoneIsUndone) {
    for (std::size_t applied = 0; applied < kChanges.size(); ++applied) {
        SCOPED_TRACE("changes applied: " + std::to_string(applied));
        const fs::path d = dir / std::to_string(applied);
        fs::create_directory(d);
        Burst burst(d, applied);
        burst.end();
        fs::remove_all(burst.entry(kChanges.size() - 1).staged);
        told.clear();
        tidyFolder(d.string());
        EXPECT_TRUE(burst.allEarlier());
        EXPECT_EQ(leftOver(d), std::vector<std::string>{});
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find("were all put back as they were"), std::string::npos) << told[0];
    }
}

// Neither way is open: what is left stays as it is, the record with it, and
// no cleanup removes what the record names.
TEST_F(CutShort, ABurstThatCanBeNeitherFinishedNorUndoneIsLeftWithItsRecord) {
    Burst burst(dir.path(), 1);
    burst.end();
    // The first file's earlier bytes and the last file's new ones are gone.
    fs::remove(burst.entry(0).staged);
    fs::remove(burst.entry(kChanges.size() - 1).staged);
    const std::string stray = ".vellumo-" + std::to_string(deadProcess()) + "-stray0";
    writeFile(dir / stray, "left by another kill");
    const auto before = leftOver(dir.path());
    tidyFolder(dir.path().string());
    const auto after = leftOver(dir.path());
    EXPECT_EQ(std::count(before.begin(), before.end(), stray), 1);
    EXPECT_EQ(std::count(after.begin(), after.end(), stray), 0);
    EXPECT_EQ(after.size() + 1, before.size());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("could be neither put in place nor put back"), std::string::npos)
        << told[0];
    EXPECT_EQ(readFile(dir / "a.dat"), "new a");
}

// A record whose writer still runs is its writer's: nothing is touched.
TEST_F(CutShort, ACommitStillRunningIsLeftAlone) {
    Burst burst(dir.path(), 2);
    const auto before = leftOver(dir.path());
    tidyFolder(dir.path().string());
    EXPECT_EQ(leftOver(dir.path()), before);
    EXPECT_EQ(burst.now(0), "new a");
    EXPECT_EQ(burst.now(4), "earlier e");
    EXPECT_EQ(told, std::vector<std::string>{});
    burst.end();
    tidyFolder(dir.path().string());
    EXPECT_TRUE(burst.allNew());
}

// Reading a file, or only looking whether it is there, finds the set whole.
TEST_F(CutShort, LookingAtOrReadingAFileFinishesTheBurstFirst) {
    for (const bool read : {false, true}) {
        const fs::path d = dir / (read ? "read" : "look");
        fs::create_directory(d);
        Burst burst(d, 1);
        burst.end();
        if (read) {
            EXPECT_EQ(readFileBytes(d / "e.dat"), "new e");
        } else {
            EXPECT_TRUE(FileExists(d / "b b\n.dat"));
        }
        EXPECT_TRUE(burst.allNew());
        EXPECT_EQ(told.size(), 1u);
        told.clear();
    }
}

// The copy beside a file rewritten in place, with no record naming it: the
// file still holds the same bytes, so the rewrite had not begun and the copy
// goes; a file that differs keeps its copy and its refusal; a copy that a
// running rewrite holds is not touched.
TEST_F(CutShort, ACopyHoldingItsFilesOwnBytesIsRemoved) {
    writeFile(dir / "same.dat", "1,1\r\n");
    writeFile(dir / "same.dat.vellumo-old", "1,1\r\n");
    writeFile(dir / "mixed.dat", "2,2\r\n9,9\r\n");
    writeFile(dir / "mixed.dat.vellumo-old", "1,1\r\n9,9\r\n");
    writeFile(dir / "held.dat", "3,3\r\n");
    writeFile(dir / "held.dat.vellumo-old", "3,3\r\n");
    const int held = ::open((dir / "held.dat.vellumo-old").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    fs::create_hard_link(dir / "mixed.dat", dir / "mixed2.dat");
    EXPECT_TRUE(FileExists(dir / "same.dat"));
    ::close(held);
    EXPECT_EQ(leftOver(dir.path()),
              (std::vector<std::string>{"held.dat.vellumo-old", "mixed.dat.vellumo-old"}));
    EXPECT_EQ(told, std::vector<std::string>{"\"" + (dir / "same.dat.vellumo-old").string() +
                                             "\" was removed: \"" + (dir / "same.dat").string() +
                                             "\" holds the same bytes, so the rewrite that was "
                                             "cut short had not begun."});
    try {
        saveFile(dir / "mixed.dat", "4,4\r\n");
        ADD_FAILURE() << "a mixed file was rewritten";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("still holds the earlier bytes"), std::string::npos)
            << e.what();
    }
}

// A stop asked for before a commit's burst: nothing is replaced, and the
// run's temporaries go with it; asked for during a run, at its next step.
TEST_F(CutShort, AStopBeforeTheBurstReplacesNothing) {
    writeFile(dir / "a.dat", "earlier");
    {
        Commit commit({}, {dir / "a.dat", dir / "b.dat"});
        commit.stage(dir / "a.dat", "new a");
        commit.stage(dir / "b.dat", "new b");
        requestStop(SIGINT);
        try {
            commit.commit();
            ADD_FAILURE() << "committed";
        } catch (const Stopped& e) {
            EXPECT_EQ(e.signal(), SIGINT);
        }
    }
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"a.dat"});
    EXPECT_EQ(readFile(dir / "a.dat"), "earlier");
    clearStopRequest();

    FrameRunSettings settings;
    settings.folder = dir / "run";
    fs::create_directory(settings.folder);
    const Outline begin{{10, 10}, {50, 50}, {-3, -3}};
    RasterCanvas preview(settings.width, settings.height);
    LineList exportLines;
    int steps = 0;
    Commit commit({}, runTargets(settings));
    EXPECT_THROW(runFrames(begin, begin, settings, preview, exportLines, commit,
                           [&](std::int32_t step, const RasterCanvas&) {
                               ++steps;
                               if (step == 3) requestStop();
                           }),
                 Stopped);
    EXPECT_EQ(steps, 4);
}

} // namespace
} // namespace vellumo
