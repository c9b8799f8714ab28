// vellumo-cli import: a drawing written as an outline file, what it says,
// and what it refuses; a sheet that names the drawing itself.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Cli.h"
#include "RunCli.h"
#include "TestSupport.h"

namespace vellumo {
namespace {

namespace fs = std::filesystem;
using test::crlf;
using test::lineCount;
using test::readFile;
using test::writeFile;

using test::Result;
using test::runLib;

// Wraps the given elements in an SVG root with a 0 0 160 120 view box; the body sits on a line of
// its own, and the text ends with a newline.
std::string svg(const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 160 120\">\n" + body +
           "\n</svg>\n";
}

// A triangle and a separate line with a stroke width; the triangle's default fill and the line's
// stroke-width are what the import reports below as ignored.
const std::string kDrawing = svg("<polygon points='20,20 140,30 80,110'/>"
                                 "<line x1='5' y1='115' x2='155' y2='115' stroke-width='3'/>");

// Each test starts with d.svg written in its own temporary folder; at() turns a name into a full
// path there, which is what the messages quote.
class ImportCli : public test::TempDirTest {
protected:
    void SetUp() override { writeFile(dir / "d.svg", kDrawing); }
    std::string at(const std::string& name) const { return (dir / name).string(); }
};

TEST_F(ImportCli, WritesTheOutlineAndSaysWhatItDidAndIgnored) {
    const Result r = runLib({"import", at("d.svg"), "--out", at("keys/d.dat")});
    ASSERT_EQ(r.status, 0) << r.err;
    // Eight entries: the triangle's three corners and its first corner again to close it, -1,-1
    // ending that stroke, the line's two ends, and -3,-3 ending the last stroke.
    EXPECT_EQ(readFile(dir / "keys" / "d.dat"),
              crlf({"20,20", "140,30", "80,110", "20,20", "-1,-1", "5,115", "155,115", "-3,-3"}));
    // The summary goes to stdout and the ignored features go to stderr, each as a single line.
    EXPECT_EQ(r.out, "vellumo-cli import: wrote 2 strokes, 8 entries, tolerance 0.5 px to " +
                         at("keys/d.dat") + "\n");
    EXPECT_EQ(r.err, "vellumo-cli import: " + at("d.svg") + ": ignored: fill, stroke style\n");

    // A drawing with nothing to ignore says nothing on stderr.
    writeFile(dir / "plain.svg", svg("<path fill='none' d='M10 10 H150'/>"));
    const Result plain = runLib({"import", at("plain.svg"), "--out", at("p.dat")});
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err, "");
    // H150 keeps y at 10, so the one stroke runs from 10,10 to 150,10, followed by the closing
    // -3,-3.
    EXPECT_EQ(readFile(dir / "p.dat"), crlf({"10,10", "150,10", "-3,-3"}));
}

TEST_F(ImportCli, TheToleranceIsReadAsWrittenAndRaisedWhenItMust) {
    writeFile(dir / "c.svg", svg("<circle cx='80' cy='60' r='55'/>"));
    const Result fine = runLib({"import", at("c.svg"), "--out", at("fine.dat")});
    const Result coarse =
        runLib({"import", at("c.svg"), "--out", at("coarse.dat"), "--tolerance", "4.5"});
    ASSERT_EQ(fine.status, 0);
    ASSERT_EQ(coarse.status, 0) << coarse.err;
    EXPECT_NE(coarse.out.find(", tolerance 4.5 px to "), std::string::npos) << coarse.out;
    // Raising the tolerance from the default 0.5 to 4.5 must at least halve the line count of the
    // circle's outline.
    EXPECT_LT(lineCount(readFile(dir / "coarse.dat")) * 2, lineCount(readFile(dir / "fine.dat")));

    // Three hundred points zigzag between y 60 and y 40, two per x from 5 to 154. That is too many
    // for 200 entries at the default tolerance, so the import must raise the tolerance itself.
    std::string points;
    for (int i = 0; i < 300; ++i)
        points += std::to_string(5 + i / 2) + (i % 2 ? ",40 " : ",60 ");
    writeFile(dir / "z.svg", svg("<polyline points='" + points + "'/>"));
    const Result raised = runLib({"import", at("z.svg"), "--out", at("z.dat")});
    ASSERT_EQ(raised.status, 0);
    EXPECT_NE(raised.out.find(", tolerance raised to "), std::string::npos) << raised.out;
    EXPECT_NE(raised.out.find(" px to fit 200 entries to "), std::string::npos) << raised.out;
    EXPECT_LE(lineCount(readFile(dir / "z.dat")), 200);

    // Each value is refused: below 0.1, above 20, three decimals though in range, not a number,
    // empty, negative and hexadecimal. Each gives exit 2, one line of error and no output file.
    for (const std::string bad : {"0.05", "21", "1.234", "abc", "", "-1", "0x1"}) {
        const Result r =
            runLib({"import", at("d.svg"), "--out", at("bad.dat"), "--tolerance", bad});
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find("vellumo-cli import: --tolerance: \"" + bad +
                             "\" is no number of pixels from 0.1 to 20"),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(fs::exists(dir / "bad.dat"));
    }
}

TEST_F(ImportCli, AFileThatIsNoDrawingIsNamedAndNothingIsWritten) {
    writeFile(dir / "secret.txt", "SECRET-BYTES");
    // An earlier output that every refused import below must leave exactly as it was.
    writeFile(dir / "out.dat", crlf({"1,1", "2,2", "-3,-3"}));
    const std::string keep = readFile(dir / "out.dat");
    struct Case {
        std::string name;
        std::string text;
        std::string says;
    };
    // Sixty-seven separate lines at y 1 to 67, each with two ends plus a separator: 67 x 3 = 201
    // entries, one over the limit.
    std::string many;
    for (int i = 0; i < 67; ++i)
        many += "<line x1='10' y1='" + std::to_string(i + 1) + "' x2='150' y2='" +
                std::to_string(i + 1) + "'/>";
    // The PNG signature holds NUL bytes, so its string is built with an explicit length of 16; the
    // entity case points an external entity at secret.txt.
    const std::vector<Case> cases = {
        {"noise.svg", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         "\", line 1: not well-formed (invalid token)."},
        {"empty.svg", "", "\" is empty."},
        {"blank.svg", svg("<g/>"), "\" has nothing to draw"},
        {"many.svg", svg(many),
         "\" needs 201 entries even as straight strokes; an outline holds at most 200."},
        {"entity.svg",
         "<!DOCTYPE svg [<!ENTITY s SYSTEM '" + at("secret.txt") + "'>]>" +
             svg("<text>&s;</text><line x1='1' y1='1' x2='9' y2='9'/>"),
         "; external entities are not read."},
    };
    for (const Case& c : cases) {
        writeFile(dir / c.name, c.text);
        const Result r = runLib({"import", at(c.name), "--out", at("out.dat")});
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        // rfind at position 0 checks that the message starts with the program name and the quoted
        // input path.
        EXPECT_EQ(r.err.rfind("vellumo-cli import: \"" + at(c.name) + "\"", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // The secret file's contents must never reach the message, so the entity is not expanded.
        EXPECT_EQ(r.err.find("SECRET"), std::string::npos);
        EXPECT_EQ(readFile(dir / "out.dat"), keep) << c.name;
    }
    const Result missing = runLib({"import", at("none.svg"), "--out", at("out.dat")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "vellumo-cli import: \"" + at("none.svg") + "\" is not found.\n");
    // An output that names the input itself is refused, and d.svg is left as it was.
    const Result itself = runLib({"import", at("d.svg"), "--out", at("d.svg")});
    EXPECT_EQ(itself.status, 2);
    EXPECT_NE(itself.err.find("is the same file as the input"), std::string::npos) << itself.err;
    EXPECT_EQ(readFile(dir / "d.svg"), kDrawing);
}

TEST_F(ImportCli, HelpNamesTheSubcommandAndItsOptions) {
    const Result top = runLib({"--help"});
    EXPECT_NE(top.out.find("import"), std::string::npos);
    const Result help = runLib({"import", "--help"});
    EXPECT_EQ(help.status, 0);
    // The import help must state the input, both options, the tolerance range, the frame size, the
    // end marker, the 200-entry limit and how numbers with leading zeros read.
    for (const char* part : {"DRAWING", "--out", "--tolerance", "0.1 to 20", "160 x 120", "-3,-3",
                             "200 entries", "(012 is 12)"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
}

// A sheet may name the drawing itself: the frames are those of the outline
// that import writes from it.
TEST_F(ImportCli, ASheetNamingADrawingRunsAsWithTheImportedOutline) {
    // A diamond closed on itself and a separate line; this is the key that both sheets go to.
    writeFile(dir / "b.dat", crlf({"80,10", "150,60", "80,110", "10,60", "80,10", "-1,-1", "5,115",
                                   "155,115", "-3,-3"}));
    // drawn.sheet names the drawing, and typed.sheet names the outline that import wrote from it;
    // both runs must make the same files.
    writeFile(dir / "drawn.sheet", "d.svg frames=10\nb.dat\n");
    ASSERT_EQ(runLib({"import", at("d.svg"), "--out", at("d.dat")}).status, 0);
    writeFile(dir / "typed.sheet", "d.dat frames=10\nb.dat\n");
    const Result drawn = runLib({"sheet", at("drawn.sheet"), "--out", at("drawn")});
    const Result typed = runLib({"sheet", at("typed.sheet"), "--out", at("typed")});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    ASSERT_EQ(typed.status, 0) << typed.err;
    const std::vector<std::string> names = test::listFolder(dir / "typed");
    // Ten frames from d to b plus the final key b.dat make eleven files.
    ASSERT_EQ(names.size(), 11u);
    EXPECT_EQ(test::listFolder(dir / "drawn"), names);
    for (const std::string& n : names)
        EXPECT_EQ(readFile(dir / "drawn" / n), readFile(dir / "typed" / n)) << n;

    // A drawing that cannot be brought in is named, and nothing is written.
    writeFile(dir / "d.svg", "<svg");
    const Result broken = runLib({"sheet", at("drawn.sheet"), "--out", at("again")});
    EXPECT_EQ(broken.status, 2);
    EXPECT_NE(broken.err.find(at("d.svg")), std::string::npos) << broken.err;
    EXPECT_FALSE(fs::exists(dir / "again"));
}

} // namespace
} // namespace vellumo
