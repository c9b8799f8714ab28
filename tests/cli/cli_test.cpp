// vellumo-cli: usage errors and their exit status, failures naming the file
// (and line), frames, step outlines and the GIF against the BMPs. Called
// in-process; the built executable is run only to show it ends the same way.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Version.h"
#include "Cli.h"
#include "GifDecode.h"
#include "PngDecode.h"
#include "RunCli.h"
#include "SvgRead.h"
#include "TestSupport.h"
#include "matching/Match.h"
#include "outline/LineList.h"

namespace vellumo {
namespace {

namespace fs = std::filesystem;
using test::crlf;
using test::lineCount;
using test::readFile;
using test::shellQuoted;
using test::writeFile;

using test::Result;
using test::runLib;

// The built executable, run from the folder `cwd`.
Result runBinary(const std::vector<std::string>& args, const fs::path& cwd) {
    // The whole command runs in one shell, so the cd applies to the executable and relative names
    // in args resolve inside cwd, as they do for runIn. Both streams go to files in cwd and are
    // read back byte for byte, so they can be compared with the in-process streams.
    std::string command = "cd " + shellQuoted(cwd.string()) + " && " + shellQuoted(VELLUMO_CLI);
    for (const std::string& a : args)
        command += " " + shellQuoted(a);
    command +=
        " >" + shellQuoted((cwd / ".out").string()) + " 2>" + shellQuoted((cwd / ".err").string());
    const int raw = std::system(command.c_str());
    Result r;
    // std::system returns a wait status here. A run ended by a signal rather than by exit gets -1,
    // the same value an unset Result holds.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readFile(cwd / ".out");
    r.err = readFile(cwd / ".err");
    // Removing the capture files keeps them out of the folder listings that later checks compare.
    fs::remove(cwd / ".out");
    fs::remove(cwd / ".err");
    return r;
}

// "007.png" for step 7.
std::string numbered(int i, const std::string& ending) {
    // Pads to three digits for i up to 99: 7 gives "007" and 42 gives "042", matching the frame
    // names 000 to 010 that the runs write.
    return (i < 10 ? "00" : "0") + std::to_string(i) + ending;
}

// In-process from the folder `cwd`, for names given as a user types them.
Result runIn(const std::vector<std::string>& args, const fs::path& cwd) {
    // back's member is set when back is built, before the change of folder, so it holds the folder
    // to return to. Its destructor restores that folder even when runLib throws, so later tests
    // keep their own working folder.
    struct Back {
        fs::path to = fs::current_path();
        ~Back() { fs::current_path(to); }
    } back;
    fs::current_path(cwd);
    return runLib(args);
}

// Two strokes of two points, split by -1,-1 and closed by the -3,-3 end marker, with the markers
// on the same lines in both files, so the pair lines up point for point. Linear step 3 of 10 takes
// x 20 to 40 to 26 and y 10 to 20 to 13.
const std::string kBegin = crlf({"10,10", "20,10", "-1,-1", "50,50", "60,60", "-3,-3"});
const std::string kEnd = crlf({"10,20", "40,10", "-1,-1", "70,50", "80,80", "-3,-3"});

// Each test starts with cat.dat and dog.dat in its own temporary folder dir. Many tests compare
// the folder's listing against exactly these two names plus what the run should write.
class CliTest : public test::TempDirTest {
protected:
    void SetUp() override {
        writeFile(dir / "cat.dat", kBegin);
        writeFile(dir / "dog.dat", kEnd);
    }
    // Absolute paths let runLib run without changing folder; runIn is used where names are given
    // as a user types them.
    std::string at(const std::string& name) const { return (dir / name).string(); }
    std::vector<std::string> files(const std::string& folder) const {
        return test::listFolder(dir / folder);
    }
};

// ---- usage ----------------------------------------------------------------

struct UsageCase {
    // The full argument list of one refused command.
    std::vector<std::string> args;
    std::string says; // part of the one line on stderr
};

// Every case must fail before anything is written: status 2, exactly one stderr line naming the
// offending part and pointing to --help, an empty stdout, and at the end a folder holding only the
// two inputs. The ranges behind the cases are --frames 10 to 99, --line-width 1 to 3, --width 1 to
// 4096, --fps 1 to 50, and --export below the frame count.
TEST_F(CliTest, UsageErrorsExitTwoWithOneLineAndWriteNothing) {
    // Some cases are not plain ranges. --turns 1 or 2 without a motion, and -1 with linear, are
    // refused, while linear with 0 passes in the motion test. spacing needs one fraction fewer
    // than the frames, 9 for the default 10 and 2 for --at 1/3. --format is case sensitive, --bmp
    // and --frame exclude each other, and width times scale of 8192, 4112 and 6000 is refused.
    const std::vector<UsageCase> cases = {
        {{}, "subcommand"},
        {{"paint"}, "paint"},
        {{"frames", "cat.dat"}, "END"},
        {{"frames", "cat.dat", "dog.dat", "--frames", "9"}, "--frames"},
        {{"frames", "cat.dat", "dog.dat", "--frames", "100"}, "--frames"},
        {{"frames", "cat.dat", "dog.dat", "--frames", "ten"}, "--frames"},
        {{"frames", "cat.dat", "dog.dat", "--line-width", "0"}, "--line-width"},
        {{"frames", "cat.dat", "dog.dat", "--line-width", "4"}, "--line-width"},
        {{"frames", "cat.dat", "dog.dat", "--width", "0"}, "--width"},
        {{"frames", "cat.dat", "dog.dat", "--width", "-160"}, "--width"},
        {{"frames", "cat.dat", "dog.dat", "--width", "4097"}, "--width"},
        {{"frames", "cat.dat", "dog.dat", "--export", "10"}, "--export"},
        {{"frames", "cat.dat", "dog.dat", "--frames", "20", "--export", "20"}, "--export"},
        {{"frames", "cat.dat", "dog.dat", "--export", "-1"}, "--export"},
        {{"frames", "cat.dat", "dog.dat", "--timing", "bounce"}, "--timing"},
        {{"frames", "cat.dat", "dog.dat", "--motion", "spin"}, "--motion"},
        {{"frames", "cat.dat", "dog.dat", "--turns", "1"}, "--turns"},
        {{"frames", "cat.dat", "dog.dat", "--motion", "linear", "--turns", "-1"}, "--turns"},
        {{"frames", "cat.dat", "dog.dat", "--motion", "rigid", "--turns", "1001"}, "--turns"},
        {{"frames", "cat.dat", "dog.dat", "--motion", "rigid", "--turns", "half"}, "--turns"},
        {{"step", "cat.dat", "dog.dat", "--at", "0.5", "--out", "s.dat", "--turns", "2"}, "--turns"},
        {{"frames", "cat.dat", "dog.dat", "--fps", "0"}, "--fps"},
        {{"frames", "cat.dat", "dog.dat", "--fps", "101"}, "--fps"},
        {{"frames", "cat.dat", "dog.dat", "--fps", "51"}, "--fps: \"51\" is not in the range 1 to 50"},
        {{"frames", "cat.dat", "dog.dat", "--gif", ""}, "--gif"},
        {{"frames", "cat.dat", "dog.dat", "--out", ""}, "--out"},
        {{"frames", "cat.dat", "dog.dat", "--timing", "spacing(0.5)"},
         "--timing: spacing gives 1 fraction; a run of 10 frames needs 9"},
        {{"frames", "cat.dat", "dog.dat", "--timing", "steps(0)"}, "--timing"},
        {{"frames", "cat.dat", "dog.dat", "--timing", "cubic-bezier(2,0,1,1)"}, "--timing"},
        {{"step", "cat.dat", "dog.dat", "--at", "1/3", "--timing", "spacing(0.5)", "--out",
          "s.dat"},
         "--timing: spacing gives 1 fraction; a run of 3 frames needs 2"},
        {{"step", "cat.dat", "dog.dat", "--at", "0.5", "--out", ""}, "--out"},
        {{"step", "cat.dat", "dog.dat", "--at", "0.5", "--out", "s.dat", "--bmp", ""}, "--bmp"},
        {{"step", "cat.dat", "dog.dat", "--at", "0.000000000000001", "--out", "s.dat"}, "--at"},
        {{"step", "cat.dat", "dog.dat", "--at", "0x1/10", "--out", "s.dat"}, "--at"},
        {{"step", "cat.dat", "dog.dat", "--at", "1/ 10", "--out", "s.dat"}, "--at"},
        {{"match", "cat.dat", "dog.dat", "--out-begin", "", "--out-end", "b.dat"}, "--out-begin"},
        {{"frames", "cat.dat", "dog.dat", "--colour", "red"}, "--colour"},
        {{"step", "cat.dat", "dog.dat", "--out", "s.dat"}, "--at"},
        {{"step", "cat.dat", "dog.dat", "--at", "0.5"}, "--out"},
        {{"step", "cat.dat", "dog.dat", "--at", "1.5", "--out", "s.dat"}, "--at"},
        {{"step", "cat.dat", "dog.dat", "--at", "-0.1", "--out", "s.dat"}, "--at"},
        {{"step", "cat.dat", "dog.dat", "--at", "nan", "--out", "s.dat"}, "--at"},
        {{"step", "cat.dat", "dog.dat", "--at", "half", "--out", "s.dat"}, "--at"},
        {{"step", "cat.dat", "dog.dat", "--at", "11/10", "--out", "s.dat"}, "--at"},
        {{"step", "cat.dat", "dog.dat", "--at", "3/0", "--out", "s.dat"}, "--at"},
        {{"step", "cat.dat", "dog.dat", "--at", "-1/10", "--out", "s.dat"}, "--at"},
        {{"step", "cat.dat", "dog.dat", "--at", "1/", "--out", "s.dat"}, "--at"},
        {{"check", "cat.dat"}, "END"},
        {{"frames", "cat.dat", "dog.dat", "--format", "jpg"}, "--format"},
        {{"frames", "cat.dat", "dog.dat", "--format", "PNG"}, "--format"},
        {{"frames", "cat.dat", "dog.dat", "--scale", "0"}, "--scale"},
        {{"frames", "cat.dat", "dog.dat", "--scale", "17"}, "--scale"},
        {{"frames", "cat.dat", "dog.dat", "--scale", "2x"}, "--scale"},
        {{"frames", "cat.dat", "dog.dat", "--width", "4096", "--scale", "2"}, "--scale"},
        {{"frames", "cat.dat", "dog.dat", "--width", "257", "--scale", "16"}, "--scale"},
        {{"step", "cat.dat", "dog.dat", "--at", "0.5", "--out", "s.dat", "--bmp", "a.bmp",
          "--frame", "b.bmp"},
         "--frame"},
        {{"step", "cat.dat", "dog.dat", "--at", "0.5", "--out", "s.dat", "--frame", "a.png",
          "--width", "2000", "--scale", "3"},
         "--scale"},
    };
    // shown joins the arguments, so each failed expectation names its case.
    for (const UsageCase& c : cases) {
        std::string shown;
        for (const auto& a : c.args)
            shown += a + " ";
        // Run from dir, so the bare names cat.dat and dog.dat resolve as a user would type them.
        const Result r = runIn(c.args, dir.path());
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_EQ(lineCount(r.err), 1) << shown << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << shown << "\n" << r.err;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << shown << "\n" << r.err;
        EXPECT_EQ(r.out, "") << shown;
    }
    // No case, whatever point it failed at, left a file or folder behind.
    EXPECT_EQ(files("."), (std::vector<std::string>{"cat.dat", "dog.dat"}));
}

// Each subcommand's --help exits 0 and writes to stdout only, carrying the rules every subcommand
// shares. --version after a subcommand prints the same single line as at the top level.
TEST_F(CliTest, HelpForEachSubcommandAndVersion) {
    const std::vector<std::string> subs{"frames", "step", "check", "match"};
    for (const std::string& sub : subs) {
        const Result r = runIn({sub, "--help"}, dir.path());
        EXPECT_EQ(r.status, 0) << sub;
        EXPECT_NE(r.out.find(sub), std::string::npos) << r.out;
        EXPECT_EQ(r.err, "") << sub;
        // The shared rules: numbers, folders, and -- before a dashed name.
        EXPECT_NE(r.out.find("(012 is 12)"), std::string::npos) << sub << "\n" << r.out;
        EXPECT_NE(r.out.find("Every folder missing on the way to an output file"),
                  std::string::npos)
            << sub;
        EXPECT_NE(r.out.find("-- ends them"), std::string::npos) << sub;
        const Result version = runIn({sub, "--version"}, dir.path());
        EXPECT_EQ(version.status, 0) << sub;
        EXPECT_EQ(version.out, "vellumo-cli " + std::string(kVersion) + "\n") << sub;
        EXPECT_EQ(version.err, "") << sub;
    }
    // frames --help must name each option, each timing syntax and the fps range.
    const Result frames = runIn({"frames", "--help"}, dir.path());
    for (const char* option :
         {"--frames", "--line-width", "--width", "--export", "--out", "--timing", "--gif", "--fps",
          "--motion", "--turns", "1 to 50", "cubic-bezier(x1,y1,x2,y2)", "steps(n)",
          "spacing(f1,...,fN-1)"})
        EXPECT_NE(frames.out.find(option), std::string::npos) << option;
    const Result match = runIn({"match", "--help"}, dir.path());
    EXPECT_NE(match.out.find("Lines after an outline's end marker are dropped."),
              std::string::npos)
        << match.out;
    // The top-level help lists every subcommand.
    const Result top = runIn({"--help"}, dir.path());
    EXPECT_EQ(top.status, 0);
    for (const std::string& sub : subs)
        EXPECT_NE(top.out.find(sub), std::string::npos) << sub;
    const Result version = runIn({"--version"}, dir.path());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "vellumo-cli " + std::string(kVersion) + "\n");
}

// Every integer option reads decimal digits as written: leading zeros do
// not make octal, and anything but a sign and digits is refused, naming the
// option and the text.
TEST_F(CliTest, IntegerOptionsAreReadAsWritten) {
    // Each Option splits a command around the integer under test. says12 and says19 are pieces of
    // the stdout summary expected when 12 or 19 is accepted. Both empty, as for --line-width,
    // means 12 and 19 are out of range and must fail. range is the wording of the error. With
    // --width 12 the height is 12 × 0.75 = 9; with 19 it is 14.25, so 14.
    struct Option {
        std::vector<std::string> before; // the command up to the option
        std::string option;
        std::vector<std::string> after;
        // What the summary says for 12 and for 19; the range the option has.
        std::string says12, says19, range;
    };
    // --export comes after -n 30, so that 12 and 19 fall below the frame count. --fps is tried
    // with --gif, because its value shows in the GIF part of the summary.
    const std::vector<Option> options = {
        {{"frames", at("cat.dat"), at("dog.dat")}, "--frames", {"--out", at("o")},
         "wrote 13 frames", "wrote 20 frames", "10 to 99"},
        {{"frames", at("cat.dat"), at("dog.dat")}, "-n", {"--out", at("o")}, "wrote 13 frames",
         "wrote 20 frames", "10 to 99"},
        {{"frames", at("cat.dat"), at("dog.dat"), "-n", "30"}, "--export", {"--out", at("o")},
         "the step 12 outline", "the step 19 outline", "0 to 98"},
        {{"frames", at("cat.dat"), at("dog.dat")}, "--width", {"--out", at("o")}, "(12 x 9,",
         "(19 x 14,", "1 to 4096"},
        {{"frames", at("cat.dat"), at("dog.dat"), "--gif", at("g.gif")}, "--fps",
         {"--out", at("o")}, "(12 frames a second", "(19 frames a second", "1 to 50"},
        {{"frames", at("cat.dat"), at("dog.dat")}, "--line-width", {"--out", at("o")}, "", "",
         "1 to 3"},
        {{"step", at("cat.dat"), at("dog.dat"), "--at", "1/2"}, "--width",
         {"--out", at("s.dat"), "--bmp", at("s.bmp")}, "(12 x 9)", "(19 x 14)", "1 to 4096"},
        {{"step", at("cat.dat"), at("dog.dat"), "--at", "1/2"}, "--line-width",
         {"--out", at("s.dat")}, "", "", "1 to 3"},
    };
    // A value of -1 marks text that is no integer at all, whose error says so; any other value
    // either lands in the option's range or draws the range error. 012 must be 12, not octal 10.
    // 99999999999 carries 100000, a value no option accepts, so it draws the range error rather
    // than the digits error.
    struct Text {
        std::string text;
        int value; // -1: not an integer at all
    };
    // Digits past 32 bits are a number out of every range.
    const std::vector<Text> texts = {{"012", 12}, {"019", 19},  {"+12", 12},
                                     {"-0", 0},   {"0x0C", -1}, {"1e1", -1},
                                     {" 12", -1}, {"12 ", -1},  {"99999999999", 100000}};
    for (const Option& o : options) {
        const std::string sub = o.before.front();
        for (const Text& t : texts) {
            std::vector<std::string> args = o.before;
            args.push_back(o.option);
            args.push_back(t.text);
            args.insert(args.end(), o.after.begin(), o.after.end());
            const std::string shown = o.option + " \"" + t.text + "\"";
            // Absolute paths are used here, so runLib needs no change of folder.
            const Result r = runLib(args);
            const std::string name = o.option == "-n" ? "--frames" : o.option;
            // The outcome follows from the value alone. 12 or 19 with a summary piece must
            // succeed. 0 succeeds only for --export, whose range starts at 0. Everything else must
            // fail: -0 with --width reads as 0 and draws "is not in the range 1 to 4096".
            const std::string says = t.value == 12 ? o.says12 : t.value == 19 ? o.says19 : "";
            const bool inRange = !says.empty();
            const bool zeroOk = t.value == 0 && o.option == "--export";
            if (inRange || zeroOk) {
                EXPECT_EQ(r.status, 0) << shown << "\n" << r.err;
                if (inRange) {
                    EXPECT_NE(r.out.find(says), std::string::npos) << shown << "\n" << r.out;
                }
                continue;
            }
            EXPECT_EQ(r.status, 2) << shown;
            EXPECT_EQ(r.out, "") << shown;
            // The error is a single exact line: the program, the subcommand, the option's long
            // name even when -n was typed, the text as given in quotes, the reason and the help
            // pointer.
            const std::string why = t.value < 0 ? "is not a whole number in decimal digits"
                                                : "is not in the range " + o.range;
            EXPECT_EQ(r.err, "vellumo-cli " + sub + ": " + name + ": \"" + t.text + "\" " + why +
                                 " (see vellumo-cli " + sub + " --help)\n")
                << shown;
        }
    }
    // The step of --at is read the same way: 012/020 is 12/20.
    ASSERT_EQ(runLib({"step", at("cat.dat"), at("dog.dat"), "--at", "012/020", "--out",
                      at("a.dat")})
                  .status,
              0);
    ASSERT_EQ(runLib({"step", at("cat.dat"), at("dog.dat"), "--at", "+12/20", "--out",
                      at("b.dat")})
                  .status,
              0);
    ASSERT_EQ(runLib({"step", at("cat.dat"), at("dog.dat"), "--at", "0.6", "--out", at("c.dat")})
                  .status,
              0);
    // 0.6 is 12/20 written as a decimal, so matching c.dat shows that both 012/020 and +12/20 were
    // read as 12/20.
    EXPECT_EQ(readFile(dir / "a.dat"), readFile(dir / "c.dat"));
    EXPECT_EQ(readFile(dir / "b.dat"), readFile(dir / "c.dat"));
}

// After the options, -- ends them: a file whose name begins with a dash.
TEST_F(CliTest, DoubleDashEndsTheOptions) {
    // A file whose name begins with a dash, holding the begin outline.
    writeFile(dir / "-x.dat", kBegin);
    // After --, -x.dat is a name, and the run writes the default eleven frames into o, ending with
    // 010.bmp.
    Result r = runIn({"frames", "--out", "o", "--", "-x.dat", "dog.dat"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "o" / "010.bmp"));
    r = runIn({"check", "--", "-x.dat", "dog.dat"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    r = runIn({"frames", "-x.dat", "dog.dat"}, dir.path());
    EXPECT_EQ(r.status, 2); // without it, -x is an option
}

// One rule for every output path: the folders missing on its way are made.
TEST_F(CliTest, EveryOutputMakesItsMissingFolders) {
    // Every kind of output path in one place, each under folders that do not exist yet: the frame
    // folder, the GIF, the export inside the frame folder, the step outline and its BMP, and both
    // match outputs.
    const std::vector<std::vector<std::string>> commands = {
        {"frames", "cat.dat", "dog.dat", "--out", "f/g", "--gif", "h/i/run.gif", "--export", "2"},
        {"step", "cat.dat", "dog.dat", "--at", "0.5", "--out", "s/t/u.dat", "--bmp", "v/w.bmp"},
        {"match", "cat.dat", "dog.dat", "--out-begin", "m/b.dat", "--out-end", "n/o/e.dat"},
    };
    for (const auto& c : commands) {
        const Result r = runIn(c, dir.path());
        EXPECT_EQ(r.status, 0) << c.front() << "\n" << r.err;
    }
    // The export lands in the --out folder as f/g/cat-dog002.dat, not beside the GIF.
    for (const char* file : {"f/g/010.bmp", "f/g/cat-dog002.dat", "h/i/run.gif", "s/t/u.dat",
                             "v/w.bmp", "m/b.dat", "n/o/e.dat"})
        EXPECT_TRUE(fs::is_regular_file(dir / file)) << file;
    // A folder that cannot be made (a file stands in its way) is named, and
    // nothing is written.
    writeFile(dir / "taken", "a file");
    // Each command is blocked at a different output, including a GIF, a BMP and an end outline
    // that come after an output that would have worked.
    const std::vector<std::vector<std::string>> blocked = {
        {"frames", "cat.dat", "dog.dat", "--out", "taken/f"},
        {"frames", "cat.dat", "dog.dat", "--out", "x", "--gif", "taken/run.gif"},
        {"step", "cat.dat", "dog.dat", "--at", "0.5", "--out", "y.dat", "--bmp", "taken/w.bmp"},
        {"match", "cat.dat", "dog.dat", "--out-begin", "z.dat", "--out-end", "taken/e.dat"},
    };
    // Each blocked run exits 2 with one stderr line naming the file in the way.
    for (const auto& c : blocked) {
        const Result r = runIn(c, dir.path());
        EXPECT_EQ(r.status, 2) << c.front();
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find("taken"), std::string::npos) << r.err;
    }
    // The outputs that were not blocked were not written either: no frame in x, no y.dat and no
    // z.dat. Each command writes all of its outputs or none.
    for (const char* file : {"x/000.bmp", "y.dat", "z.dat"})
        EXPECT_FALSE(fs::exists(dir / file)) << file;
}

// The executable is the library behind main(): the same status and the same
// bytes on each of its two streams, for each kind of ending.
TEST_F(CliTest, TheExecutableEndsAsTheLibraryDoes) {
    writeFile(dir / "p5.dat", crlf({"1,1", "2,2", "3,3", "4,4", "-1,-1", "6,6", "-3,-3"}));
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // One case for each exit status: 0 for --version and a matching check, 1 for a failed check,
    // and 2 for a missing file and for a usage error.
    const Case cases[] = {
        {{"--version"}, 0},
        {{"check", "cat.dat", "dog.dat"}, 0},
        {{"check", "p5.dat", "cat.dat"}, 1},
        {{"frames", "none.dat", "dog.dat"}, 2},
        {{"frames", "cat.dat", "dog.dat", "--frames", "9"}, 2},
    };
    // The binary and the library run in the same folder with the same arguments. Their status and
    // both streams must match byte for byte, and each case must print something.
    for (const Case& c : cases) {
        const Result process = runBinary(c.args, dir.path());
        const Result inside = runIn(c.args, dir.path());
        EXPECT_EQ(process.status, c.status) << c.args[0] << " " << process.err;
        EXPECT_EQ(process.status, inside.status);
        EXPECT_EQ(process.out, inside.out);
        EXPECT_EQ(process.err, inside.err);
        EXPECT_NE(process.out + process.err, "");
    }
    // None of the cases wrote a file.
    EXPECT_EQ(files("."), (std::vector<std::string>{"cat.dat", "dog.dat", "p5.dat"}));
}

// The executable has libpng, giflib, Cairo and expat linked in, where the
// library behind it opens them when first needed: each writes the same
// files, and says the same, either way.
TEST_F(CliTest, TheExecutableWritesWhatTheLibraryWritesWithEachLinkedLibrary) {
    // A small SVG with one cubic path and one circle, for import.
    writeFile(dir / "d.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
                             "<path d=\"M10 10 C 20 80 80 80 90 10\"/><circle cx=\"50\" "
                             "cy=\"50\" r=\"20\"/></svg>");
    // The inputs are named with ../ because each run happens in a subfolder of dir. The cases
    // cover PNG frames, smooth PNG frames at scale 2, a GIF, and an SVG import.
    const std::vector<std::vector<std::string>> cases = {
        {"frames", "../cat.dat", "../dog.dat", "--format", "png", "--out", "o"},
        {"frames", "../cat.dat", "../dog.dat", "--format", "png", "--smooth", "--scale", "2",
         "--out", "o"},
        {"frames", "../cat.dat", "../dog.dat", "--out", "o", "--gif", "run.gif"},
        {"import", "../d.svg", "--out", "i.dat"},
    };
    // Collects every file under a folder as its relative name and its bytes, sorted, so two
    // folders compare equal whatever order the directory walk gives.
    const auto contents = [](const fs::path& folder) {
        std::vector<std::pair<std::string, std::string>> all;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            if (e.is_regular_file())
                all.emplace_back(fs::relative(e.path(), folder).string(), readFile(e.path()));
        std::sort(all.begin(), all.end());
        return all;
    };
    for (const auto& args : cases) {
        // Each case gets fresh process and inside folders, removed at the end, so each comparison
        // sees only that case's output.
        const fs::path process = dir / "process", inside = dir / "inside";
        fs::create_directories(process);
        fs::create_directories(inside);
        const Result p = runBinary(args, process);
        const Result i = runIn(args, inside);
        EXPECT_EQ(p.status, 0) << args[0] << " " << p.err;
        EXPECT_EQ(p.status, i.status);
        EXPECT_EQ(p.out, i.out);
        EXPECT_EQ(p.err, i.err);
        const auto written = contents(process);
        // Two empty listings would compare equal trivially, so at least one file must have been
        // written.
        EXPECT_FALSE(written.empty()) << args[0];
        EXPECT_TRUE(written == contents(inside)) << args[0] << " " << args[3];
        fs::remove_all(process);
        fs::remove_all(inside);
    }
}

// ---- failures ---------------------------------------------------------------

TEST_F(CliTest, MissingFilesAreNamedWithTheWindowsMessages) {
    // A missing input is named with its role in one exact line, with exit 2. The begin and end
    // files have different wordings, spelled exactly as the expected strings show.
    Result r = runIn({"frames", "none.dat", "dog.dat"}, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "vellumo-cli frames: none.dat: Begining data file is not found.\n");
    EXPECT_EQ(r.out, "");
    r = runIn({"step", "cat.dat", "none.dat", "--at", "1/2", "--out", "s.dat"}, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "vellumo-cli step: none.dat: Ending data file is not found.\n");
    r = runIn({"check", "cat.dat", "none.dat"}, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "vellumo-cli check: none.dat: Ending data file is not found.\n");
    // A folder named like an input counts as not found and gets the same message.
    fs::create_directory(dir / "sub.dat");
    r = runIn({"frames", "sub.dat", "dog.dat"}, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "vellumo-cli frames: sub.dat: Begining data file is not found.\n");
    // No failure wrote anything; the only new entry is the folder the test made.
    EXPECT_EQ(files("."), (std::vector<std::string>{"cat.dat", "dog.dat", "sub.dat"}));
}

TEST_F(CliTest, ConversionErrorNamesFileLineAndText) {
    writeFile(dir / "bad.dat", crlf({"10,20", "30,40", "7 ,8", "-3,-3"}));
    for (const std::string sub : {"frames", "step"}) {
        std::vector<std::string> args{sub, "cat.dat", "bad.dat"};
        if (sub == "step") args.insert(args.end(), {"--at", "0.5", "--out", "s.dat"});
        const Result r = runIn(args, dir.path());
        EXPECT_EQ(r.status, 2) << sub;
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_EQ(r.err, "vellumo-cli " + sub +
                             ": \"bad.dat\", line 3 (\"7 ,8\"): \"7 \" is not an integer.\n");
        EXPECT_EQ(r.out, "");
    }
    // Neither the default first frame nor s.dat exists, so the conversion error stopped both runs
    // before any output.
    EXPECT_FALSE(fs::exists(dir / "000.bmp"));
    EXPECT_FALSE(fs::exists(dir / "s.dat"));
    // An empty last line is a line too.
    writeFile(dir / "blank.dat", crlf({"10,20", "-3,-3", ""}));
    // The blank third line comes after the end marker and still must read as integers. The 99,99
    // after the marker in StepAtAnyFraction reads as a pair and passes.
    const Result r = runLib({"frames", at("blank.dat"), at("dog.dat"), "--out", at("o")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("blank.dat\", line 3 (\"\"): \"\" is not an integer."),
              std::string::npos)
        << r.err;
}

TEST_F(CliTest, UnwritableOutputIsNamedAndNotReportedAsDone) {
    // A file named taken, standing where the frame folder should be, makes frames fail naming it,
    // with nothing reported on stdout.
    writeFile(dir / "taken", "a file");
    Result r = runIn({"frames", "cat.dat", "dog.dat", "--out", "taken"}, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("taken"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    // A folder where the GIF should go makes the whole run fail with one line naming a.gif.
    fs::create_directory(dir / "a.gif");
    r = runIn({"frames", "cat.dat", "dog.dat", "--out", "o", "--gif", "a.gif"}, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("a.gif"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    // The run is one commit: the GIF failing, no frame was written, and the
    // folder that was to be made for them was not.
    EXPECT_FALSE(fs::exists(dir / "o"));
    // The listing holds only what the test made: a.gif, taken and the inputs.
    EXPECT_EQ(files("."), (std::vector<std::string>{"a.gif", "cat.dat", "dog.dat", "taken"}));
    // Missing folders are made, so a folder standing where the file goes.
    fs::create_directory(dir / "s.dat");
    // s.dat is a folder, so the step outline cannot take that name, and the error names it.
    r = runIn({"step", "cat.dat", "dog.dat", "--at", "0.5", "--out", "s.dat"}, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("s.dat"), std::string::npos) << r.err;
}

// The exported step is an outline a further run starts from: its bytes are
// flushed before it takes its name, as every outline saved is, into a new
// folder and over an earlier export alike (seen in the system calls).
TEST_F(CliTest, ExportedStepIsFlushedLikeEveryOutline) {
    // Three runs: one into a folder the run must make, then two into dir, the second writing over
    // the export of the first. Each run traces the executable's writes and syncs, following forks,
    // showing descriptors with their paths and strings up to 4096 bytes, with leak detection off.
    for (const std::string out : {"new", ".", "."}) {
        SCOPED_TRACE(out);
        const fs::path log = dir / "calls";
        const std::string command =
            "cd " + shellQuoted(dir.path().string()) +
            " && ASAN_OPTIONS=detect_leaks=0 strace -f -y -qq -s 4096 -o " +
            shellQuoted(log.string()) + " -e trace=write,pwrite64,fsync,fdatasync " +
            shellQuoted(VELLUMO_CLI) + " frames cat.dat dog.dat --export 3 --out " + out +
            " >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        // The export's bytes as they ended up on disk. If they were empty, the search below would
        // mean nothing.
        std::string bytes = readFile(dir / out / "cat-dog003.dat");
        ASSERT_FALSE(bytes.empty());
        // As strace shows the bytes: "10,13\r\n...".
        std::string shown;
        // strace prints \r and \n as escape pairs, so escaping the bytes the same way lets them be
        // found inside a traced write call.
        for (const char c : bytes)
            shown += c == '\r'   ? std::string("\\r")
                     : c == '\n' ? std::string("\\n")
                                 : std::string(1, c);
        const std::string calls = readFile(log);
        // The write of those bytes, found as a quoted string argument.
        const std::size_t written = calls.find(", \"" + shown + "\", ");
        ASSERT_NE(written, std::string::npos) << calls.substr(0, 2000);
        // The file as the call names it: "5</path/of/the/staged/file>", with
        // "(deleted)" after it while it has no name.
        const std::size_t line = calls.rfind('\n', written);
        // From the start of that call's line, the text between the first '(' and the quoted bytes
        // is the descriptor with its path. When rfind gives npos, the call is on the first line.
        const std::size_t open = calls.find('(', line == std::string::npos ? 0 : line);
        const std::string file = calls.substr(open + 1, written - open - 1);
        // Any later fsync or fdatasync on that same descriptor and path matches through the shared
        // "sync(" text. A match shows the bytes were flushed while the file was still open under
        // that descriptor.
        const std::size_t flushed = calls.find("sync(" + file + ")", written);
        EXPECT_NE(flushed, std::string::npos) << file;
        fs::remove(log);
    }
}

// ---- frames -----------------------------------------------------------------

TEST_F(CliTest, FramesWithTheWindowsDefaults) {
    // With no options, frames writes into the current folder: the default 10 steps give 11 BMPs,
    // 000 to 010, at 160 x 120, and a one-line summary.
    const Result r = runIn({"frames", "cat.dat", "dog.dat"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(lineCount(r.out), 1);
    EXPECT_NE(r.out.find("000.bmp"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("010.bmp"), std::string::npos) << r.out;
    // The expected listing is sorted, so it can be compared as a whole.
    std::vector<std::string> expected{"cat.dat", "dog.dat"};
    for (int i = 0; i <= 10; ++i)
        expected.push_back((i < 10 ? "00" : "0") + std::to_string(i) + ".bmp");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files("."), expected);
    const test::Bitmap last = test::decodeBmp(readFile(dir / "010.bmp"));
    EXPECT_EQ(last.width, 160);
    EXPECT_EQ(last.height, 120);
    EXPECT_EQ(last.at(10, 20), 0u); // the end outline, at line width 2
    // (75, 65) is midway along the end's second stroke, from 70,50 to 80,80, so ink there shows
    // that the stroke is drawn.
    EXPECT_EQ(last.at(75, 65), 0u);
}

TEST_F(CliTest, ExportIsNamedFromTheBaseNamesAndPlacedInTheFolder) {
    // The inputs sit in a subfolder, one with two dots in its name and one with no extension, and
    // are exported into a two-level folder that does not exist yet.
    fs::create_directory(dir / "in");
    writeFile(dir / "in" / "a.b.dat", kBegin);
    writeFile(dir / "in" / "dog", kEnd);
    const Result r = runLib(
        {"frames", at("in/a.b.dat"), at("in/dog"), "--export", "3", "--out", at("out/deeper")});
    ASSERT_EQ(r.status, 0) << r.err;
    // a.b.dat and dog give the export name a-003.dat. The bytes are linear step 3 of cat to dog: y
    // 10 to 20 gives 13, x 20 to 40 gives 26, 50 to 70 gives 56, and 60 to 80 gives 66.
    EXPECT_EQ(readFile(dir / "out" / "deeper" / "a-003.dat"),
              crlf({"10,13", "26,10", "-1,-1", "56,50", "66,66", "-3,-3"}));
    EXPECT_NE(r.out.find("a-003.dat"), std::string::npos) << r.out;
    // Eleven frames and the export.
    EXPECT_EQ(files("out/deeper").size(), 12u);
}

TEST_F(CliTest, WidthSetsTheFrameSizeAsTheWindowsHeightRuleDoes) {
    // Each width w must give a frame w wide and three quarters of w high, with ties going to even,
    // checked on the middle frame 005.bmp.
    for (const auto& [w, h] : {std::pair{160, 120}, std::pair{1, 1}, std::pair{2, 2},
                               std::pair{6, 4}, std::pair{10, 8}, std::pair{321, 241}}) {
        const std::string out = "w" + std::to_string(w);
        const Result r = runLib({"frames", at("cat.dat"), at("dog.dat"), "--width",
                                 std::to_string(w), "--out", at(out)});
        ASSERT_EQ(r.status, 0) << r.err;
        const test::Bitmap bmp = test::decodeBmp(readFile(dir / out / "005.bmp"));
        EXPECT_EQ(bmp.width, w);
        EXPECT_EQ(bmp.height, h) << w; // 1.5 -> 2, 4.5 -> 4, 7.5 -> 8, 240.75 -> 241
    }
}

TEST_F(CliTest, GifFramesAreTheBmps) {
    // 12 steps give 13 frames. The GIF has two colours, loops forever with a loop count of 0, and
    // its frames match the BMP pixels one for one.
    const Result r =
        runLib({"frames", at("cat.dat"), at("dog.dat"), "--frames", "12", "--line-width", "3",
                "--timing", "ease-in-out", "--fps", "8", "--out", at("o"), "--gif", at("run.gif")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("run.gif"), std::string::npos) << r.out;
    const test::DecodedGif gif = test::decodeGif(readFile(dir / "run.gif"));
    ASSERT_EQ(gif.frames.size(), 13u);
    EXPECT_EQ(gif.paletteSize, 2);
    EXPECT_EQ(gif.loopCount, 0);
    for (int i = 0; i <= 12; ++i) {
        const std::string name = (i < 10 ? "00" : "0") + std::to_string(i) + ".bmp";
        const test::Bitmap bmp = test::decodeBmp(readFile(dir / "o" / name));
        EXPECT_EQ(gif.frames[static_cast<std::size_t>(i)].pixels, bmp.pixels) << name;
    }
    // 8 a second: after frame k, (k + 1) x 12.5 hundredths, ties to even.
    EXPECT_EQ(gif.delays, (std::vector<int>{12, 13, 13, 12, 12, 13, 13, 12, 12, 13, 13, 12, 12}));
    // The summary names the rate and says the GIF loops.
    EXPECT_NE(r.out.find("(8 frames a second, looping)"), std::string::npos) << r.out;
}

TEST_F(CliTest, TimingMovesTheInBetweensButNotTheEnds) {
    // Each timing runs into its own folder, named after it. Its first and last frames must be the
    // same as linear's, whatever the curve.
    const std::vector<std::string> timings{"linear", "ease-in", "ease-out", "ease-in-out"};
    for (const std::string& t : timings) {
        const Result r = runLib({"frames", at("cat.dat"), at("dog.dat"), "--timing", t, "--export",
                                 "3", "--out", at(t)});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(readFile(dir / t / "000.bmp"), readFile(dir / "linear" / "000.bmp")) << t;
        EXPECT_EQ(readFile(dir / t / "010.bmp"), readFile(dir / "linear" / "010.bmp")) << t;
    }
    // Step 3 of 10, x from 20 to 40: f(0.3) = 0.3, 0.09, 0.51, 0.18.
    EXPECT_EQ(test::readFile(dir / "ease-in" / "cat-dog003.dat"),
              crlf({"10,11", "22,10", "-1,-1", "52,50", "62,62", "-3,-3"}));
    // ease-out gives 0.51: 20 + 10.2 = 30.2, written 30, and 10 + 5.1 = 15.1, written 15.
    EXPECT_EQ(test::readFile(dir / "ease-out" / "cat-dog003.dat"),
              crlf({"10,15", "30,10", "-1,-1", "60,50", "70,70", "-3,-3"}));
    // ease-in-out gives 0.18: 20 + 3.6 = 23.6, written 24, and 10 + 1.8 = 11.8, written 12.
    EXPECT_EQ(test::readFile(dir / "ease-in-out" / "cat-dog003.dat"),
              crlf({"10,12", "24,10", "-1,-1", "54,50", "64,64", "-3,-3"}));
    // An in-between frame differs from linear's, so timing reaches the BMPs and not only the
    // export.
    EXPECT_NE(readFile(dir / "ease-in" / "003.bmp"), readFile(dir / "linear" / "003.bmp"));
}

TEST_F(CliTest, NewTimingFormsForFramesAndStep) {
    struct Case {
        std::string timing;
        std::string step3; // the step 3 outline of 10, x 20 -> 40 and 10 -> 40 etc.
    };
    // Step 3 of 10: steps(2) is still 0; spacing's third fraction is 0.05;
    // cubic-bezier(0,0,1,1) is linear.
    const std::vector<Case> cases = {
        {"steps(2)", crlf({"10,10", "20,10", "-1,-1", "50,50", "60,60", "-3,-3"})},
        {"spacing(0.01,0.02,0.05,0.1,0.2,0.4,0.6,0.8,0.9)",
         crlf({"10,10", "21,10", "-1,-1", "51,50", "61,61", "-3,-3"})},
        {"cubic-bezier(0,0,1,1)", crlf({"10,13", "26,10", "-1,-1", "56,50", "66,66", "-3,-3"})},
    };
    // Each form must give the same step 3 outline three ways: the run's export, step at 3/10 and
    // step at 0.3. So for spacing, the decimal 0.3 picks the third fraction just as 3/10 does.
    // spacing's 0.05 takes y 10 to 10.5, written 10 as the tie goes to even, and x 20 to 21.
    for (const Case& c : cases) {
        const Result r = runLib({"frames", at("cat.dat"), at("dog.dat"), "--timing", c.timing,
                                 "--export", "3", "--out", at("t")});
        ASSERT_EQ(r.status, 0) << c.timing << "\n" << r.err;
        // The summary repeats the timing as given.
        EXPECT_NE(r.out.find(c.timing), std::string::npos) << r.out;
        EXPECT_EQ(readFile(dir / "t" / "cat-dog003.dat"), c.step3) << c.timing;
        const Result s = runLib({"step", at("cat.dat"), at("dog.dat"), "--at", "3/10",
                                 "--timing", c.timing, "--out", at("s.dat")});
        ASSERT_EQ(s.status, 0) << c.timing << "\n" << s.err;
        EXPECT_EQ(readFile(dir / "s.dat"), c.step3) << c.timing;
        const Result d = runLib({"step", at("cat.dat"), at("dog.dat"), "--at", "0.3", "--timing",
                                 c.timing, "--out", at("d.dat")});
        ASSERT_EQ(d.status, 0) << c.timing << "\n" << d.err;
        EXPECT_EQ(readFile(dir / "d.dat"), c.step3) << c.timing;
    }
}

// cubic-bezier(0,0,1,1) is y = x: every frame and the export are linear's,
// byte for byte, halves rounded to even as linear rounds them.
TEST_F(CliTest, AnExactlyLinearBezierWritesLinearsBytes) {
    // Deltas of 5, 15, 25, 35 and 10, 30 and 20 land on halves at odd
    // steps of 10, 20 and 40.
    writeFile(dir / "h.dat",
              crlf({"10,10", "20,10", "30,20", "40,40", "-1,-1", "100,100", "110,90", "-3,-3"}));
    writeFile(dir / "k.dat",
              crlf({"15,25", "30,40", "65,55", "0,60", "-1,-1", "125,75", "91,109", "-3,-3"}));
    // For each N, both timings run into folders named after the timing and N. Their listings, N +
    // 1 frames and the export, must match byte for byte.
    for (const std::string N : {"10", "20", "40"}) {
        for (const std::string timing : {"linear", "cubic-bezier(0,0,1,1)"}) {
            const Result r = runLib({"frames", at("h.dat"), at("k.dat"), "--frames", N, "--timing",
                                     timing, "--export", "3", "--out", at(timing + N)});
            ASSERT_EQ(r.status, 0) << r.err;
        }
        const std::vector<std::string> names = files("linear" + N);
        // N + 2 files: frames 000 to N and the step 3 export.
        ASSERT_EQ(names.size(), std::stoul(N) + 2);
        ASSERT_EQ(files("cubic-bezier(0,0,1,1)" + N), names);
        for (const std::string& name : names)
            EXPECT_EQ(readFile(dir / ("cubic-bezier(0,0,1,1)" + N) / name),
                      readFile(dir / ("linear" + N) / name))
                << N << " " << name;
    }
}

// ---- step -------------------------------------------------------------------

// A decimal --at is the fraction it writes: the same outline as i/N, for
// each N from 10 to 99 at its last i/N below 1 with a decimal that ends
// (the core's timing test goes through every i/N).
TEST_F(CliTest, StepAtADecimalIsStepAtTheFractionItWrites) {
    // Points with negative coordinates and long moves, such as y from -7 to 300 and x from 160 to
    // 10.
    writeFile(dir / "a.dat", crlf({"10,10", "13,-7", "-1,-1", "160,0", "-3,-3"}));
    writeFile(dir / "b.dat", crlf({"35,-65", "0,300", "-1,-1", "10,151", "-3,-3"}));
    const std::vector<std::string> timings{"linear", "ease-in", "ease-out", "ease-in-out"};
    int compared = 0;
    // For each N, the loop looks for the largest i below N whose i/N ends within 14 decimal
    // places. It writes that decimal by long division and compares step at the decimal with step
    // at i/N. For N = 12, 11/12 and 10/12 do not end, and 9/12 gives 0.75. For N = 97 only i = 0
    // ends, so the decimal is "0." and must be accepted.
    for (int N = 10; N <= 99; ++N) {
        for (int i = N - 1; i >= 0; --i) {
            // i is below N, so the integer part is always 0.
            std::string decimal = std::to_string(i / N) + ".";
            int r = i % N;
            for (int digits = 0; r != 0 && digits < 14; ++digits) {
                r *= 10;
                decimal += static_cast<char>('0' + r / N);
                r %= N;
            }
            // A remainder left after 14 digits means the decimal does not end, so the next smaller
            // i is tried.
            if (r != 0) continue;
            // The timing rotates through the four by the count of comparisons so far.
            const std::string& timing = timings[static_cast<std::size_t>(compared) % 4];
            const std::string fraction = std::to_string(i) + "/" + std::to_string(N);
            ASSERT_EQ(runLib({"step", at("a.dat"), at("b.dat"), "--at", fraction, "--timing",
                              timing, "--out", at("f.dat")})
                          .status,
                      0);
            ASSERT_EQ(runLib({"step", at("a.dat"), at("b.dat"), "--at", decimal, "--timing",
                              timing, "--out", at("d.dat")})
                          .status,
                      0)
                << decimal;
            ASSERT_EQ(readFile(dir / "d.dat"), readFile(dir / "f.dat"))
                << decimal << " against " << fraction << " " << timing;
            ++compared;
            // Only the largest ending i for each N is compared.
            break;
        }
    }
    // 90 comparisons, one for each N from 10 to 99, which the i = 0 case guarantees.
    EXPECT_EQ(compared, 90);
}

// For each timing and for steps 1, 3, 5 and 9, step at k/10 must reproduce both the run's export
// cat-dog00k.dat and its frame 00k.bmp, at line width 1 in both. k is a single digit, so two zeros
// pad the names.
TEST_F(CliTest, StepAtIOfNIsWhatTheRunExports) {
    for (const std::string t : {"linear", "ease-in", "ease-out", "ease-in-out"}) {
        for (const int i : {1, 3, 5, 9}) {
            const std::string k = std::to_string(i);
            const std::string run = t + k;
            ASSERT_EQ(runLib({"frames", at("cat.dat"), at("dog.dat"), "--export", k, "--timing", t,
                              "--line-width", "1", "--out", at(run)})
                          .status,
                      0);
            const Result r =
                runLib({"step", at("cat.dat"), at("dog.dat"), "--at", k + "/10", "--timing", t,
                        "--line-width", "1", "--out", at(run + ".dat"), "--bmp", at(run + ".bmp")});
            ASSERT_EQ(r.status, 0) << r.err;
            // The step writes its one summary line.
            EXPECT_EQ(lineCount(r.out), 1);
            EXPECT_EQ(readFile(dir / (run + ".dat")),
                      readFile(dir / run / ("cat-dog00" + k + ".dat")))
                << run;
            EXPECT_EQ(readFile(dir / (run + ".bmp")), readFile(dir / run / ("00" + k + ".bmp")))
                << run;
        }
    }
}

TEST_F(CliTest, StepAtAnyFraction) {
    // a.dat holds -2,5 as its second line and 99,99 after its end marker; b.dat has 0,0 in the
    // same place.
    writeFile(dir / "a.dat", crlf({"10,10", "-2,5", "20,0", "-3,-3", "99,99"}));
    writeFile(dir / "b.dat", crlf({"13,11", "0,0", "21,-7", "-3,-3"}));
    struct Case {
        std::string at, timing, lines;
    };
    // x 10 -> 13, y 10 -> 11; x 20 -> 21, y 0 -> -7.
    const std::vector<Case> cases = {
        {"0.5", "linear",
         crlf({"12,10", "-2,5", "20,-4", "-3,-3"})}, // 1.5 -> 2, 0.5 -> 0, -3.5 -> -4
        {"0", "ease-out", crlf({"10,10", "-2,5", "20,0", "-3,-3"})},
        {"1", "ease-in", crlf({"13,11", "-2,5", "21,-7", "-3,-3"})},
        {"0.25", "linear", crlf({"11,10", "-2,5", "20,-2", "-3,-3"})}, // 0.75, 0.25, -1.75
        {"0.5", "ease-in", crlf({"11,10", "-2,5", "20,-2", "-3,-3"})}, // 0.75, 0.25, -1.75
        {"1e-1", "linear", crlf({"10,10", "-2,5", "20,-1", "-3,-3"})},
        {"1/3", "linear", crlf({"11,10", "-2,5", "20,-2", "-3,-3"})}, // 1, 1/3, -7/3
    };
    // The -2,5 entry stays as in the begin at every fraction, 1 included, because x = -2 is an
    // entry and not a point. The 99,99 after the marker is never written. ease-in at 0.5 gives
    // 0.25, so it must equal linear at 0.25. 1e-1 turns 10.3 into 10, 10.1 into 10 and -0.7 into
    // -1.
    for (const Case& c : cases) {
        const Result r = runLib({"step", at("a.dat"), at("b.dat"), "--at", c.at, "--timing",
                                 c.timing, "--out", at("s.dat")});
        ASSERT_EQ(r.status, 0) << c.at << " " << r.err;
        EXPECT_EQ(readFile(dir / "s.dat"), c.lines) << c.at << " " << c.timing;
        // The summary names the written file.
        EXPECT_NE(r.out.find("s.dat"), std::string::npos);
    }
}

// ---- motion -----------------------------------------------------------------

// A bar making a half turn about (80, 60).
const std::string kBar = crlf({"40,60", "120,60", "-3,-3"});
// The bar with its ends swapped. Linear motion therefore pulls both ends to the centre at the
// middle step, giving 80,60 twice.
const std::string kBarTurned = crlf({"120,60", "40,60", "-3,-3"});

TEST_F(CliTest, MotionTurnsTheBarOnArcsAndStepAgrees) {
    writeFile(dir / "bar.dat", kBar);
    writeFile(dir / "rab.dat", kBarTurned);
    struct Case {
        std::vector<std::string> how;
        std::string says;  // in the summary's brackets
        std::string step5; // the exported middle step
    };
    // Rigid motion instead turns the bar a quarter by the middle step, standing it from 80,20 to
    // 80,100. Turns 1 adds a full turn, three quarters of a turn by the middle, and turns -1 goes
    // a quarter the other way. Both stand the bar from 80,100 to 80,20.
    const std::vector<Case> cases{
        {{}, "(160 x 120, linear)", crlf({"80,60", "80,60", "-3,-3"})},
        {{"--motion", "linear", "--turns", "0"}, "(160 x 120, linear)",
         crlf({"80,60", "80,60", "-3,-3"})},
        {{"--motion", "rigid"}, "(160 x 120, linear, rigid motion)",
         crlf({"80,20", "80,100", "-3,-3"})},
        {{"--motion", "rigid", "--turns", "1"}, "(160 x 120, linear, rigid motion, turns 1)",
         crlf({"80,100", "80,20", "-3,-3"})},
        {{"--motion", "intrinsic", "--turns", "-1"},
         "(160 x 120, linear, intrinsic motion, turns -1)", crlf({"80,100", "80,20", "-3,-3"})},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case writes into m0, m1 and so on; m0 is the default run that the others are
        // compared with.
        const std::string out = "m" + std::to_string(n++);
        std::vector<std::string> args{"frames", at("bar.dat"), at("rab.dat"), "--export", "5",
                                      "--out", at(out)};
        args.insert(args.end(), c.how.begin(), c.how.end());
        const Result r = runLib(args);
        ASSERT_EQ(r.status, 0) << out << r.err;
        EXPECT_EQ(r.err, "") << out;
        // The summary's brackets name the size, the timing and any motion and turns, followed by "
        // in ".
        EXPECT_NE(r.out.find(c.says + " in "), std::string::npos) << r.out;
        EXPECT_EQ(readFile(dir / out / "bar-rab005.dat"), c.step5) << out;
        // The keys are the keys, whatever the motion.
        EXPECT_EQ(readFile(dir / out / "000.bmp"), readFile(dir / "m0" / "000.bmp")) << out;
        EXPECT_EQ(readFile(dir / out / "010.bmp"), readFile(dir / "m0" / "010.bmp")) << out;

        // step at 5/10 and at 0.5 is the run's step 5.
        for (const std::string share : {"5/10", "0.5"}) {
            std::vector<std::string> step{"step",  at("bar.dat"),      at("rab.dat"), "--at",
                                          share,   "--out",            at("s.dat"),   "--bmp",
                                          at("s.bmp")};
            step.insert(step.end(), c.how.begin(), c.how.end());
            const Result s = runLib(step);
            ASSERT_EQ(s.status, 0) << s.err;
            // "(linear, rigid motion, 3 lines)": the same words after the size.
            const std::string words = c.says.substr(12, c.says.size() - 13) + ", 3 lines)";
            EXPECT_NE(s.out.find(words), std::string::npos) << s.out;
            // Both 5/10 and 0.5 must give the exported middle step and its frame.
            EXPECT_EQ(readFile(dir / "s.dat"), c.step5) << out << " " << share;
            EXPECT_EQ(readFile(dir / "s.bmp"), readFile(dir / out / "005.bmp")) << out << share;
        }
    }
    // Linear named or not: the same bytes.
    for (const std::string& name : files("m0"))
        EXPECT_EQ(readFile(dir / "m1" / name), readFile(dir / "m0" / name)) << name;
}

TEST_F(CliTest, IntrinsicKeepsAClosedStrokeClosed) {
    // A square closed by repeating its first point, against a closed figure of five lines: both
    // files are six lines with the end marker.
    writeFile(dir / "sq.dat", crlf({"40,30", "120,30", "120,90", "40,90", "40,30", "-3,-3"}));
    writeFile(dir / "tri.dat", crlf({"80,10", "140,100", "20,100", "50,40", "80,10", "-3,-3"}));
    for (int k = 1; k <= 9; ++k) {
        const std::string share = std::to_string(k) + "/10";
        const Result r = runLib({"step", at("sq.dat"), at("tri.dat"), "--at", share, "--motion",
                                 "intrinsic", "--out", at("s.dat")});
        ASSERT_EQ(r.status, 0) << r.err;
        // At each step from 1/10 to 9/10, the written stroke must still start and end on the same
        // point, and its first two points must differ, so it has not shrunk to one point.
        LineList lines;
        lines.load(readFile(dir / "s.dat"));
        ASSERT_EQ(lines.count(), 6);
        EXPECT_EQ(lines.line(0), lines.line(4)) << share;
        EXPECT_NE(lines.line(0), lines.line(1)) << share;
    }
}

TEST_F(CliTest, StrokesThatCannotTurnGoLinearlyWithOneLineOnStderr) {
    // A point of the second stroke stands where the end has a pen-up; the
    // third stroke's points all meet in the end.
    writeFile(dir / "a.dat", crlf({"10,10", "50,10", "-1,-1", "10,50", "50,50", "30,70", "-1,-1",
                                   "90,90", "110,90", "-3,-3"}));
    writeFile(dir / "b.dat", crlf({"50,10", "10,10", "-1,-1", "10,60", "-1,-1", "50,60", "-1,-1",
                                   "100,100", "100,100", "-3,-3"}));
    // The linear export is the reference for the strokes that fall back.
    ASSERT_EQ(runLib({"frames", at("a.dat"), at("b.dat"), "--export", "3", "--out", at("lin")})
                  .status,
              0);
    // Run as the built executable, the rigid run must still exit 0, with the fallback reported on
    // stderr.
    const Result r = runBinary({"frames", "a.dat", "b.dat", "--export", "3", "--motion", "rigid",
                                "--out", "rig"},
                               dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    // One stderr line names each stroke that falls back, by number and line range, with its
    // reason. The summary still takes one stdout line.
    EXPECT_EQ(r.err, "vellumo-cli frames: rigid motion: stroke 2 (lines 4 to 6) moves linearly: "
                     "the markers do not line up; stroke 3 (lines 8 to 9) moves linearly: its "
                     "points coincide\n");
    EXPECT_EQ(lineCount(r.out), 1);
    LineList rigid, linear;
    rigid.load(readFile(dir / "rig" / "a-b003.dat"));
    linear.load(readFile(dir / "lin" / "a-b003.dat"));
    // Ten lines: two points, a marker, three points, a marker, two points and the end marker.
    ASSERT_EQ(rigid.count(), 10);
    // The first stroke turns; the two others are where linear puts them.
    EXPECT_NE(rigid.line(0), linear.line(0));
    // From the first marker on, the output equals linear's; the first stroke's first point must
    // differ because it turns.
    for (int j = 2; j < 10; ++j)
        EXPECT_EQ(rigid.line(j), linear.line(j)) << j;

    // step under intrinsic motion gives the same reasons, naming its own subcommand and motion.
    const Result step = runBinary({"step", "a.dat", "b.dat", "--at", "0.3", "--motion",
                                   "intrinsic", "--out", "s.dat"},
                                  dir.path());
    ASSERT_EQ(step.status, 0);
    EXPECT_EQ(step.err, "vellumo-cli step: intrinsic motion: stroke 2 (lines 4 to 6) moves "
                        "linearly: the markers do not line up; stroke 3 (lines 8 to 9) moves "
                        "linearly: its points coincide\n");
}

// A reflection fits these clearly better than any turn: they move as linear
// moves them, said once on stderr, whatever the turning motion.
TEST_F(CliTest, MirroredStrokesMoveLinearlyWithOneWarning) {
    struct Case {
        const char* name;
        std::string begin, end;
        std::string lines; // of the stroke named
    };
    // Both pairs are mirror images: the L flipped left to right about x = 80, and the zigzag
    // flipped top to bottom about y = 50.
    const std::vector<Case> cases{
        {"l", crlf({"50,20", "50,80", "80,80", "-3,-3"}),
         crlf({"110,20", "110,80", "80,80", "-3,-3"}), "1 to 3"},
        {"zigzag", crlf({"20,60", "40,40", "60,60", "80,40", "100,60", "-3,-3"}),
         crlf({"20,40", "40,60", "60,40", "80,60", "100,40", "-3,-3"}), "1 to 5"},
    };
    for (const Case& c : cases) {
        const std::string b = std::string(c.name) + "-b.dat", e = std::string(c.name) + "-e.dat";
        writeFile(dir / b, c.begin);
        writeFile(dir / e, c.end);
        const std::string linear = std::string(c.name) + "-linear";
        // The linear run is the reference.
        ASSERT_EQ(runLib({"frames", at(b), at(e), "--export", "3", "--out", at(linear)}).status, 0);
        // Under each turning motion, the warning names stroke 1 with its line range, and every
        // written file, frames and export alike, equals linear's.
        for (const std::string motion : {"rigid", "intrinsic"}) {
            const std::string out = std::string(c.name) + "-" + motion;
            const Result r = runLib(
                {"frames", at(b), at(e), "--export", "3", "--motion", motion, "--out", at(out)});
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "vellumo-cli frames: " + motion + " motion: stroke 1 (lines " +
                                 c.lines + ") moves linearly: the end is its mirror image\n");
            ASSERT_EQ(files(out), files(linear));
            for (const std::string& name : files(linear))
                EXPECT_EQ(readFile(dir / out / name), readFile(dir / linear / name))
                    << out << " " << name;
        }
    }
}

// An outline reads x = -1 and x = -3 as markers: an in-between that a
// turning motion or an overshooting timing takes below x = 0 is not
// written, and the command writes nothing; frames alone are written as ever.
TEST_F(CliTest, AnExportThatWouldReadBackAsSomethingElseIsRefused) {
    // A 40 x 20 rectangle at the left edge turned half round.
    writeFile(dir / "rect.dat", crlf({"0,30", "40,30", "40,50", "0,50", "0,30", "-3,-3"}));
    writeFile(dir / "tcer.dat", crlf({"40,50", "0,50", "0,30", "40,30", "40,50", "-3,-3"}));
    // Spacing below 0 at step 1 takes x 5 to 5 + R(60 x -0.13) = -3.
    writeFile(dir / "b2.dat", crlf({"5,50", "60,50", "-3,-3"}));
    writeFile(dir / "e2.dat", crlf({"65,50", "70,50", "-3,-3"}));
    const std::string spacing = "spacing(-0.13,0.1,0.2,0.3,0.4,0.5,0.6,0.7,0.8)";
    struct Case {
        std::vector<std::string> args;
        std::string err; // empty: written
    };
    const std::vector<Case> cases{
        {{"step", "rect.dat", "tcer.dat", "--at", "2/10", "--motion", "rigid", "--out", "o/s.dat",
          "--frame", "o/s.bmp"},
         "vellumo-cli step: Step 2 of 10 cannot be exported: its line 4 would hold x = -2, which "
         "an outline reads as an entry that neither draws nor splits, not as a point; nothing is "
         "written.\n"},
        {{"step", "rect.dat", "tcer.dat", "--at", "0.2", "--motion", "rigid", "--out", "o/s.dat"},
         "vellumo-cli step: The in-between at 0.2 cannot be exported: its line 4 would hold x = "
         "-2, which an outline reads as an entry that neither draws nor splits, not as a point; "
         "nothing is written.\n"},
        {{"frames", "rect.dat", "tcer.dat", "--export", "2", "--motion", "rigid", "--out", "o",
          "--gif", "o/a.gif"},
         "vellumo-cli frames: Step 2 of 10 cannot be exported: its line 4 would hold x = -2, "
         "which an outline reads as an entry that neither draws nor splits, not as a point; "
         "nothing is written.\n"},
        {{"frames", "rect.dat", "tcer.dat", "--motion", "rigid", "--out", "o"}, ""},
        {{"frames", "b2.dat", "e2.dat", "--timing", spacing, "--export", "1", "--out", "o"},
         "vellumo-cli frames: Step 1 of 10 cannot be exported: its line 1 would hold x = -3, "
         "which an outline reads as the end marker, not as a point; nothing is written.\n"},
        {{"frames", "b2.dat", "e2.dat", "--timing", spacing, "--out", "o"}, ""},
    };
    // A refused export takes the whole command down: status 2, the exact line on stderr, nothing
    // on stdout, and no o folder, so no frame and no GIF either. Without --export, the same motion
    // and timing write all 11 frames.
    for (const Case& c : cases) {
        const Result r = runIn(c.args, dir.path());
        if (c.err.empty()) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(files("o").size(), 11u) << c.args[1];
        } else {
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, c.err);
            EXPECT_EQ(r.out, "");
            EXPECT_FALSE(fs::exists(dir / "o")) << c.args[0] << " " << c.args[1];
        }
        // Cleared so each case starts without o.
        fs::remove_all(dir / "o");
    }
}

// ---- check ------------------------------------------------------------------

TEST_F(CliTest, CheckReportsAsTheAlignmentPageWithDiffsStatus) {
    writeFile(dir / "p5.dat", crlf({"1,1", "2,2", "3,3", "4,4", "-1,-1", "6,6", "-3,-3"}));
    writeFile(dir / "p6.dat", crlf({"1,1", "2,2", "3,3", "4,4", "5,5", "-1,-1", "-3,-3"}));
    Result r = runIn({"check", "cat.dat", "dog.dat"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Data No.3= OK\nEnd Data No.6= OK\n");
    EXPECT_EQ(r.err, "");
    r = runIn({"check", "p5.dat", "p6.dat"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Data No.5= Error\nData No.6= Error\nEnd Data No.7= OK\n");
    r = runIn({"check", "p5.dat", "cat.dat"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Data No.3= Error\nData No.5= Error\nEnd Data No.6= Error\n"
                     "End Data No.7= Error\n");
}

// ---- match ------------------------------------------------------------------

// A square of 8 points clockwise from its top-left corner and a line, against
// the same square drawn the other way round from another corner and a
// longer line drawn back.
const std::vector<std::string> kSquare = {"10,10", "20,10", "30,10", "30,20", "30,30",
                                          "20,30", "10,30", "10,20", "10,10", "-1,-1",
                                          "40,40", "60,40", "-3,-3"};
// The end's line stroke has three points and the begin's has two, so matching inserts one point
// into the begin.
const std::vector<std::string> kSquareBack = {"30,30", "30,20", "30,10", "20,10", "10,10",
                                              "10,20", "10,30", "20,30", "30,30", "-1,-1",
                                              "62,44", "50,44", "38,44", "-3,-3"};

// Ends every line, the last one too, with CR LF.
std::string crlfOf(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

class MatchCliTest : public CliTest {
protected:
    // Adds the square pair to the two default inputs.
    void SetUp() override {
        CliTest::SetUp();
        writeFile(dir / "sq.dat", crlfOf(kSquare));
        writeFile(dir / "back.dat", crlfOf(kSquareBack));
    }
};

TEST_F(MatchCliTest, WritesThePairMatchedAndPrintsTheReport) {
    // The library's own match is the reference. The command's stdout must be its report lines
    // followed by one summary line.
    const matching::MatchResult expected = matching::matchOutlines(kSquare, kSquareBack);
    ASSERT_TRUE(expected.matched);
    const Result r = runIn(
        {"match", "sq.dat", "back.dat", "--out-begin", "a.dat", "--out-end", "b.dat"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string report;
    for (const std::string& line : expected.report()) report += line + "\n";
    // Both written outlines have 14 lines, because the begin gained a point.
    EXPECT_EQ(r.out, report + "vellumo-cli match: wrote the matched begin outline (14 lines) to "
                              "a.dat and the end outline (14 lines) to b.dat\n");
    EXPECT_NE(r.out.find("stroke 1: reversed; start moved by 4\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("stroke 2: 1 point inserted into the begin; reversed\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(readFile(dir / "a.dat"), crlfOf(matching::outlineLines(expected.begin)));
    EXPECT_EQ(readFile(dir / "b.dat"), crlfOf(matching::outlineLines(expected.end)));
    // The end is rewritten to follow the begin's square from 10,10 in the same order, and its line
    // to run from 38,44 to 62,44.
    EXPECT_EQ(readFile(dir / "b.dat"),
              crlfOf({"10,10", "20,10", "30,10", "30,20", "30,30", "20,30", "10,30", "10,20",
                      "10,10", "-1,-1", "38,44", "50,44", "62,44", "-3,-3"}));
    // The sources stay as they were.
    EXPECT_EQ(readFile(dir / "sq.dat"), crlfOf(kSquare));
    EXPECT_EQ(readFile(dir / "back.dat"), crlfOf(kSquareBack));
}

TEST_F(MatchCliTest, InPlaceReplacesBothFiles) {
    const matching::MatchResult expected = matching::matchOutlines(kSquare, kSquareBack);
    // --in-place writes the matched pair over the two inputs and leaves no other file in the
    // folder.
    const Result r = runLib({"match", at("sq.dat"), at("back.dat"), "--in-place"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dir / "sq.dat"), crlfOf(matching::outlineLines(expected.begin)));
    EXPECT_EQ(readFile(dir / "back.dat"), crlfOf(matching::outlineLines(expected.end)));
    EXPECT_EQ(files("."), (std::vector<std::string>{"back.dat", "cat.dat", "dog.dat", "sq.dat"}));
    // Matched already, a second run changes nothing.
    const Result again = runLib({"match", at("sq.dat"), at("back.dat"), "--in-place"});
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.out.find("stroke 1: unchanged\nstroke 2: unchanged\n"), std::string::npos)
        << again.out;
    EXPECT_EQ(readFile(dir / "back.dat"), crlfOf(matching::outlineLines(expected.end)));
}

TEST_F(MatchCliTest, APairThatCannotBeMatchedSaysWhyAndWritesNothing) {
    // one.dat has one stroke against the square's two, and open.dat has no end marker.
    writeFile(dir / "one.dat", crlf({"1,1", "2,2", "-3,-3"}));
    writeFile(dir / "open.dat", crlf({"1,1", "2,2"}));
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {{"match", "sq.dat", "one.dat", "--in-place"},
         "The begin outline has 2 strokes and the end outline has 1 stroke. Nothing was "
         "changed.\n"},
        {{"match", "open.dat", "one.dat", "--out-begin", "a.dat", "--out-end", "b.dat"},
         "The begin outline has no end marker. Nothing was changed.\n"},
    };
    // A pair that cannot be matched is not a usage error: status 1, the reason on stdout and
    // nothing on stderr. Neither input is changed and no output is made.
    for (const Case& c : cases) {
        const Result r = runIn(c.args, dir.path());
        EXPECT_EQ(r.status, 1) << c.says;
        EXPECT_EQ(r.out, c.says);
        EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(readFile(dir / "sq.dat"), crlfOf(kSquare));
    EXPECT_EQ(readFile(dir / "one.dat"), crlf({"1,1", "2,2", "-3,-3"}));
    EXPECT_FALSE(fs::exists(dir / "a.dat"));
    EXPECT_FALSE(fs::exists(dir / "b.dat"));
}

TEST_F(MatchCliTest, UsageAndTroubleExitTwoWithOneLine) {
    writeFile(dir / "bad.dat", crlf({"10,20", "7 ,8", "-3,-3"}));
    std::vector<std::string> many;
    // A file of 201 lines, which is refused with its name.
    for (int i = 0; i < 201; ++i) many.push_back("1,1");
    writeFile(dir / "long.dat", crlfOf(many));
    // Each case exits 2 with one stderr line that starts with the subcommand. The cases are:
    // neither --in-place nor both outputs, only one output, --in-place with an output, one path
    // for both outputs, one file as both inputs, missing files, a bad line and the long file.
    const std::vector<UsageCase> cases = {
        {{"match", "sq.dat", "back.dat"}, "--in-place"},
        {{"match", "sq.dat", "back.dat", "--out-begin", "a.dat"}, "--out-end"},
        {{"match", "sq.dat", "back.dat", "--in-place", "--out-end", "b.dat"}, "--in-place"},
        {{"match", "sq.dat", "back.dat", "--out-begin", "a.dat", "--out-end", "a.dat"}, "a.dat"},
        {{"match", "sq.dat", "sq.dat", "--in-place"}, "sq.dat"},
        {{"match", "none.dat", "back.dat", "--in-place"},
         "none.dat: Begining data file is not found."},
        {{"match", "sq.dat", "none.dat", "--in-place"}, "none.dat: Ending data file is not found."},
        {{"match", "sq.dat", "bad.dat", "--in-place"}, "\"bad.dat\", line 2 (\"7 ,8\")"},
        {{"match", "long.dat", "back.dat", "--in-place"}, "long.dat"},
    };
    for (const UsageCase& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        const Result r = runIn(c.args, dir.path());
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_EQ(lineCount(r.err), 1) << shown << "\n" << r.err;
        EXPECT_EQ(r.err.rfind("vellumo-cli match: ", 0), 0u) << shown << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << shown << "\n" << r.err;
        EXPECT_EQ(r.out, "") << shown;
    }
    // Every refusal left the inputs untouched and made no output.
    EXPECT_EQ(readFile(dir / "sq.dat"), crlfOf(kSquare));
    EXPECT_EQ(readFile(dir / "back.dat"), crlfOf(kSquareBack));
    EXPECT_FALSE(fs::exists(dir / "a.dat"));
    EXPECT_FALSE(fs::exists(dir / "b.dat"));
}

// No --format and no --scale must equal --format bmp --scale 1, byte for byte, in every frame, the
// export and the GIF.
TEST_F(CliTest, FormatBmpAtScaleOneIsTheDefaultRunByteForByte) {
    const Result plain = runLib({"frames", at("cat.dat"), at("dog.dat"), "--export", "4", "--gif",
                                 at("a.gif"), "--out", at("a")});
    const Result named = runLib({"frames", at("cat.dat"), at("dog.dat"), "--export", "4", "--gif",
                                 at("b.gif"), "--out", at("b"), "--format", "bmp", "--scale", "1"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(named.status, 0) << named.err;
    // The full summary gives the frame count, the first and last names, the size and timing, the
    // folder, the export path inside it, and the GIF path and rate.
    EXPECT_EQ(plain.out, "vellumo-cli frames: wrote 11 frames 000.bmp to 010.bmp (160 x 120, "
                         "linear) in " +
                             at("a") + ", the step 4 outline " +
                             (dir / "a" / "cat-dog004.dat").string() + ", the GIF " + at("a.gif") +
                             " (12 frames a second, looping)\n");
    ASSERT_EQ(files("a"), files("b"));
    for (const std::string& name : files("a"))
        EXPECT_EQ(readFile(dir / "a" / name), readFile(dir / "b" / name)) << name;
    EXPECT_EQ(readFile(dir / "a.gif"), readFile(dir / "b.gif"));
}

TEST_F(CliTest, PngFramesAreTheBmpsEnlarged) {
    // The BMP run is the pixel reference.
    ASSERT_EQ(runLib({"frames", at("cat.dat"), at("dog.dat"), "--out", at("bmp")}).status, 0);
    const Result r = runLib({"frames", at("cat.dat"), at("dog.dat"), "--format", "png", "--scale",
                             "3", "--export", "2", "--out", at("png")});
    ASSERT_EQ(r.status, 0) << r.err;
    // Scale 3 turns 160 x 120 into 480 x 360.
    EXPECT_NE(r.out.find("wrote 11 frames 000.png to 010.png (480 x 360, linear)"),
              std::string::npos)
        << r.out;
    std::vector<std::string> want{"cat-dog002.dat"};
    for (int i = 0; i <= 10; ++i)
        want.push_back(numbered(i, ".png"));
    std::sort(want.begin(), want.end());
    EXPECT_EQ(files("png"), want);
    // Each PNG is one bit deep, and each of its pixels equals the BMP pixel at its coordinates
    // divided by 3, so every BMP pixel becomes a 3 by 3 block.
    for (const int i : {0, 4, 10}) {
        const std::string n = numbered(i, "");
        const test::Bitmap bmp = test::decodeBmp(readFile(dir / "bmp" / (n + ".bmp")));
        const test::DecodedPng png = test::decodePng(readFile(dir / "png" / (n + ".png")));
        EXPECT_EQ(png.bitDepth, 1);
        ASSERT_EQ(png.image.width, 480);
        ASSERT_EQ(png.image.height, 360);
        int wrong = 0;
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 480; ++x)
                wrong += png.image.at(x, y) != bmp.at(x / 3, y / 3);
        EXPECT_EQ(wrong, 0) << n;
    }
}

TEST_F(CliTest, SvgFramesHoldTheStepOutlinesPoints) {
    // Line width 3 at scale 2 must show as stroke-width 6, and the 160 x 120 frame as a 320 x 240
    // viewBox.
    const Result r = runLib({"frames", at("cat.dat"), at("dog.dat"), "--format", "svg", "--scale",
                             "2", "--timing", "ease-in", "--line-width", "3", "--out", at("svg")});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const int i : {0, 3, 10}) {
        const std::string k = std::to_string(i);
        ASSERT_EQ(runLib({"step", at("cat.dat"), at("dog.dat"), "--at", k + "/10", "--timing",
                          "ease-in", "--out", at("s.dat")})
                      .status,
                  0);
        // The step's points, stroke by stroke, twice as far from the corner.
        std::vector<std::vector<test::SvgPoint>> strokes(1);
        // The step outline at k/10 is parsed back: -1 starts a new stroke, -3 ends the reading,
        // and each point is doubled for scale 2. The SVG's polylines must be those points, stroke
        // by stroke.
        std::istringstream lines(readFile(dir / "s.dat"));
        for (std::string line; std::getline(lines, line);) {
            long long x = 0, y = 0;
            char comma = 0;
            std::istringstream(line) >> x >> comma >> y;
            if (x == -3) break;
            if (x == -1)
                strokes.emplace_back();
            else
                strokes.back().push_back({2 * x, 2 * y});
        }
        const test::ReadSvg svg = test::readSvg(readFile(dir / "svg" / numbered(i, ".svg")));
        EXPECT_EQ(svg.polylines, strokes) << "step " << i;
        ASSERT_TRUE(svg.find("g"));
        EXPECT_EQ(svg.find("g")->attributes.at("stroke-width"), "6");
        EXPECT_EQ(svg.find("svg")->attributes.at("viewBox"), "0 0 320 240");
    }
}

TEST_F(CliTest, SmoothPngsAndTheirGifAreGrey) {
    // Smooth PNGs at scale 4 are 640 x 480 and 8-bit grey. The GIF's frames carry the same pixels,
    // with at least 16 palette entries.
    const Result r = runLib({"frames", at("cat.dat"), at("dog.dat"), "--format", "png", "--scale",
                             "4", "--smooth", "--gif", at("run.gif"), "--out", at("o")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("000.png to 010.png (640 x 480, smooth, linear)"), std::string::npos)
        << r.out;
    const test::DecodedGif gif = test::decodeGif(readFile(dir / "run.gif"));
    EXPECT_GE(gif.paletteSize, 16);
    ASSERT_EQ(gif.frames.size(), 11u);
    for (const int i : {0, 5, 10}) {
        const std::string n = numbered(i, ".png");
        const test::DecodedPng png = test::decodePng(readFile(dir / "o" / n));
        EXPECT_EQ(png.bitDepth, 8);
        EXPECT_EQ(png.colourType, 0);
        EXPECT_EQ(gif.frames[static_cast<std::size_t>(i)].pixels, png.image.pixels) << n;
        // Greys between white and black, at the ends and along the slope.
        std::vector<std::uint32_t> levels = png.image.pixels;
        std::sort(levels.begin(), levels.end());
        levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
        // At least 8 distinct values, from 0 up to 0xFFFFFF.
        EXPECT_GE(levels.size(), 8u) << n;
        EXPECT_EQ(levels.front(), 0u) << n;
        EXPECT_EQ(levels.back(), 0xFFFFFFu) << n;
    }
}

TEST_F(CliTest, AFrameThatCannotBeWrittenIsNamed) {
    // A folder named 003.png stands in the way of the fourth frame. The binary must exit 2 with
    // one line naming it and nothing on stdout.
    fs::create_directories(dir / "o" / "003.png");
    const Result r = runBinary(
        {"frames", "cat.dat", "dog.dat", "--format", "png", "--smooth", "--out", "o"}, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("003.png"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

// The command line reads its two files as outline values: a begin outline
// without an end marker is its own entries, not entries 0 to 99 of tables.
TEST_F(CliTest, ABeginWithoutEndMarkerEndsAtItsLastEntry) {
    // The same two outlines as cat and dog, without end markers.
    writeFile(dir / "open.dat", crlf({"10,10", "20,10", "-1,-1", "50,50", "60,60"}));
    writeFile(dir / "to.dat", crlf({"10,20", "40,10", "-1,-1", "70,50", "80,80"}));
    ASSERT_EQ(runLib({"frames", at("open.dat"), at("to.dat"), "--export", "3", "--out", at("o")})
                  .status,
              0);
    ASSERT_EQ(runLib({"frames", at("cat.dat"), at("dog.dat"), "--export", "3", "--out", at("c")})
                  .status,
              0);
    // Every frame must equal the marked pair's. The export keeps the begin's form and ends without
    // a marker.
    for (int i = 0; i <= 10; ++i) {
        const std::string name = (i < 10 ? "00" : "0") + std::to_string(i) + ".bmp";
        EXPECT_EQ(readFile(dir / "o" / name), readFile(dir / "c" / name)) << name;
    }
    EXPECT_EQ(readFile(dir / "o" / "open-to003.dat"),
              crlf({"10,13", "26,10", "-1,-1", "56,50", "66,66"}));

    // step at 3/10 writes the same bytes as the run's export.
    const Result r =
        runLib({"step", at("open.dat"), at("to.dat"), "--at", "3/10", "--out", at("s.dat")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dir / "s.dat"), readFile(dir / "o" / "open-to003.dat"));
}

// ---- step -------------------------------------------------------------------

TEST_F(CliTest, StepFrameFormatFromFormatOrName) {
    // The frame's format: --bmp writes a BMP whatever the name, --frame follows the extension in
    // any letter case and falls back to BMP for one it does not know, and --format overrides both.
    struct Case {
        std::vector<std::string> options;
        std::string file;
        const char* starts; // the file's first bytes
        std::string size;   // in the summary
    };
    const std::vector<Case> cases = {
        {{"--bmp"}, "a.png", "BM", "160 x 120"}, // --bmp writes a BMP, whatever the name
        {{"--frame"}, "b.png", "\x89PNG", "160 x 120"},
        {{"--frame"}, "c.SVG", "<?xml", "160 x 120"},
        {{"--frame"}, "d.img", "BM", "160 x 120"},
        {{"--format", "png", "--bmp"}, "e.bmp", "\x89PNG", "160 x 120"},
        {{"--format", "bmp", "--frame"}, "f.png", "BM", "160 x 120"},
        {{"--scale", "2", "--smooth", "--frame"}, "g.png", "\x89PNG", "320 x 240, smooth"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"step", at("cat.dat"), at("dog.dat"), "--at",
                                      "0.5",  "--out",       at("s.dat")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(at(c.file));
        const Result r = runLib(args);
        ASSERT_EQ(r.status, 0) << c.file << " " << r.err;
        // The first bytes show the format; the summary ends with the frame's size and path.
        EXPECT_TRUE(readFile(dir / c.file).starts_with(c.starts)) << c.file;
        EXPECT_NE(r.out.find("and its frame (" + c.size + ") to " + at(c.file)), std::string::npos)
            << r.out;
    }
    // The PNG at step i/N holds the pixels of the run's BMP of step i.
    ASSERT_EQ(runLib({"frames", at("cat.dat"), at("dog.dat"), "--out", at("run")}).status, 0);
    // A PNG at 7/10 must carry exactly the pixels of the run's 007.bmp.
    ASSERT_EQ(runLib({"step", at("cat.dat"), at("dog.dat"), "--at", "7/10", "--out", at("s.dat"),
                      "--frame", at("7.png")})
                  .status,
              0);
    EXPECT_EQ(test::decodePng(readFile(dir / "7.png")).image.pixels,
              test::decodeBmp(readFile(dir / "run" / "007.bmp")).pixels);
}

} // namespace
} // namespace vellumo
