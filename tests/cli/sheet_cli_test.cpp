// vellumo-cli sheet: one numbered sequence through many keys, each way
// file for file what the frames command writes for that pair.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Cli.h"
#include "GifDecode.h"
#include "PngDecode.h"
#include "RunCli.h"
#include "TestSupport.h"

namespace vellumo {
namespace {

namespace fs = std::filesystem;
using test::crlf;
using test::readFile;
using test::writeFile;

using test::Result;
using test::runLib;

// Pads the number to three digits and adds ".bmp", so 7 gives "007.bmp"; the tests use 0 to 999.
std::string name3(int i) {
    std::string s = std::to_string(i);
    return std::string(3 - s.size(), '0') + s + ".bmp";
}

// Each test gets three keys of eight CRLF entries each, with the same count in every key, so any
// pair of them lines up.
class SheetCli : public test::TempDirTest {
protected:
    void SetUp() override {
        fs::create_directory(dir / "keys");
        writeFile(dir / "keys" / "a.dat",
                  crlf({"40,30", "120,30", "120,90", "40,90", "40,30", "-1,-1", "80,60", "-3,-3"}));
        writeFile(dir / "keys" / "b.dat",
                  crlf({"80,10", "150,60", "80,110", "10,60", "80,10", "-1,-1", "80,40", "-3,-3"}));
        writeFile(dir / "keys" / "c.dat",
                  crlf({"20,20", "20,100", "140,100", "140,20", "20,20", "-1,-1", "10,10", "-3,-3"}));
    }
    // The CLI is always given full paths under the temporary folder, so it never depends on the
    // working directory.
    std::string at(const std::string& name) const { return (dir / name).string(); }
    // The frames command's files for one pair.
    std::vector<std::string> pair(const std::string& from, const std::string& to, int N,
                                  const std::string& timing, const std::string& folder) {
        // Line width 3 matches the sheet runs it is compared against.
        const Result r =
            runLib({"frames", at("keys/" + from), at("keys/" + to), "-n", std::to_string(N),
                    "--timing", timing, "--line-width", "3", "--out", at(folder)});
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> bytes;
        // A way of N frames writes N+1 files, from 000 holding the first key through N holding the
        // second.
        for (int i = 0; i <= N; ++i)
            bytes.push_back(readFile(dir / folder / name3(i)));
        return bytes;
    }
};

// The expected sequence is assembled from two frames runs: 3 + 9 + 2 + 12 + 2 = 28 files.
TEST_F(SheetCli, ThreeKeysWithHoldsAreThePairRunsJoinedFileForFile) {
    // The sheet lives beside its keys, run from elsewhere: names are the
    // sheet folder's.
    writeFile(dir / "keys" / "walk.sheet", "# three keys\n"
                                           "a.dat frames=10 timing=ease-out hold=2\n"
                                           "b.dat frames=12 hold=1\n"
                                           "c.dat hold=2\n");
    const Result r = runLib({"sheet", at("keys/walk.sheet"), "--out", at("seq"), "--line-width",
                             "3", "--gif", at("walk.gif"), "--fps", "10"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto ab = pair("a.dat", "b.dat", 10, "ease-out", "ab");
    // b.dat sets no timing, so the test expects its way to be linear.
    const auto bc = pair("b.dat", "c.dat", 12, "linear", "bc");
    std::vector<std::string> expected;
    // a shown once plus hold=2 makes three copies of the first frame.
    expected.insert(expected.end(), 3, ab[0]);
    // ab's last frame is left out because b.dat is shown as bc[0] next.
    expected.insert(expected.end(), ab.begin() + 1, ab.end() - 1);
    // b shown once plus hold=1.
    expected.insert(expected.end(), 2, bc[0]);
    expected.insert(expected.end(), bc.begin() + 1, bc.end());
    // The last key c.dat has hold=2, adding two more copies of its frame.
    expected.insert(expected.end(), 2, bc.back());
    const std::vector<std::string> names = test::listFolder(dir / "seq");
    ASSERT_EQ(names.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(names[i], name3(static_cast<int>(i)));
        EXPECT_EQ(readFile(dir / "seq" / names[i]), expected[i]) << names[i];
    }
    // The summary counts keys, ways between neighbouring keys, and files written, 28 here.
    EXPECT_NE(r.out.find("3 keys, 2 ways, wrote " + std::to_string(expected.size()) + " frames"),
              std::string::npos)
        << r.out;

    const test::DecodedGif gif = test::decodeGif(readFile(dir / "walk.gif"));
    ASSERT_EQ(gif.frames.size(), expected.size());
    // The GIF frames must hold the same pixels as the BMP files, in the same order.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(gif.frames[i].pixels, test::decodeBmp(expected[i]).pixels) << i;
}

TEST_F(SheetCli, ACycleEndsWithoutTheFirstFrameAgain) {
    writeFile(dir / "keys" / "loop.sheet", "a.dat\nb.dat frames=11\ncycle\n");
    const Result r = runLib({"sheet", at("keys/loop.sheet"), "--out", at("seq")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> names = test::listFolder(dir / "seq");
    // With cycle, the sheet has a way back from b.dat to a.dat, giving two ways of 10 and 11
    // frames.
    ASSERT_EQ(names.size(), 21u); // 10 + 11, the last way stopping short of a
    EXPECT_NE(readFile(dir / "seq" / names.back()), readFile(dir / "seq" / names.front()));
}

TEST_F(SheetCli, FormatAndScaleAsForFrames) {
    // The PNG sequence is the BMP sequence twice as large; smooth frames
    // and SVGs get the strokes they are drawn from.
    writeFile(dir / "keys" / "two.sheet", "a.dat hold=1\nb.dat\n");
    ASSERT_EQ(runLib({"sheet", at("keys/two.sheet"), "--out", at("bmp")}).status, 0);
    const Result r = runLib({"sheet", at("keys/two.sheet"), "--out", at("png"), "--format", "png",
                             "--scale", "2", "--gif", at("png.gif")});
    ASSERT_EQ(r.status, 0) << r.err;
    // a.dat's way writes 11 files and hold=1 adds one, so 12 files are numbered 000 to 011.
    EXPECT_NE(r.out.find("wrote 12 frames 000.png to 011.png"), std::string::npos) << r.out;
    const test::DecodedGif gif = test::decodeGif(readFile(dir / "png.gif"));
    ASSERT_EQ(gif.frames.size(), 12u);
    // These indices cover the held copy, a middle frame and the last file.
    for (int i : {0, 1, 6, 11}) {
        const test::Bitmap small = test::decodeBmp(readFile(dir / "bmp" / name3(i)));
        const std::string png = "00" + std::to_string(i) + ".png";
        const test::DecodedPng big =
            test::decodePng(readFile(dir / "png" / (i < 10 ? png : png.substr(1))));
        ASSERT_EQ(big.image.width, 320);
        int wrong = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                wrong += big.image.at(x, y) != small.at(x / 2, y / 2);
        EXPECT_EQ(wrong, 0) << i;
        // The GIF from the scaled run carries the PNG's pixels, not the BMP's.
        EXPECT_EQ(gif.frames[static_cast<std::size_t>(i)].pixels, big.image.pixels) << i;
    }
    for (const char* format : {"svg", "bmp"}) {
        const Result s = runLib({"sheet", at("keys/two.sheet"), "--out",
                                 at(std::string("s") + format), "--format", format, "--smooth"});
        ASSERT_EQ(s.status, 0) << format << ": " << s.err;
        EXPECT_EQ(test::listFolder(dir / (std::string("s") + format)).size(), 12u) << format;
    }
}

TEST_F(SheetCli, SheetErrorsExitTwoNamingTheLineAndWriteNothing) {
    struct Case {
        std::string text;
        std::string says;
    };
    // Each case pairs a sheet text with a fragment its error must contain.
    const Case cases[] = {
        {"a.dat frames=5\nb.dat\n", "line 1: \"frames=5\""},
        {"a.dat\nmissing.dat\n", "line 2: \"missing.dat\" is not found."},
        {"a.dat\n", "at least two keys"},
        {"a.dat timing=wobble\nb.dat\n", "\"timing=wobble\""},
        {"a.dat\nbad.sheet\n", "line 2: \"bad.sheet\" is this sheet, not an outline file."},
        {"a.dat hold=0x1\nb.dat\n", "\"hold=0x1\" is not a whole number in decimal digits."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        writeFile(dir / "keys" / "bad.sheet", c.text);
        const Result r = runLib({"sheet", at("keys/bad.sheet"), "--out", at("none")});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("bad.sheet"), std::string::npos) << r.err;
        // On any error, the output folder must not even be created.
        EXPECT_FALSE(fs::exists(dir / "none"));
    }
    // A sheet file that cannot be read also exits with 2, and its name appears even without --out.
    const Result missing = runLib({"sheet", at("nowhere.sheet")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("nowhere.sheet"), std::string::npos) << missing.err;
}

TEST_F(SheetCli, TheLastKeysWayOptionsAreAWarningOnStderr) {
    writeFile(dir / "keys" / "w.sheet", "a.dat\nb.dat frames=20\n");
    const Result r = runLib({"sheet", at("keys/w.sheet"), "--out", at("seq")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("warning"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
    // a.dat's way keeps the default count: 11 files.
    EXPECT_EQ(test::listFolder(dir / "seq").size(), 11u);
}

// "smooth" on a sheet of two keys changes nothing; on keys that do not line
// up it is refused before anything is made.
TEST_F(SheetCli, ASmoothSheetOfTwoKeysWritesTheSameBytesAndKeysMustLineUp) {
    writeFile(dir / "keys" / "plain.sheet", "a.dat frames=12 timing=ease-in motion=rigid\nb.dat\n");
    writeFile(dir / "keys" / "smooth.sheet",
              "a.dat frames=12 timing=ease-in motion=rigid\nb.dat\nsmooth\n");
    ASSERT_EQ(runLib({"sheet", at("keys/plain.sheet"), "--out", at("plain")}).status, 0);
    const Result r = runLib({"sheet", at("keys/smooth.sheet"), "--out", at("smooth")});
    ASSERT_EQ(r.status, 0) << r.err;
    // A two-key sheet with smooth gives no warning.
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(test::listFolder(dir / "smooth"), test::listFolder(dir / "plain"));
    for (int i = 0; i <= 12; ++i)
        EXPECT_EQ(readFile(dir / "smooth" / name3(i)), readFile(dir / "plain" / name3(i))) << i;

    writeFile(dir / "keys" / "short.dat", crlf({"10,10", "20,20", "-3,-3"}));
    writeFile(dir / "keys" / "bad.sheet", "a.dat\nb.dat\n\nshort.dat\nsmooth\ncycle\n");
    const Result bad = runLib({"sheet", at("keys/bad.sheet"), "--out", at("none")});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("bad.sheet\", line 4: \"short.dat\" has 3 entries where \"b.dat\" "
                           "(line 2) has 8"),
              std::string::npos)
        << bad.err;
    EXPECT_FALSE(fs::exists(dir / "none"));
}

} // namespace
} // namespace vellumo
