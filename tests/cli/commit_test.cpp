// A command that writes several files commits them together: a clash of a
// target with an input or another target is refused before anything is
// written; a file failing before the burst replaces nothing; a failure in
// the burst puts back what was replaced; a kill at any system call leaves
// the set whole, or a record that the next command in the folder finishes
// it by, with the earlier bytes kept until then; Ctrl+C stops a run with
// nothing written; and the next save into the folder removes what a killed
// one left. The built binary is run, under strace where a system call is to
// fail or be killed.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "outline/FileIo.h"

namespace vellumo {
namespace {

namespace fs = std::filesystem;
using test::catches;
using test::crlf;
using test::lineCount;
using test::readFile;
using test::shellQuoted;
using test::snapshot;
using test::temporaries;
using test::writeFile;

struct Outcome {
    int status = -1;
    bool killed = false;
    std::string out;
    std::string err;
};

// vellumo-cli run in `cwd`, its output kept in `logs`. `wrap` goes before
// the command: strace injecting a fault, or prlimit.
Outcome runCli(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& logs,
               const std::string& wrap = {}) {
    // LeakSanitizer cannot stop the world under strace.
    std::string command = "cd " + shellQuoted(cwd.string()) + " && ASAN_OPTIONS=detect_leaks=0 " +
                          wrap + " " + shellQuoted(VELLUMO_CLI);
    for (const std::string& a : args)
        command += " " + shellQuoted(a);
    command +=
        " >" + shellQuoted((logs / "out").string()) + " 2>" + shellQuoted((logs / "err").string());
    const int raw = std::system(command.c_str());
    Outcome r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.killed = (WIFSIGNALED(raw) && WTERMSIG(raw) == SIGKILL) || r.status == 128 + SIGKILL;
    r.out = readFile(logs / "out");
    r.err = readFile(logs / "err");
    return r;
}

// strace making the n-th call of a system call fail or kill the process:
// inject("renameat2", "error=EIO", 2).
std::string inject(const std::string& call, const std::string& what, int n) {
    return "strace -f -qq -o /dev/null -e trace=" + call + " -e inject=" + call + ":" + what +
           ":when=" + std::to_string(n);
}

// A square and the same square drawn the other way from another corner:
// matching rewrites both.
const std::string kSquare = crlf({"10,10", "50,10", "50,50", "10,50", "10,10", "-3,-3"});
const std::string kBack = crlf({"50,50", "50,10", "10,10", "10,50", "50,50", "-3,-3"});
const std::string kDrawing = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 160 120'>"
                             "<circle cx='80' cy='60' r='40'/></svg>";
// A triangle to match with kBack: a point is inserted into it, so matching
// rewrites both.
const std::string kTriangle = crlf({"10,10", "50,10", "30,50", "10,10", "-3,-3"});

class Commits : public test::TempDirTest {
protected:
    // The command runs in w; its output goes to logs.
    fs::path w = dir / "w";
    fs::path logs = dir / "logs";
    void SetUp() override {
        fs::create_directory(w);
        fs::create_directory(logs);
        writeFile(w / "cat.dat", kSquare);
        writeFile(w / "dog.dat", kBack);
    }
    Outcome run(const std::vector<std::string>& args, const std::string& wrap = {}) {
        return runCli(args, w, logs, wrap);
    }
};

// ---- clashes ----------------------------------------------------------------

TEST_F(Commits, ATargetThatIsAnInputOrAnotherTargetIsRefusedBeforeAnythingIsWritten) {
    fs::create_symlink("cat.dat", w / "link.dat");
    fs::create_hard_link(w / "dog.dat", w / "hard.dat");
    fs::create_directory(w / "sub");
    writeFile(w / "007.bmp", "an earlier frame");
    writeFile(w / "d.svg", kDrawing);
    struct Case {
        std::vector<std::string> args;
        std::string says; // the whole reason, both names in it
    };
    const std::string same = "\" is the same file as the ";
    const Case cases[] = {
        {{"frames", "cat.dat", "dog.dat", "--gif", "000.bmp"},
         "\"000.bmp" + same + "output \"./000.bmp\"; nothing was written."},
        {{"frames", "cat.dat", "dog.dat", "--gif", "cat.dat"},
         "\"cat.dat" + same + "input \"cat.dat\""},
        {{"frames", "cat.dat", "dog.dat", "--gif", "link.dat"},
         "\"link.dat" + same + "input \"cat.dat\""},
        {{"frames", "link.dat", "dog.dat", "--gif", "cat.dat"},
         "\"cat.dat" + same + "input \"link.dat\""},
        {{"frames", "cat.dat", "dog.dat", "--out", "sub/..", "--gif", "./007.bmp"},
         "\"./007.bmp" + same + "output \"sub/../007.bmp\""},
        {{"frames", "cat.dat", "dog.dat", "--out", "new", "--gif", "new/../new/010.bmp"},
         "\"new/../new/010.bmp" + same + "output \"new/010.bmp\""},
        {{"frames", "cat.dat", "dog.dat", "--export", "3", "--out", "o", "--gif",
          "o/cat-dog003.dat"},
         "\"o/cat-dog003.dat" + same + "output \"o/cat-dog003.dat\""},
        {{"match", "cat.dat", "dog.dat", "--out-begin", "o.dat", "--out-end", "./o.dat"},
         "\"./o.dat" + same + "output \"o.dat\""},
        {{"match", "cat.dat", "dog.dat", "--out-begin", "a.dat", "--out-end", "hard.dat"},
         "\"hard.dat" + same + "input \"dog.dat\""},
        {{"match", "cat.dat", "link.dat", "--in-place"},
         "\"link.dat" + same + "output \"cat.dat\""},
        {{"match", "dog.dat", "hard.dat", "--in-place"},
         "\"hard.dat" + same + "output \"dog.dat\""},
        {{"step", "cat.dat", "dog.dat", "--at", "0.5", "--out", "s.dat", "--bmp", "s.dat"},
         "\"s.dat" + same + "output \"s.dat\""},
        {{"step", "cat.dat", "dog.dat", "--at", "0.5", "--out", "s.dat", "--bmp", "dog.dat"},
         "\"dog.dat" + same + "input \"dog.dat\""},
        {{"import", "d.svg", "--out", "./d.svg"}, "\"./d.svg" + same + "input \"d.svg\""},
    };
    const auto before = snapshot(w);
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.args)
            shown += a + " ";
        SCOPED_TRACE(shown);
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(snapshot(w), before);
    }
}

