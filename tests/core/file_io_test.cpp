/*
 * Tests the file layer: FileExists, readFileBytes with its size cap and its regular-file rule, and
 * saveFile creating and replacing files, keeping modes, owners, links and attributes, and failing
 * without changing anything. It also tests the notices about an earlier copy left beside a file,
 * and Commit, which stages many targets and writes all or none. Saves that need an ordinary user
 * or a file size limit run in a forked child through inChild, which sends back one report through
 * a pipe, so the change of identity never reaches the test process. After each save the parent
 * checks the bytes of every file and that no ".vellumo-" temporary is left.
 */
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <grp.h>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "outline/Errors.h"
#include "outline/FileIo.h"

namespace vellumo {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

// Each test writes under the fixture's dir.
class FileIo : public test::TempDirTest {};

// n outline lines, each followed by CR LF.
std::string crlfText(int n) {
    // crlfText(3) gives "0,0\r\n1,1\r\n2,2\r\n".
    std::string out;
    for (int i = 0; i < n; ++i)
        out += std::to_string(i) + "," + std::to_string(i) + "\r\n";
    return out;
}

// Only a.dat gives true here; a folder, a missing name, a wildcard name and the empty path all
// give false.
TEST_F(FileIo, ExistsOnlyForWhatIsNotAFolder) {
    writeFile(dir / "a.dat", "1,1");
    fs::create_directory(dir / "d.dat");
    EXPECT_TRUE(FileExists(dir / "a.dat"));
    EXPECT_FALSE(FileExists(dir / "d.dat"));
    EXPECT_FALSE(FileExists(dir / "missing.dat"));
    EXPECT_FALSE(FileExists(dir / "*.dat")) << "names are never patterns";
    EXPECT_FALSE(FileExists(""));
}

TEST_F(FileIo, ReadsWholeFilesUpToTheCap) {
    // The bytes include a NUL, 0xff and CR LF, and come back unchanged, so the read keeps binary
    // data and line breaks as they are.
    writeFile(dir / "bin", std::string("\0\xff\r\n", 4));
    EXPECT_EQ(readFileBytes(dir / "bin"), std::string("\0\xff\r\n", 4));
    // A file of exactly kMaxReadBytes is still read whole.
    const std::string full(kMaxReadBytes, '7');
    writeFile(dir / "full", full);
    EXPECT_EQ(readFileBytes(dir / "full"), full);
}

TEST_F(FileIo, RefusesLargeFilesAndUnreadableOnes) {
    // One byte over the cap, a 10 MiB file, a folder and a missing file each throw FileError,
    // whose file() is the full path and whose message contains the name.
    writeFile(dir / "big.dat", std::string(kMaxReadBytes + 1, '7'));
    writeFile(dir / "huge.dat", std::string(10 * 1024 * 1024, '1'));
    fs::create_directory(dir / "folder.dat");
    for (const char* name : {"big.dat", "huge.dat", "folder.dat", "missing.dat"}) {
        try {
            readFileBytes(dir / name);
            ADD_FAILURE() << name;
        } catch (const FileError& e) {
            EXPECT_EQ(e.file(), (dir / name).string());
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

TEST_F(FileIo, OnlyRegularFilesAreRead) {
    // A named pipe without a writer would block a plain open for ever.
    ASSERT_EQ(::mkfifo((dir / "pipe.dat").c_str(), 0600), 0);
    // FileExists is true for the pipe because it is not a folder, yet readFileBytes refuses it, as
    // it refuses the /dev/zero device.
    EXPECT_TRUE(FileExists(dir / "pipe.dat"));
    EXPECT_THROW(readFileBytes(dir / "pipe.dat"), FileError);
    EXPECT_THROW(readFileBytes("/dev/zero"), FileError);
}

// Each save replaces the whole content, also with shorter or empty text, and afterwards the folder
// lists only out.dat.
TEST_F(FileIo, WriteCreatesAndReplacesWithoutLeavingTemporaries) {
    saveFile(dir / "out.dat", "first");
    EXPECT_EQ(readFile(dir / "out.dat"), "first");
    saveFile(dir / "out.dat", "second, longer");
    EXPECT_EQ(readFile(dir / "out.dat"), "second, longer");
    saveFile(dir / "out.dat", "");
    EXPECT_EQ(readFile(dir / "out.dat"), "");
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"out.dat"});
}

// Returns the permission and special bits (mask 07777) of p, failing the test if stat fails.
mode_t modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0);
    return st.st_mode & 07777;
}

