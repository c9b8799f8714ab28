#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "outline/Errors.h"
#include "outline/FileIo.h"

namespace vellumo {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

class FileIo : public test::TempDirTest {};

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
    writeFile(dir / "bin", std::string("\0\xff\r\n", 4));
    EXPECT_EQ(readFileBytes(dir / "bin"), std::string("\0\xff\r\n", 4));
    const std::string full(kMaxReadBytes, '7');
    writeFile(dir / "full", full);
    EXPECT_EQ(readFileBytes(dir / "full"), full);
}

TEST_F(FileIo, RefusesLargeFilesAndUnreadableOnes) {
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
    EXPECT_TRUE(FileExists(dir / "pipe.dat"));
    EXPECT_THROW(readFileBytes(dir / "pipe.dat"), FileError);
    EXPECT_THROW(readFileBytes("/dev/zero"), FileError);
}

TEST_F(FileIo, WriteCreatesAndReplacesWithoutLeavingTemporaries) {
    writeFileAtomic(dir / "out.dat", "first");
    EXPECT_EQ(readFile(dir / "out.dat"), "first");
    writeFileAtomic(dir / "out.dat", "second, longer");
    EXPECT_EQ(readFile(dir / "out.dat"), "second, longer");
    writeFileAtomic(dir / "out.dat", "");
    EXPECT_EQ(readFile(dir / "out.dat"), "");
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"out.dat"});
}

mode_t modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0);
    return st.st_mode & 07777;
}

TEST_F(FileIo, NewFilesGetTheUsualModeAndReplacedFilesKeepTheirs) {
    const mode_t old = ::umask(022);
    const std::pair<mode_t, mode_t> cases[] = {{022, 0644}, {077, 0600}, {002, 0664}};
    for (const auto& [mask, mode] : cases) {
        ::umask(mask);
        const fs::path name = dir / ("new" + std::to_string(mask) + ".dat");
        writeFileAtomic(name, "x");
        EXPECT_EQ(modeOf(name), mode) << std::oct << mask;
    }
    ::umask(022);
    writeFileAtomic(dir / "kept.dat", "x");
    ::chmod((dir / "kept.dat").c_str(), 0640);
    writeFileAtomic(dir / "kept.dat", "y");
    EXPECT_EQ(modeOf(dir / "kept.dat"), 0640u);
    ::umask(old);
}

TEST_F(FileIo, FailedWriteNamesTheFileAndLeavesTheFolderAsItWas) {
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
            writeFileAtomic(c.name, "bytes");
            ADD_FAILURE() << c.name;
        } catch (const FileError& e) {
            EXPECT_EQ(e.file(), c.name.string());
            const std::string msg = e.what();
            EXPECT_NE(msg.find(c.name.string()), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.reason), std::string::npos) << msg;
        }
    }
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"003.bmp"});
    EXPECT_EQ(readFile(dir / "003.bmp" / "inside"), "kept");
}

// A write that fails half-way (the file size limit stops it; this works for
// root too) must leave the earlier file untouched.
TEST_F(FileIo, WriteFailingHalfWayKeepsTheEarlierFile) {
    writeFile(dir / "keep.dat", "10,10\r\n-3,-3\r\n");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        writeFileAtomic(dir / "keep.dat", std::string(100000, 'x'));
    } catch (const FileError& e) {
        threw = true;
        EXPECT_NE(std::string(e.what()).find("keep.dat"), std::string::npos);
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(threw);
    EXPECT_EQ(readFile(dir / "keep.dat"), "10,10\r\n-3,-3\r\n");
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"keep.dat"});
}

} // namespace
} // namespace vellumo