// ---- failures before the burst ----------------------------------------------

// The second file of a pair or the last of a run cannot be written: the
// first ones are not replaced, and no temporary is left.
TEST_F(Commits, ASecondFileThatCannotBeWrittenReplacesNothing) {
    // Frames of an earlier run that the failing one must leave alone.
    for (const char* f : {"000.bmp", "005.bmp", "010.bmp"})
        writeFile(w / f, "earlier frame");
    // The end outline in long numbers: written second and larger.
    writeFile(w / "big.dat",
              crlf({"500000000,500000000", "500000000,100000000", "100000000,100000000",
                    "100000000,500000000", "500000000,500000000", "-3,-3"}));
    struct Case {
        const char* what;
        std::function<void()> setup;
        std::vector<std::string> args;
        std::string wrap;
        std::string says;
    };
    const Case cases[] = {
        {"read-only end outline, in place",
         [&] { ::chmod((w / "dog.dat").c_str(), 0444); },
         {"match", "cat.dat", "dog.dat", "--in-place"},
         "",
         "\"dog.dat\" cannot be written: Permission denied."},
        {"read-only GIF after the frames",
         [&] {
             writeFile(w / "run.gif", "earlier gif");
             ::chmod((w / "run.gif").c_str(), 0444);
         },
         {"frames", "cat.dat", "dog.dat", "--export", "4", "--gif", "run.gif"},
         "",
         "\"run.gif\" cannot be written: Permission denied."},
        {"a folder where the step's frame goes",
         [&] { fs::create_directory(w / "s.bmp"); },
         {"step", "cat.dat", "dog.dat", "--at", "1/2", "--out", "s.dat", "--bmp", "s.bmp"},
         "",
         "\"s.bmp\" cannot be written: Is a directory."},
        {"size limit met by the second file",
         [] {},
         {"match", "cat.dat", "big.dat", "--out-begin", "a.dat", "--out-end", "b.dat"},
         "prlimit --fsize=100:100",
         "\"b.dat\" cannot be written: File too large."},
        {"size limit met by the GIF",
         [] {},
         {"frames", "cat.dat", "dog.dat", "--width", "2", "--gif", "small.gif"},
         "prlimit --fsize=200:200",
         "\"small.gif\" cannot be written: File too large."},
        // Frames are written on a thread of their own, which holds the
        // signal back as well.
        {"size limit met by a frame",
         [] {},
         {"frames", "cat.dat", "dog.dat", "--out", "new", "--gif", "run.gif"},
         "prlimit --fsize=20000:20000",
         "\"new/000.bmp\" cannot be written: File too large."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setup();
        const auto before = snapshot(w);
        const Outcome r = run(c.args, c.wrap);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.find("vellumo-cli " + c.args[0] + ": " + c.says), 0u) << r.err;
        EXPECT_EQ(snapshot(w), before);
        EXPECT_EQ(temporaries(w), std::vector<std::string>{});
    }
}