TEST_F(FileIo, NewFilesGetTheUsualModeAndReplacedFilesKeepTheirs) {
    // umask returns the mask it replaces; that mask is restored at the end so later tests are
    // unaffected.
    const mode_t old = ::umask(022);
    // A new file gets 0666 with the umask bits cleared: 022 gives 0644, 077 gives 0600 and 002
    // gives 0664.
    const std::pair<mode_t, mode_t> cases[] = {{022, 0644}, {077, 0600}, {002, 0664}};
    for (const auto& [mask, mode] : cases) {
        ::umask(mask);
        const fs::path name = dir / ("new" + std::to_string(mask) + ".dat");
        saveFile(name, "x");
        EXPECT_EQ(modeOf(name), mode) << std::oct << mask;
    }
    ::umask(022);
    // Under umask 022 a new file would get 0644; the replaced file must keep the 0640 that chmod
    // gave it.
    saveFile(dir / "kept.dat", "x");
    ::chmod((dir / "kept.dat").c_str(), 0640);
    saveFile(dir / "kept.dat", "y");
    EXPECT_EQ(modeOf(dir / "kept.dat"), 0640u);
    ::umask(old);
}

TEST_F(FileIo, FailedWriteNamesTheFileAndLeavesTheFolderAsItWas) {
    // A folder standing where the file should go and a missing parent folder each throw a
    // FileError naming the path, with the system's reason text in the message.
    fs::create_directory(dir / "003.bmp");
    writeFile(dir / "003.bmp" / "inside", "kept");
    const struct {
        fs::path name;
        std::string reason;
    } cases[] = {
        {dir / "003.bmp", "Is a directory"},
        {dir / "no-such-folder" / "a.dat", "No such file or directory"},
    };
    for (const auto& c : cases) {
        try {
            saveFile(c.name, "bytes");
            ADD_FAILURE() << c.name;
        } catch (const FileError& e) {
            EXPECT_EQ(e.file(), c.name.string());
            const std::string msg = e.what();
            EXPECT_NE(msg.find(c.name.string()), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.reason), std::string::npos) << msg;
        }
    }
    // After both failures the folder lists only 003.bmp and its inside file keeps its bytes.
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"003.bmp"});
    EXPECT_EQ(readFile(dir / "003.bmp" / "inside"), "kept");
}

// A write that fails half-way (the file size limit stops it; this works for
// root too) must leave the earlier file untouched.
TEST_F(FileIo, WriteFailingHalfWayKeepsTheEarlierFile) {
    // The earlier file is written before the limit is lowered, so this write is not affected by
    // it.
    writeFile(dir / "keep.dat", "10,10\r\n-3,-3\r\n");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the test
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit drops, to 4096 bytes, so the 100000-byte save is stopped part way.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        saveFile(dir / "keep.dat", std::string(100000, 'x'));
    } catch (const FileError& e) {
        threw = true;
        EXPECT_NE(std::string(e.what()).find("keep.dat"), std::string::npos);
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(threw);
    // The earlier bytes are intact and no temporary file is left beside them.
    EXPECT_EQ(readFile(dir / "keep.dat"), "10,10\r\n-3,-3\r\n");
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"keep.dat"});
}

// --- Saving as a careful editor saves -------------------------------------

// Root writes whatever the permission bits say, and the tests run as root:
// the cases that need an ordinary user run in a child process that has
// become `nobody`. Run by an ordinary user, they run as that user.
const uid_t kUser = ::geteuid() == 0 ? 65534 : ::geteuid();
// Both ids follow the same root test as kUser: 65534 as root, otherwise the running user's own
// group.
const gid_t kGroup = ::geteuid() == 0 ? 65534 : ::getegid();

// How inChild runs the body: asUser drops the child to kUser and kGroup when running as root, and
// sizeLimit becomes the child's soft RLIMIT_FSIZE (no limit by default).
struct Child {
    bool asUser = false;
    rlim_t sizeLimit = RLIM_INFINITY;
};