// A small file system with room for one more file: the second file of the
// pair finds the disk full. Needs the right to mount (root here).
TEST_F(Commits, AFullDiskForTheSecondFileReplacesNothing) {
    const fs::path small = dir / "small";
    fs::create_directory(small);
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=32k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{small};
    writeFile(small / "cat.dat", kSquare);
    writeFile(small / "dog.dat", kBack);
    // Filled page by page, then one page given back.
    const std::string page(4096, 'f');
    for (int i = 0;; ++i) {
        const fs::path filler = small / ("filler" + std::to_string(i));
        std::FILE* f = std::fopen(filler.c_str(), "w");
        ASSERT_NE(f, nullptr);
        bool written = std::fwrite(page.data(), 1, page.size(), f) == page.size();
        written = std::fclose(f) == 0 && written;
        if (!written) {
            fs::remove(filler);
            ASSERT_GT(i, 0);
            fs::remove(small / ("filler" + std::to_string(i - 1)));
            break;
        }
    }
    const auto before = snapshot(small);
    const Outcome r = runCli({"match", "cat.dat", "dog.dat", "--in-place"}, small, logs);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("\"dog.dat\" cannot be written: No space left on device."),
              std::string::npos)
        << r.err;
    EXPECT_EQ(snapshot(small), before);
    EXPECT_EQ(temporaries(small), std::vector<std::string>{});
}

// ---- failures in the burst ------------------------------------------------------

// A rename refused half-way through the burst: what was replaced before it
// is put back.
TEST_F(Commits, AFailureInTheBurstPutsBackWhatWasReplaced) {
    for (int i = 0; i <= 10; ++i)
        writeFile(w / ((i < 10 ? "00" : "0") + std::to_string(i) + ".bmp"), "earlier frame");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string wrap;
        std::string names;
    };
    const Case cases[] = {
        {"the end outline's exchange",
         {"match", "cat.dat", "dog.dat", "--in-place"},
         inject("renameat2", "error=EIO", 2),
         "\"dog.dat\""},
        {"the sixth frame's exchange",
         {"frames", "cat.dat", "dog.dat"},
         inject("renameat2", "error=EIO", 6),
         "\"./005.bmp\""},
        // Eleven frames are exchanged, then the export takes its name.
        {"a new file's name",
         {"frames", "cat.dat", "dog.dat", "--export", "3", "--gif", "r.gif"},
         inject("renameat2", "error=ENOSPC", 12),
         "\"./cat-dog003.dat\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = snapshot(w);
        const Outcome r = run(c.args, c.wrap);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("were put back"), std::string::npos) << r.err;
        EXPECT_EQ(snapshot(w), before);
        EXPECT_EQ(temporaries(w), std::vector<std::string>{});
    }
}

// ---- kills ------------------------------------------------------------------------

// The system calls by which a save changes what is on the disk.
const char* const kWriteCalls[] = {"openat", "write",    "pwrite64", "ftruncate", "fallocate",
                                   "fsync",  "linkat",   "link",     "renameat2", "rename",
                                   "unlink", "unlinkat", "fchmod",   "fchown",    "fsetxattr",
                                   "mkdir",  "mkdirat"};