// Runs body in a child process with SIGXFSZ at its default disposition, as a
// user has it, and with what `how` asks. Returns "saved", the message of the
// error the body threw, or how the child ended.
std::string inChild(const Child& how, const std::function<void()>& body) {
    int fds[2];
    // The pipe carries the child's report to the parent.
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // The size-limit cases thus see the disposition an ordinary process has; if the signal
        // ended the child, the report would read "killed by" and the expected reason would not
        // match.
        std::signal(SIGXFSZ, SIG_DFL);
        std::string out;
        // setgroups and setgid come before setuid, because once setuid gives up root the child may
        // no longer change its groups.
        if (how.asUser && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kGroup) != 0 || ::setuid(kUser) != 0)) {
            out = "cannot become the user";
        } else {
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            // Only the soft limit changes; RLIM_INFINITY leaves writes unlimited.
            limit.rlim_cur = how.sizeLimit;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            try {
                body();
                out = "saved";
            } catch (const std::exception& e) {
                // The error's message becomes the report.
                out = e.what();
            }
        }
        (void)!::write(fds[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[512];
    ssize_t n;
    // Reads until end of file, which comes when the child exits; the parent closed its own write
    // end first, since otherwise read would never see end of file.
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A death by signal is reported in place of any text the child had sent.
    if (WIFSIGNALED(status)) return std::string("killed by ") + ::strsignal(WTERMSIG(status));
    return out;
}

void own(const fs::path& p, uid_t uid, gid_t gid) {
    // lchown changes a link itself, not the file it points to.
    EXPECT_EQ(::lchown(p.c_str(), uid, gid), 0) << p;
}

struct stat statOf(const fs::path& p) {
    struct stat st {};
    // lstat does not follow a final link, so the inode and link count are those of the named
    // entry.
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st;
}

// Every regular file under a folder with its bytes, and the names of
// temporary files left anywhere in it.
std::map<std::string, std::string> filesUnder(const fs::path& folder) {
    std::map<std::string, std::string> files;
    // Keys are paths relative to folder. is_regular_file follows links, so links are skipped
    // explicitly and each file is listed under its real name only.
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (e.is_regular_file() && !e.is_symlink())
            files[fs::relative(e.path(), folder).string()] = readFile(e.path());
    }
    return files;
}

std::vector<std::string> temporariesUnder(const fs::path& folder) {
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        // rfind with position 0 acts as a starts-with test on the file name.
        if (e.path().filename().string().rfind(".vellumo-", 0) == 0)
            left.push_back(e.path().string());
    }
    return left;
}

class Saving : public test::TempDirTest {
protected:
    // 0755 on the test folder lets the ordinary user reach the case folders inside it.
    Saving() {
        // The ordinary user must reach the case folders.
        ::chmod(dir.path().c_str(), 0755);
    }
    // A folder of its own for each case.
    fs::path caseFolder(const std::string& name) {
        // Each case folder is 0777 so the child, even as the ordinary user, can create files in
        // it.
        const fs::path d = dir / name;
        fs::create_directory(d);
        ::chmod(d.c_str(), 0777);
        return d;
    }

    // A save that must fail: the message names the file and the reason, every
    // file keeps its earlier bytes and no temporary file is left.
    struct Refusal {
        const char* what;
        std::function<fs::path(const fs::path&)> setup; // returns the name saved to
        std::string bytes;
        const char* reason;
        // Whether to run as the ordinary user and under what size limit.
        Child how = {};
        // Replace by default; CreateNew expects the name to be free.
        SaveMode mode = SaveMode::Replace;
    };
    // Snapshots the folder, saves in a child, then requires the report to start with the quoted
    // path and a space and to contain the reason. The snapshot must be unchanged and no temporary
    // may be left. The final chmod undoes a case that locked its folder.
    void expectRefused(const Refusal& c, const std::string& folder) {
        SCOPED_TRACE(c.what);
        const fs::path d = caseFolder(folder);
        const fs::path name = c.setup(d);
        const auto before = filesUnder(d);
        const std::string report =
            inChild(c.how, [&] { saveFile(name, c.bytes, {c.mode}); });
        EXPECT_EQ(report.rfind("\"" + name.string() + "\" ", 0), 0u) << report;
        EXPECT_NE(report.find(c.reason), std::string::npos) << report;
        EXPECT_EQ(filesUnder(d), before);
        EXPECT_EQ(temporariesUnder(d), std::vector<std::string>{});
        ::chmod(d.c_str(), 0777);
    }
};