// The set a command writes, and the command run in its folder after a kill.
struct KillCase {
    const char* what;
    std::function<void(const fs::path&)> setup;
    std::vector<std::string> args;
    // The files the command writes, as one set: after a kill and the next
    // command, all old or all new.
    std::vector<std::string> files;
    // A folder the command makes: after a kill it is not there, or holds
    // the whole run.
    std::string newFolder = {};
    // Goes before strace: `taskset` keeping the command to one processor.
    std::string pin = {};
    // An ordinary command in the set's folder that writes none of it.
    std::vector<std::string> next = {"step", "cat.dat", "dog.dat", "--at",
                                     "1/2",  "--out",   "next.dat"};
    // Calls made many times over (a file each) are killed at every
    // `stride`-th one, and at each of the last ones, where the record is
    // written and the burst made.
    int stride = 2;
};

// The command on the first processor it may use: it then works in one
// thread, so strace, which counts the calls of each thread apart, reaches
// every call of the run in turn.
std::string onOneProcessor() {
    cpu_set_t set;
    CPU_ZERO(&set);
    ::sched_getaffinity(0, sizeof set, &set);
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) return "taskset -c " + std::to_string(c) + " ";
    return {};
}

// Names a commit uses on the way, anywhere under the folder: temporaries,
// records, and copies of files rewritten in place.
std::vector<std::string> leftOver(const fs::path& folder) {
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with(".vellumo-") || name.ends_with(".vellumo-old")) left.push_back(name);
    }
    return left;
}

bool recordLeft(const fs::path& folder) {
    const auto left = leftOver(folder);
    return std::any_of(left.begin(), left.end(),
                       [](const std::string& n) { return n.starts_with(".vellumo-commit-"); });
}

// The bytes of every regular file under the folder.
std::vector<std::string> contents(const fs::path& folder) {
    std::vector<std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file() && !e.is_symlink()) all.push_back(readFile(e.path()));
    return all;
}

// Runs the command killed at every write-path system call in turn, until
// it runs to its end. After each kill the set is whole, or a record of its
// commit is there; whatever a file no longer holds of its earlier bytes is
// still somewhere in the folder. After the next command in the folder the
// set is whole and nothing of the commit is left.
void killAtEveryCall(const fs::path& base, const KillCase& c) {
    const fs::path w = base / "kill";
    const fs::path logs = base / "kill-logs";
    fs::create_directories(logs);
    const auto fresh = [&] {
        fs::remove_all(w);
        fs::create_directory(w);
        c.setup(w);
    };
    fresh();
    const auto now = [&](const std::string& f) {
        return fs::exists(w / f) ? readFile(w / f) : std::string("(none)");
    };
    std::map<std::string, std::string> old;
    for (const std::string& f : c.files)
        old[f] = now(f);
    ASSERT_EQ(runCli(c.args, w, logs).status, 0);
    std::map<std::string, std::string> made;
    for (const std::string& f : c.files) {
        made[f] = readFile(w / f);
        ASSERT_NE(made[f], old[f]) << f << " must change for the set to tell";
    }
    const fs::path folder = w / c.newFolder;
    const auto whole = c.newFolder.empty() ? decltype(snapshot(w)){} : snapshot(folder);
    const auto setIs = [&](const std::map<std::string, std::string>& which) {
        return std::all_of(c.files.begin(), c.files.end(),
                           [&](const std::string& f) { return now(f) == which.at(f); });
    };

    int kills = 0;
    // Runs the command killed at the n-th call; false when it ran to its end.
    const auto killAt = [&](const char* call, int n) {
        fresh();
        const Outcome r = runCli(c.args, w, logs, c.pin + inject(call, "signal=KILL", n));
        SCOPED_TRACE(std::string(call) + " #" + std::to_string(n));
        if (!r.killed) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(setIs(made));
            EXPECT_EQ(leftOver(w), std::vector<std::string>{});
            return false;
        }
        ++kills;
        if (!c.newFolder.empty() && fs::exists(folder)) {
            EXPECT_EQ(snapshot(folder), whole) << c.newFolder << " is there but not whole";
        }
        EXPECT_TRUE(setIs(old) || setIs(made) || recordLeft(w)) << "a mixed set without a record";
        const auto all = contents(w);
        for (const std::string& f : c.files) {
            if (setIs(made) || old[f] == "(none)" || now(f) == old[f]) continue;
            EXPECT_NE(std::find(all.begin(), all.end(), old[f]), all.end())
                << f << ": its earlier bytes are gone";
        }
        // Whole, with nothing left: nothing for the next command to do.
        if ((setIs(old) || setIs(made)) && leftOver(w).empty()) return true;
        const Outcome again = runCli(c.next, w, logs);
        EXPECT_LT(again.status, 2) << again.err;
        EXPECT_TRUE(setIs(old) || setIs(made)) << "the set is mixed after the next command";
        EXPECT_EQ(leftOver(w), std::vector<std::string>{});
        return true;
    };
    for (const char* call : kWriteCalls) {
        const std::string_view name = call;
        // The sanitizers write to a pipe of their own many times a run; the
        // program itself writes with pwrite, and only its summary with write.
        const int stride = name == "write"                          ? 4
                           : name == "openat" || name == "pwrite64" ? c.stride
                                                                    : 1;
        std::vector<bool> tried(1, true);
        int end = 0; // the first call past the last one
        for (int n = 1; n <= 400; n += stride) {
            tried.resize(static_cast<std::size_t>(n) + 1, false);
            tried[static_cast<std::size_t>(n)] = true;
            if (!killAt(call, n)) {
                end = n;
                break;
            }
        }
        if (end == 0) {
            ADD_FAILURE() << call << ": no end to the calls";
            continue;
        }
        // The last calls, one by one: the record, the burst, the clean up.
        for (int n = std::max(1, end - 8); n < end; ++n)
            if (!tried[static_cast<std::size_t>(n)]) killAt(call, n);
    }
    EXPECT_GT(kills, 10);
}

// The two outlines of a pair, which matching rewrites both of.
void pairOfOutlines(const fs::path& d) {
    writeFile(d / "cat.dat", kTriangle);
    writeFile(d / "dog.dat", kBack);
}

TEST_F(Commits, AKillAtAnySystemCallLeavesAPairReplacedBesideWholeOldOrNew) {
    killAtEveryCall(dir.path(), {"replaced beside",
                                 pairOfOutlines,
                                 {"match", "cat.dat", "dog.dat", "--in-place"},
                                 {"cat.dat", "dog.dat"}});
}

TEST_F(Commits, AKillAtAnySystemCallLeavesAPairRewrittenInPlaceWholeOldOrNew) {
    // A second name keeps the outline from being replaced by a new file.
    killAtEveryCall(dir.path(), {"second names",
                                 [](const fs::path& d) {
                                     pairOfOutlines(d);
                                     fs::create_hard_link(d / "cat.dat", d / "cat2.dat");
                                     fs::create_hard_link(d / "dog.dat", d / "dog2.dat");
                                 },
                                 {"match", "cat.dat", "dog.dat", "--in-place"},
                                 {"cat.dat", "dog.dat", "cat2.dat", "dog2.dat"}});
}

TEST_F(Commits, AKillAtAnySystemCallLeavesAPairWrittenElsewhereWholeOldOrNew) {
    killAtEveryCall(dir.path(),
                    {"--out-begin and --out-end",
                     [](const fs::path& d) {
                         pairOfOutlines(d);
                         writeFile(d / "b.dat", "earlier b");
                     },
                     {"match", "cat.dat", "dog.dat", "--out-begin", "a.dat", "--out-end", "b.dat"},
                     {"a.dat", "b.dat"}});
}

TEST_F(Commits, AKillAtAnySystemCallLeavesAStepAndItsFrameWholeOldOrNew) {
    killAtEveryCall(dir.path(), {"step",
                                 [](const fs::path& d) {
                                     pairOfOutlines(d);
                                     writeFile(d / "s.dat", "earlier step");
                                 },
                                 {"step", "cat.dat", "dog.dat", "--at", "1/3", "--out", "s.dat",
                                  "--bmp", "s.bmp"},
                                 {"s.dat", "s.bmp"}});
}

TEST_F(Commits, AKillAtAnySystemCallLeavesAnImportedOutlineOldOrNew) {
    killAtEveryCall(dir.path(), {"import over an outline",
                                 [](const fs::path& d) {
                                     pairOfOutlines(d);
                                     writeFile(d / "d.svg", kDrawing);
                                     writeFile(d / "k.dat", kSquare);
                                 },
                                 {"import", "d.svg", "--out", "k.dat"},
                                 {"k.dat"}});
}