TEST_F(Saving, RefusedOrFailedSavesLeaveEveryFileAsItWas) {
    const std::string text = crlfText(3);
    // Each case sets up its folder, names the file to save, and gives the reason the report must
    // contain.
    const Refusal cases[] = {
        {"read-only file", [](const fs::path& d) {
             writeFile(d / "a.dat", "1,1\r\n");
             ::chmod((d / "a.dat").c_str(), 0444);
             return d / "a.dat";
         }, text, "cannot be written: Permission denied."},
        {"read-only file, ordinary user", [](const fs::path& d) {
             writeFile(d / "a.dat", "1,1\r\n");
             ::chmod((d / "a.dat").c_str(), 0444);
             own(d / "a.dat", kUser, kGroup);
             own(d, kUser, kGroup);
             return d / "a.dat";
         }, text, "cannot be written: Permission denied.", {true}},
        {"link to a read-only file", [](const fs::path& d) {
             writeFile(d / "real.dat", "1,1\r\n");
             ::chmod((d / "real.dat").c_str(), 0444);
             // A relative link; for a save through a link the reason ends in "(it links to"
             // followed by the target.
             fs::create_symlink("real.dat", d / "link.dat");
             return d / "link.dat";
         }, text, "cannot be written: Permission denied (it links to"},
        {"directory in the way", [](const fs::path& d) {
             fs::create_directory(d / "003.bmp");
             writeFile(d / "003.bmp" / "inside", "kept");
             return d / "003.bmp";
         }, text, "cannot be written: Is a directory."},
        {"missing folder", [](const fs::path& d) { return d / "no-such-folder" / "a.dat"; },
         text, "cannot be written: No such file or directory."},
        {"link into a missing folder", [](const fs::path& d) {
             fs::create_symlink("nowhere/x.dat", d / "link.dat");
             return d / "link.dat";
         }, text, "cannot be written: No such file or directory (it links to"},
        {"named pipe", [](const fs::path& d) {
             ::mkfifo((d / "pipe.dat").c_str(), 0666);
             return d / "pipe.dat";
         }, text, "is not a regular file."},
        {"a file took the free name", [](const fs::path& d) {
             writeFile(d / "a.dat", "1,1\r\n");
             return d / "a.dat";
         }, text, "was not written: a file of that name appeared meanwhile", {}, SaveMode::CreateNew},
        {"size limit, new file", [](const fs::path& d) { return d / "000.bmp"; },
         std::string(100000, 'x'), "cannot be written: File too large.", {false, 4096}},
        {"size limit, replaced file", [](const fs::path& d) {
             writeFile(d / "a.dat", "10,10\r\n-3,-3\r\n");
             return d / "a.dat";
         }, std::string(100000, 'x'), "cannot be written: File too large.", {false, 4096}},
        // The limit stops the write in the middle of the earlier bytes: the
        // part overwritten must be put back.
        {"size limit, second name, rewritten in place", [](const fs::path& d) {
             // The second hard link makes this a rewrite in place, as the hard-link case in
             // LinksOwnersAndLockedFoldersAreKept shows. filesUnder then checks that both names
             // still hold the 10000 'o' bytes.
             writeFile(d / "a.dat", std::string(10000, 'o'));
             fs::create_hard_link(d / "a.dat", d / "b.dat");
             return d / "a.dat";
         }, std::string(8000, 'n'), "cannot be written: File too large.", {false, 4096}},
        // Rewritten in place, a file needs the copy of its earlier bytes
        // beside it, which such a folder does not take.
        {"a writable file in a folder the user cannot write", [](const fs::path& d) {
             writeFile(d / "a.dat", "10,10\r\n-3,-3\r\n");
             own(d / "a.dat", kUser, kGroup);
             own(d, kUser, kGroup);
             ::chmod(d.c_str(), 0555);
             return d / "a.dat";
         }, text, "cannot be rewritten in place: its folder takes no copy of its earlier bytes "
                  "(Permission denied)", {true}},
        {"an earlier copy beside a file rewritten in place", [](const fs::path& d) {
             writeFile(d / "a.dat", "10,10\r\n-3,-3\r\n");
             fs::create_hard_link(d / "a.dat", d / "b.dat");
             // A leftover copy of a cut-short rewrite sits beside the file; the new rewrite must
             // refuse to go ahead rather than overwrite that copy.
             writeFile(d / "a.dat.vellumo-old", "bytes of a cut-short rewrite");
             return d / "a.dat";
         }, text, "is not rewritten: \"", {}},
    };
    // Each case gets its own folder: case0, case1 and so on.
    int n = 0;
    for (const Refusal& c : cases)
        expectRefused(c, "case" + std::to_string(n++));
}