// A run over some frames of an earlier one, with an export and a GIF.
KillCase framesOverEarlierOnes() {
    return {"frames over earlier ones",
            [](const fs::path& d) {
                pairOfOutlines(d);
                for (const char* f : {"000.bmp", "003.bmp", "010.bmp", "r.gif"})
                    writeFile(d / f, std::string("earlier ") + f);
            },
            {"frames", "cat.dat", "dog.dat", "--export", "3", "--gif", "r.gif"},
            {"000.bmp", "003.bmp", "009.bmp", "010.bmp", "cat-dog003.dat", "r.gif"},
            {},
            {},
            {"check", "cat.dat", "dog.dat"},
            3};
}

TEST_F(Commits, AKillAtAnySystemCallLeavesARunWholeOldOrNew) {
    killAtEveryCall(dir.path(), framesOverEarlierOnes());
}

// The same with the run in one thread, as on a machine of one processor:
// every call of the run is killed in turn, those that stage the frames and
// those of the commit counted together.
TEST_F(Commits, AKillAtAnySystemCallOfARunInOneThreadLeavesItWholeOldOrNew) {
    KillCase c = framesOverEarlierOnes();
    c.pin = onOneProcessor();
    killAtEveryCall(dir.path(), c);
}

// Every file of an earlier run is there: each is replaced beside its old
// self, through the run's one hold of the file-size signal and its one look
// at each name.
TEST_F(Commits, AKillAtAnySystemCallLeavesAWholeEarlierRunWholeOldOrNew) {
    std::vector<std::string> files;
    for (int i = 0; i <= 10; ++i)
        files.push_back((i < 10 ? "00" : "0") + std::to_string(i) + ".bmp");
    files.insert(files.end(), {"cat-dog003.dat", "r.gif"});
    killAtEveryCall(dir.path(),
                    {"frames over a whole earlier run",
                     [files](const fs::path& d) {
                         pairOfOutlines(d);
                         for (const std::string& f : files)
                             writeFile(d / f, "earlier " + f);
                     },
                     {"frames", "cat.dat", "dog.dat", "--export", "3", "--gif", "r.gif"},
                     files,
                     {},
                     {},
                     {"step", "cat.dat", "dog.dat", "--at", "1/2", "--out", "next.dat"},
                     3});
}

// An --out folder that does not exist yet is built under a temporary name
// and renamed into place: it is not there, or holds the whole run, and the
// GIF beside it comes with it.
TEST_F(Commits, AKillAtAnySystemCallLeavesARunIntoANewFolderWholeOrAbsent) {
    killAtEveryCall(
        dir.path(),
        {"frames into a new folder",
         [](const fs::path& d) {
             pairOfOutlines(d);
             writeFile(d / "r.gif", "earlier r.gif");
         },
         {"frames", "cat.dat", "dog.dat", "--out", "a/new", "--export", "3", "--gif", "r.gif"},
         {"a/new/000.bmp", "a/new/010.bmp", "a/new/cat-dog003.dat", "r.gif"},
         "a/new",
         {},
         {"step", "cat.dat", "dog.dat", "--at", "1/2", "--out", "a/next.dat"},
         3});
}

// A sheet's sequence over an earlier one, with its GIF: every frame of the
// sequence is one set with the GIF.
KillCase sheetOverAnEarlierOne() {
    return {"a sheet's sequence",
            [](const fs::path& d) {
                pairOfOutlines(d);
                fs::create_directory(d / "seq");
                writeFile(d / "s.sheet", "cat.dat\ndog.dat frames=10\ncat.dat\n");
                for (int i = 0; i <= 20; ++i) {
                    const std::string f = (i < 10 ? "00" : "0") + std::to_string(i) + ".bmp";
                    writeFile(d / "seq" / f, "earlier " + f);
                }
                writeFile(d / "seq.gif", "earlier seq.gif");
            },
            {"sheet", "s.sheet", "--out", "seq", "--gif", "seq.gif", "--line-width", "1"},
            {"seq/000.bmp", "seq/001.bmp", "seq/010.bmp", "seq/019.bmp", "seq/020.bmp", "seq.gif"},
            {},
            {},
            {"step", "cat.dat", "dog.dat", "--at", "1/2", "--out", "seq/next.dat"},
            4};
}