TEST_F(Saving, UserCannotReplaceAnotherUsersFileInTheirOwnFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file of another user";
    // The user owns the folder but root owns the 0644 file; the save must still be refused with
    // Permission denied.
    expectRefused({"another user's file in the user's folder", [](const fs::path& d) {
                       writeFile(d / "a.dat", "1,1\r\n");
                       ::chmod((d / "a.dat").c_str(), 0644);
                       own(d, kUser, kGroup);
                       return d / "a.dat";
                   }, crlfText(3), "cannot be written: Permission denied.", {true}},
                  "other");
}

// Saves that must succeed where the plain replace-by-rename went wrong.
TEST_F(Saving, LinksOwnersAndLockedFoldersAreKept) {
    const std::string text = crlfText(4);
    {
        SCOPED_TRACE("symbolic links, relative and in a chain");
        const fs::path d = caseFolder("links");
        fs::create_directory(d / "sub");
        writeFile(d / "sub" / "real.dat", "1,1\r\n");
        // two.dat leads to one.dat, which leads to sub/real.dat, both through relative links; the
        // save through two.dat must write real.dat and leave both links as links.
        fs::create_symlink("sub/real.dat", d / "one.dat");
        fs::create_symlink("one.dat", d / "two.dat");
        EXPECT_EQ(inChild({}, [&] { saveFile(d / "two.dat", text); }), "saved");
        EXPECT_EQ(readFile(d / "sub" / "real.dat"), text);
        EXPECT_TRUE(fs::is_symlink(d / "one.dat"));
        EXPECT_TRUE(fs::is_symlink(d / "two.dat"));
        EXPECT_EQ(fs::read_symlink(d / "two.dat"), "one.dat");
        EXPECT_EQ(temporariesUnder(d), std::vector<std::string>{});
    }
    {
        SCOPED_TRACE("a link to a name that is free makes the file it names");
        const fs::path d = caseFolder("dangling");
        // A dangling link to made.dat; a CreateNew save through it creates made.dat and keeps the
        // link.
        fs::create_symlink("made.dat", d / "link.dat");
        EXPECT_EQ(inChild({}, [&] { saveFile(d / "link.dat", text, {SaveMode::CreateNew}); }),
                  "saved");
        EXPECT_EQ(readFile(d / "made.dat"), text);
        EXPECT_TRUE(fs::is_symlink(d / "link.dat"));
    }
    {
        SCOPED_TRACE("a second hard link sees the new text");
        const fs::path d = caseFolder("hard");
        writeFile(d / "a.dat", std::string(5000, 'o'));
        fs::create_hard_link(d / "a.dat", d / "b.dat");
        // The same inode and a link count of 2 afterwards show the file was rewritten in place,
        // not replaced.
        const ino_t ino = statOf(d / "a.dat").st_ino;
        EXPECT_EQ(inChild({}, [&] { saveFile(d / "a.dat", text); }), "saved");
        EXPECT_EQ(readFile(d / "a.dat"), text);
        EXPECT_EQ(readFile(d / "b.dat"), text);
        EXPECT_EQ(statOf(d / "a.dat").st_ino, ino);
        EXPECT_EQ(statOf(d / "a.dat").st_nlink, 2u);
        EXPECT_EQ(temporariesUnder(d), std::vector<std::string>{});
        EXPECT_EQ(test::listFolder(d), (std::vector<std::string>{"a.dat", "b.dat"}))
            << "the copy of the earlier bytes goes once the new ones are written";
    }
}