// The sheet's frames are staged where they are drawn, in one thread.
TEST_F(Commits, AKillAtAnySystemCallLeavesASheetsSequenceWholeOldOrNew) {
    killAtEveryCall(dir.path(), sheetOverAnEarlierOne());
}

// ---- stopping -------------------------------------------------------------------------

// vellumo-cli started in `cwd`, its output in logs/out and logs/err.
pid_t startCli(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& logs) {
    std::vector<std::string> words{VELLUMO_CLI};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string out = (logs / "out").string();
    const std::string err = (logs / "err").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (::chdir(cwd.c_str()) != 0 || o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0)
            ::_exit(127);
        ::execv(VELLUMO_CLI, argv.data());
        ::_exit(127);
    }
    return pid;
}

// Ctrl+C at random moments of a long sheet run (and a few terminations and
// closed terminals): the run ends with 130 (143, 129) and one line, the
// earlier sequence whole (or, once the files were being replaced, the new
// one whole), and nothing of the commit left.
TEST_F(Commits, CtrlCDuringALongSheetRunLeavesTheEarlierSequenceWhole) {
    std::string sheet;
    for (int i = 0; i < 8; ++i)
        sheet += std::string(i % 2 ? "dog.dat" : "cat.dat") + " frames=99 motion=rigid\n";
    writeFile(w / "long.sheet", sheet + "cat.dat\n");
    const std::vector<std::string> args = {"sheet", "long.sheet", "--out",    "seq",
                                           "--gif", "seq.gif",    "--format", "png"};
    std::vector<std::string> earlierArgs = args;
    earlierArgs.insert(earlierArgs.end(), {"--line-width", "1"});
    ASSERT_EQ(run(earlierArgs).status, 0);
    const auto earlier = snapshot(w);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(run(args).status, 0);
    const auto whole = std::chrono::steady_clock::now() - start;
    const auto made = snapshot(w);
    // Twenty Ctrl+C, then a termination and a closed terminal twice each.
    struct Stop {
        int signal;
        std::string said;
    };
    std::vector<Stop> stops(20, {SIGINT, "interrupted (SIGINT)"});
    for (int i = 0; i < 2; ++i)
        stops.insert(stops.end(),
                     {{SIGTERM, "terminated (SIGTERM)"}, {SIGHUP, "hung up (SIGHUP)"}});
    std::mt19937 random(20240601);
    std::uniform_real_distribution<double> share(0.05, 0.7);
    std::size_t stopped = 0;
    for (int attempt = 0; stopped < stops.size() && attempt < 40; ++attempt) {
        // The earlier sequence back, as it was.
        test::restore(w, earlier);
        const Stop& stop = stops[stopped];
        const double at = share(random);
        SCOPED_TRACE(stop.said + " after " + std::to_string(at) + " of a run");
        const pid_t pid = startCli(args, w, logs);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(catches(pid, stop.signal));
        std::this_thread::sleep_for(
            std::chrono::duration_cast<std::chrono::nanoseconds>(whole * at));
        ::kill(pid, stop.signal);
        int raw = 0;
        ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
        const std::string err = readFile(logs / "err");
        // Done before the signal came, on a machine faster than it was.
        if (WIFEXITED(raw) && WEXITSTATUS(raw) == 0 && err.empty()) continue;
        ++stopped;
        ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw);
        EXPECT_EQ(WEXITSTATUS(raw), 128 + stop.signal) << err;
        EXPECT_EQ(lineCount(err), 1) << err;
        const auto now = snapshot(w);
        if (err == "vellumo-cli sheet: " + stop.said + ": nothing was written.\n") {
            EXPECT_EQ(now, earlier);
        } else {
            EXPECT_EQ(err, "vellumo-cli sheet: " + stop.said +
                               " too late to stop: the run was finished.\n");
            EXPECT_EQ(now, made);
        }
        EXPECT_EQ(leftOver(w), std::vector<std::string>{});
    }
    EXPECT_EQ(stopped, stops.size());
}