TEST_F(Saving, ExtendedAttributesStayWithTheFile) {
    const fs::path d = caseFolder("xattr");
    writeFile(d / "a.dat", "1,1\r\n");
    // Sets an attribute in the user namespace, and skips the test where the file system refuses
    // one.
    if (::setxattr((d / "a.dat").c_str(), "user.vellumo", "kept", 4, 0) != 0)
        GTEST_SKIP() << "this file system takes no user attributes: " << std::strerror(errno);
    EXPECT_EQ(inChild({}, [&] { saveFile(d / "a.dat", crlfText(4)); }), "saved");
    EXPECT_EQ(readFile(d / "a.dat"), crlfText(4));
    char value[16] = {};
    // getxattr returns the value's length, 4 bytes.
    EXPECT_EQ(::getxattr((d / "a.dat").c_str(), "user.vellumo", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
}

TEST_F(Saving, RootReplacingAnotherUsersFileKeepsOwnerGroupAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    const std::string text = crlfText(4);
    const fs::path d = caseFolder("owner");
    writeFile(d / "a.dat", "1,1\r\n");
    // Owned by 65534 with mode 0640; root's save must keep owner, group and mode although a new
    // inode shows the file was replaced by a rename.
    own(d / "a.dat", 65534, 65534);
    ::chmod((d / "a.dat").c_str(), 0640);
    const ino_t ino = statOf(d / "a.dat").st_ino;
    EXPECT_EQ(inChild({}, [&] { saveFile(d / "a.dat", text); }), "saved");
    const struct stat st = statOf(d / "a.dat");
    EXPECT_EQ(readFile(d / "a.dat"), text);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_NE(st.st_ino, ino) << "replaced whole by a renamed file";
}

// An ordinary user cannot give a file root's owner, so it is written in place.
TEST_F(Saving, UserWritingRootsFileWritesInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to own the file and become another user";
    const std::string text = crlfText(4);
    const fs::path d = caseFolder("rootfile");
    writeFile(d / "a.dat", "1,1\r\n");
    ::chmod((d / "a.dat").c_str(), 0666);
    own(d, kUser, kGroup);
    const ino_t ino = statOf(d / "a.dat").st_ino;
    EXPECT_EQ(inChild({true}, [&] { saveFile(d / "a.dat", text); }), "saved");
    const struct stat st = statOf(d / "a.dat");
    EXPECT_EQ(readFile(d / "a.dat"), text);
    // Owner 0 and the same inode: the user's save rewrote root's file in place.
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_ino, ino);
    EXPECT_EQ(temporariesUnder(d), std::vector<std::string>{});
}

// The copy an in-place rewrite keeps is named beside the real file, and
// its notice says where the earlier bytes are; without a copy there is none.
TEST_F(FileIo, AnEarlierCopyBesideAFileIsTold) {
    writeFile(dir / "a.dat", "new or partial");
    fs::create_symlink("a.dat", dir / "link.dat");
    // No copy exists yet, so the notice is empty.
    EXPECT_EQ(oldCopyNotice(dir / "a.dat"), "");
    writeFile(dir / "a.dat.vellumo-old", "1,1\r\n");
    // The copy name follows the link, so it sits beside a.dat, not beside link.dat.
    EXPECT_EQ(oldCopyName(dir / "link.dat"), dir / "a.dat.vellumo-old");
    const std::string copy = (dir / "a.dat.vellumo-old").string();
    EXPECT_EQ(oldCopyNotice(dir / "a.dat"),
              "\"" + copy + "\" holds the earlier bytes of \"" + (dir / "a.dat").string() +
                  "\": a rewrite of it was cut short. Compare the two, keep what is right and "
                  "remove the copy.");
    // Through the link and the file itself: one notice.
    EXPECT_EQ(oldCopyNotices({dir / "link.dat", dir / "a.dat", dir / "b.dat", ""}).size(), 1u);
    // A save that replaces the file whole goes ahead and leaves the copy.
    saveFile(dir / "a.dat", "2,2\r\n");
    // The copy still holds its earlier bytes after the whole-file replace.
    EXPECT_EQ(readFile(dir / "a.dat.vellumo-old"), "1,1\r\n");
}

// A long commit names its staged files before the descriptors run out;
// failing at the end, it still replaces nothing and leaves no temporary.
TEST_F(FileIo, ALongCommitIsWholeOrNothing) {
    // 300 targets, each staged before commit is called.
    std::vector<fs::path> names;
    for (int i = 0; i < 300; ++i)
        names.push_back(dir / ("f" + std::to_string(i)));
    {
        Commit commit({}, names);
        for (const fs::path& n : names)
            commit.stage(n, n.filename().string(), {SaveMode::Replace, false});
        // Writes all staged files; the Commit object is destroyed at the end of the block.
        commit.commit();
    }
    for (const fs::path& n : names) EXPECT_EQ(readFile(n), n.filename().string());
    // A folder as the 301st target makes staging fail at the last name, after the other 300 are
    // staged.
    fs::create_directory(dir / "last");
    names.push_back(dir / "last");
    try {
        Commit commit({}, names);
        for (const fs::path& n : names) commit.stage(n, "new", {SaveMode::Replace, false});
        ADD_FAILURE() << "a folder was written";
    } catch (const FileError& e) {
        EXPECT_EQ(e.file(), (dir / "last").string());
    }
    // The first 300 files keep the content of the first commit, so nothing was replaced.
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
        EXPECT_EQ(readFile(names[i]), names[i].filename().string());
    // 300 files plus the folder make 301 entries, so no temporary remains.
    EXPECT_EQ(test::listFolder(dir.path()).size(), 301u);
}

// Targets are compared by what they are, also when one is only staged.
TEST_F(FileIo, ACommitRefusesATargetThatIsAnInputOrAnotherTarget) {
    // second.dat is a hard link to in.dat, one file under two names.
    writeFile(dir / "in.dat", "1,1\r\n");
    fs::create_hard_link(dir / "in.dat", dir / "second.dat");
    fs::create_directory(dir / "sub");
    try {
        Commit commit({dir / "in.dat"}, {dir / "out.dat"});
        commit.stage(dir / "out.dat", "x");
        // sub/../out.dat names out.dat, which is already staged and does not yet exist, so the
        // check must also see a staged target for what it is.
        commit.stage(dir / "sub" / ".." / "out.dat", "y");
        ADD_FAILURE() << "a target twice";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("is the same file as the output"), std::string::npos)
            << e.what();
    }
    // The output is the input file under its second name and is refused when the Commit is built.
    EXPECT_THROW(Commit({dir / "in.dat"}, {dir / "second.dat"}), FileError);
    // Missing files under different names do not clash.
    EXPECT_NO_THROW(Commit({dir / "missing.dat"}, {dir / "missing.dat.out"}));
    // Every refusal left the folder as it was, with no out.dat written.
    EXPECT_EQ(test::listFolder(dir.path()),
              (std::vector<std::string>{"in.dat", "second.dat", "sub"}));
    EXPECT_EQ(readFile(dir / "in.dat"), "1,1\r\n");
}