// The new folder's rename is part of the burst: refused or undone, it leaves
// no folder and no temporary; without the flag that keeps a name, the name
// is looked at before the rename.
TEST_F(Commits, ANewFolderIsMadeWithTheRunOrNotAtAll) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string wrap;
        int status;
        std::string says; // the start of the error, or empty
    };
    const Case cases[] = {
        {"a name that appears meanwhile",
         {"frames", "cat.dat", "dog.dat", "--out", "new"},
         inject("renameat2", "error=EEXIST", 1),
         2,
         "vellumo-cli frames: \"new\" was not made: something of that name appeared meanwhile "
         "and is left as it is; nothing was written."},
        {"the GIF after it failing",
         {"frames", "cat.dat", "dog.dat", "--out", "new", "--gif", "r.gif"},
         inject("renameat2", "error=ENOSPC", 2),
         2,
         "vellumo-cli frames: \"r.gif\" cannot be written: No space left on device. The files "
         "replaced before it were put back."},
        {"a sheet's GIF after it failing",
         {"sheet", "s.sheet", "--out", "seq", "--gif", "s.gif"},
         inject("renameat2", "error=ENOSPC", 2),
         2,
         "vellumo-cli sheet: \"s.gif\" cannot be written"},
        {"a file system without the flag",
         {"frames", "cat.dat", "dog.dat", "--out", "new", "--gif", "new/r.gif"},
         inject("renameat2", "error=EINVAL", 1),
         0,
         ""},
    };
    writeFile(w / "s.sheet", "cat.dat\ndog.dat frames=10\n");
    const Outcome plain =
        run({"frames", "cat.dat", "dog.dat", "--out", "plain", "--gif", "plain/r.gif"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const auto made = snapshot(w / "plain");
    const auto before = snapshot(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = run(c.args, c.wrap);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(temporaries(w), std::vector<std::string>{});
        if (c.status == 0) {
            EXPECT_EQ(snapshot(w / "new"), made);
            fs::remove_all(w / "new");
            continue;
        }
        EXPECT_EQ(r.err.find(c.says), 0u) << r.err;
        EXPECT_EQ(snapshot(w), before);
    }
}

// ---- temporaries ----------------------------------------------------------------------

// What a killed save left is removed by the next save into that folder, as
// long as its process no longer runs; a running one's is left alone.
TEST_F(Commits, TemporariesOfProcessesThatNoLongerRunAreRemovedByTheNextSave) {
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const std::string deadOnes[] = {".vellumo-" + std::to_string(dead) + "-abc123",
                                    ".vellumo-" + std::to_string(dead) + "-zzzzzz"};
    for (const std::string& t : deadOnes)
        writeFile(w / t, "left by a kill");
    // Process 1 runs; a name without a process id is not ours to judge.
    const std::string kept[] = {".vellumo-1-abc123", ".vellumo-abc123", ".vellumo-x-abc123"};
    for (const std::string& t : kept)
        writeFile(w / t, "not to be touched");
    fs::create_directory(w / "other");
    writeFile(w / "other" / deadOnes[0], "another folder");

    const Outcome r = run({"match", "cat.dat", "dog.dat", "--in-place"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> left = temporaries(w);
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected(std::begin(kept), std::end(kept));
    expected.push_back(deadOnes[0]);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected) << "only the other folder's and the living ones stay";
    EXPECT_TRUE(fs::exists(w / "other" / deadOnes[0]));
}

// A new folder a killed run was building goes whole; a running one's stays.
TEST_F(Commits, NewFoldersOfProcessesThatNoLongerRunAreRemovedWhole) {
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const fs::path deadOne = w / (".vellumo-" + std::to_string(dead) + "-abc123");
    const fs::path living = w / ".vellumo-1-abc123";
    for (const fs::path& f : {deadOne, living}) {
        fs::create_directories(f / "deeper");
        writeFile(f / "000.bmp", "a frame");
        writeFile(f / "deeper" / "x", "more");
    }
    const Outcome r = run({"frames", "cat.dat", "dog.dat", "--out", "new"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(deadOne));
    EXPECT_EQ(readFile(living / "deeper" / "x"), "more");
    EXPECT_TRUE(fs::exists(w / "new" / "010.bmp"));
}

} // namespace
} // namespace vellumo