// In a folder not made yet, two names clash when they will be one file,
// however they are spelled, and only then.
TEST_F(FileIo, ACommitTellsTheFilesOfANewFolderApartByWhatTheyWillBe) {
    fs::create_directory(dir / "sub");
    const fs::path a = dir / "new" / "a.bmp";
    const struct {
        fs::path other;
        bool clashes;
    } cases[] = {
        {dir / "new" / "." / "a.bmp", true},
        {dir / "sub" / ".." / "new" / "a.bmp", true},
        {dir / "new" / "deeper" / ".." / "a.bmp", true},
        {dir / "." / "new" / "a.bmp", true},
        {dir / "new" / "b.bmp", false},
        {dir / "new" / "a.bmp.bmp", false},
        {dir / "new2" / "a.bmp", false},
        {dir / "sub" / "a.bmp", false},
    };
    // Each case sits among 20 other targets of the same folder, as in a real run.
    for (const auto& c : cases) {
        // Among many of the folder's files, as a run declares them.
        std::vector<fs::path> targets;
        for (int i = 0; i < 20; ++i)
            targets.push_back(dir / "new" / ("f" + std::to_string(i) + ".bmp"));
        targets.push_back(a);
        targets.push_back(c.other);
        // Each clashing spelling names new/a.bmp once "." and "name/.." are taken out; the others
        // name a different file.
        if (c.clashes) {
            EXPECT_THROW(Commit({}, targets), FileError) << c.other;
        } else {
            EXPECT_NO_THROW(Commit({}, targets)) << c.other;
        }
    }
    // Building the Commit only checks the names; the new folder is not created.
    EXPECT_FALSE(fs::exists(dir / "new"));
}

} // namespace
} // namespace vellumo
