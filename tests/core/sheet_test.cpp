/*
 * Tests the sheet format and what is built from it. parseSheet turns text into keys with per-key
 * options, trailing smooth and cycle flags and warnings; sheetText writes a Sheet back so that it
 * parses to the same keys; sheetSequence expands the keys into one (segment, step) entry per
 * written frame. The run tests write outline files into a temporary folder and check three things:
 * runSheet emits, frame by frame, what a pair run of the same two outlines and settings draws;
 * PreviewRenderer shows those same pixels under each frame number, with onion skins across joins
 * and cycles; and every load error carries the sheet's path, the line or row, and the offending
 * word.
 */
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "SheetRoundTrip.h"
#include "TestSupport.h"
#include "frames/FrameRun.h"
#include "frames/Preview.h"
#include "frames/Sheet.h"
#include "outline/LineList.h"
#include "outline/PointTables.h"
#include "raster/RasterCanvas.h"

namespace vellumo {
namespace {

using test::crlf;

TEST(Sheet, ReadsKeysOptionsCommentsQuotesAndLineEnds) {
    // Line ends are mixed, CR LF first and then bare LF, and both must end a line the same way.
    const std::string text = "\xEF\xBB\xBF# walk: paths are relative to the sheet\r\n"
                             "square.dat   frames=12 timing=ease-out motion=rigid hold=2\r\n"
                             "\n"
                             "  \"my diamond.dat\" hold=03 # a comment after the key\n"
                             "square.dat frames=099 turns=-1 motion=intrinsic\n"
                             "cycle\n";
    const Sheet sheet = parseSheet(text, "walk.sheet");
    ASSERT_EQ(sheet.keys.size(), 3u);
    EXPECT_TRUE(sheet.cycle);
    EXPECT_TRUE(sheet.warnings.empty());
    // SheetKey's fields run file, frames, timing, motion, turns, hold, line. Leading zeros are
    // read as decimal, so "hold=03" gives 3 and "frames=099" gives 99.
    EXPECT_EQ(sheet.keys[0], (SheetKey{"square.dat", 12, "ease-out", "rigid", 0, 2, 2}));
    // The quoted name keeps its blank. The key sets no frames, so it takes the default of 10 with
    // linear timing and motion, and the trailing "#" comment is dropped.
    EXPECT_EQ(sheet.keys[1], (SheetKey{"my diamond.dat", 10, "linear", "linear", 0, 3, 4}));
    EXPECT_EQ(sheet.keys[2], (SheetKey{"square.dat", 99, "linear", "intrinsic", -1, 0, 5}));
    // With cycle set, three keys give three segments, because the last one leads back to the first
    // key. Its target is key 0, which also names square.dat.
    EXPECT_EQ(sheet.segmentCount(), 3u);
    EXPECT_EQ(sheet.to(2).file, "square.dat");
    // Turns as the command line's --turns takes them.
    EXPECT_EQ(parseSheet("a.dat motion=rigid turns=-1000\nb.dat\n", "t").keys[0].turns, -1000);
}

// One refused sheet, the 1-based line its error must name, and the exact word that error must
// quote.
struct BadSheet {
    std::string text;
    int line;
    std::string word;
};

TEST(Sheet, EveryErrorNamesTheSheetItsLineAndTheWord) {
    // The cases show the limits: frames from 10 to 99 and hold from 0 to 99, in plain decimal
    // digits only. Unknown option names and values are refused, as are bare words, a repeated
    // option (blamed on its second use), an unclosed quote, and anything after "cycle" except
    // "smooth". A sheet with a single key is refused at that key's line. Shapes must lie in -1..1
    // with at most six decimals, and that rule still holds when "smooth" is present.
    const BadSheet cases[] = {
        {"a.dat\nb.dat frames=9\n", 2, "frames=9"},
        {"a.dat\nb.dat frames=100\n", 2, "frames=100"},
        {"a.dat frames=0x0C\nb.dat\n", 1, "frames=0x0C"},
        {"a.dat frames=1e1\nb.dat\n", 1, "frames=1e1"},
        {"a.dat frames=\nb.dat\n", 1, "frames="},
        {"a.dat hold=100\nb.dat\n", 1, "hold=100"},
        {"a.dat hold=-1\nb.dat\n", 1, "hold=-1"},
        {"a.dat motion=rigid turns=1001\nb.dat\n", 1, "turns=1001"},
        {"a.dat\nb.dat timing=bouncy\n", 2, "timing=bouncy"},
        {"a.dat motion=wobbly\nb.dat\n", 1, "motion=wobbly"},
        {"a.dat speed=3\nb.dat\n", 1, "speed=3"},
        {"a.dat fast\nb.dat\n", 1, "fast"},
        {"a.dat frames=12 frames=13\nb.dat\n", 1, "frames=13"},
        {"\"a.dat\nb.dat\n", 1, "\"a.dat"},
        {"a.dat\ncycle\nb.dat\n", 3, "b.dat"},
        {"a.dat\nb.dat\ncycle now\n", 3, "now"},
        {"# only one\na.dat\n", 2, "a.dat"},
        {"smooth\na.dat\nb.dat\n", 2, "a.dat"},
        {"a.dat\nb.dat\nsmooth\nc.dat\n", 4, "c.dat"},
        {"a.dat\nb.dat\nsmooth\nsmooth\n", 4, "smooth"},
        {"a.dat\nb.dat\ncycle\nsmooth\ncycle\n", 5, "cycle"},
        {"a.dat\nb.dat\nsmooth please\n", 3, "please"},
        {"a.dat tension=1.5\nb.dat\nsmooth\n", 1, "tension=1.5"},
        {"a.dat\nb.dat bias=-1.01\nsmooth\n", 2, "bias=-1.01"},
        {"a.dat continuity=0.1234567\nb.dat\nsmooth\n", 1, "continuity=0.1234567"},
        {"a.dat tension=soft\nb.dat\nsmooth\n", 1, "tension=soft"},
        {"a.dat bias=\nb.dat\nsmooth\n", 1, "bias="},
        {"a.dat bias=1 bias=0\nb.dat\nsmooth\n", 1, "bias=0"},
    };
    // Each case must throw SheetError; reaching ADD_FAILURE means the text was accepted.
    for (const BadSheet& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parseSheet(c.text, "walk.sheet");
            ADD_FAILURE() << "accepted";
        } catch (const SheetError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.word(), c.word);
            const std::string message = e.what();
            // The message must name the sheet's own name as passed to parseSheet, followed by the
            // line number.
            EXPECT_NE(message.find("\"walk.sheet\", line " + std::to_string(c.line)),
                      std::string::npos)
                << message;
            EXPECT_NE(message.find("\"" + c.word + "\""), std::string::npos) << message;
        }
    }
    // Text with no keys at all is refused too, not read as an empty sheet.
    EXPECT_THROW(parseSheet("", "empty.sheet"), SheetError);
}

TEST(Sheet, TheLastKeysWayOptionsAreIgnoredWithAWarningUnlessTheSheetCycles) {
    const Sheet open = parseSheet("a.dat\nb.dat frames=20 hold=4\n", "s.sheet");
    ASSERT_EQ(open.warnings.size(), 1u);
    EXPECT_NE(open.warnings[0].find("line 2"), std::string::npos);
    EXPECT_TRUE(parseSheet("a.dat\nb.dat hold=4\n", "s.sheet").warnings.empty());
    EXPECT_TRUE(parseSheet("a.dat\nb.dat frames=20\ncycle\n", "s.sheet").warnings.empty());
}

// The names are chosen to need quoting: a blank, the keyword "cycle", and a leading "#". Lines are
// set to 0 here; parsing assigns 1..n because sheetText writes one line per key and no blank or
// comment lines.
TEST(Sheet, TextReadsBackAsTheSameSheetAndIsStable) {
    Sheet sheet;
    sheet.keys = {{"square.dat", 12, "ease-in", "rigid", 2, 1, 0},
                  {"with blank.dat", 10, "linear", "linear", 0, 0, 0},
                  {"cycle", 30, "ease-in-out", "intrinsic", -3, 99, 0},
                  {"#hash.dat", 10, "linear", "linear", 0, 5, 0}};
    sheet.cycle = true;
    const std::string text = sheetText(sheet);
    const Sheet back = parseSheet(text, "s.sheet");
    ASSERT_EQ(back.keys.size(), sheet.keys.size());
    for (std::size_t i = 0; i < sheet.keys.size(); ++i) {
        SheetKey expected = sheet.keys[i];
        expected.line = static_cast<int>(i) + 1;
        EXPECT_EQ(back.keys[i], expected);
    }
    EXPECT_TRUE(back.cycle);
    // Writing the parsed sheet again must give byte-identical text, so the output is a fixed
    // point.
    EXPECT_EQ(sheetText(back), text);
    // Options equal to their defaults are left out, and the ones written keep the order frames,
    // then hold.
    EXPECT_EQ(sheetText(parseSheet("a.dat frames=12 hold=2\nb.dat\n", "s")),
              "a.dat frames=12 hold=2\nb.dat\n");
}

// "smooth" and "cycle" may come in either order after the last key, with blank lines, comments and
// surrounding spaces between them.
TEST(Sheet, SmoothAndCycleStandAfterTheKeysInEitherOrderAndKeysTakeTheirShapes) {
    for (const auto& [text, cycle] : {std::pair{"a.dat\nb.dat\nsmooth\n", false},
                                      std::pair{"a.dat\nb.dat\n# the curve\nsmooth\ncycle\n", true},
                                      std::pair{"a.dat\nb.dat\ncycle\n\n  smooth \n", true}}) {
        SCOPED_TRACE(text);
        const Sheet sheet = parseSheet(text, "s.sheet");
        EXPECT_TRUE(sheet.smooth);
        EXPECT_EQ(sheet.cycle, cycle);
        EXPECT_EQ(sheet.keys.size(), 2u);
    }
    EXPECT_FALSE(parseSheet("a.dat\nb.dat\n", "s").smooth);
    // A quoted "smooth" is a file name, not the keyword.
    EXPECT_EQ(parseSheet("\"smooth\"\nb.dat\n", "s").keys[0].file, "smooth");

    // Shapes are kept as exact fractions (Share), so 0.5 reads as {5, 10} and -1 as {-1, 1}.
    // Exponent form such as 1e-1 is accepted for shapes, unlike frames and hold.
    const Sheet shaped = parseSheet(
        "a.dat\nb.dat tension=0.5 continuity=-1 bias=1\nc.dat bias=-0.125000 tension=1e-1\n"
        "smooth\n",
        "s");
    EXPECT_EQ(shaped.keys[1].tension, (Share{5, 10}));
    EXPECT_EQ(shaped.keys[1].continuity, (Share{-1, 1}));
    EXPECT_EQ(shaped.keys[1].bias, (Share{1, 1}));
    // keyShape converts the fractions to doubles: -0.125000 gives -0.125, 1e-1 gives 0.1, and an
    // unset continuity gives 0.
    const KeyShape shape = keyShape(shaped.keys[2]);
    EXPECT_EQ(shape.bias, -0.125);
    EXPECT_EQ(shape.tension, 0.1);
    EXPECT_EQ(shape.continuity, 0.0);
    // Without "smooth", a shape that is out of range is still an error, and the message states the
    // allowed range.
    try {
        parseSheet("a.dat tension=2\nb.dat\n", "walk.sheet");
        ADD_FAILURE() << "accepted";
    } catch (const SheetError& e) {
        EXPECT_NE(std::string(e.what()).find("tension is a decimal from -1 to 1"),
                  std::string::npos)
            << e.what();
    }
}

TEST(Sheet, ShapesWhereNoCurvePassesAKeyAreIgnoredWithAWarning) {
    // Without "smooth": one warning for the sheet, at the first word.
    const Sheet plain = parseSheet("a.dat\nb.dat bias=0.5 tension=1\nc.dat tension=1\n", "s.sheet");
    ASSERT_EQ(plain.warnings.size(), 1u);
    EXPECT_EQ(plain.warnings[0].rfind("\"s.sheet\", line 2: \"tension=1\" is ignored", 0), 0u)
        << plain.warnings[0];
    EXPECT_NE(plain.warnings[0].find("\"smooth\""), std::string::npos);
    // The end keys of a smooth sheet that does not cycle: the curve starts
    // and ends there.
    const Sheet open =
        parseSheet("a.dat bias=1\nb.dat tension=1\nc.dat continuity=-1\nsmooth\n", "s.sheet");
    ASSERT_EQ(open.warnings.size(), 2u);
    EXPECT_EQ(open.warnings[0].rfind("\"s.sheet\", line 1: \"bias=1\" is ignored", 0), 0u);
    EXPECT_EQ(open.warnings[1].rfind("\"s.sheet\", line 3: \"continuity=-1\" is ignored", 0), 0u);
    // Once the sheet cycles, the curve passes every key, and every shape is used without a
    // warning.
    EXPECT_TRUE(
        parseSheet("a.dat bias=1\nb.dat tension=1\nc.dat continuity=-1\nsmooth\ncycle\n", "s")
            .warnings.empty());
    EXPECT_TRUE(parseSheet("a.dat\nb.dat tension=1\nc.dat\nsmooth\n", "s").warnings.empty());
}

// Share fields follow line in the order tension, continuity, bias. Zero shares, frames=10 and
// linear values are default and go unwritten, so each written line holds only what differs from
// the defaults.
TEST(Sheet, ASmoothSheetsTextReadsBackAsItself) {
    Sheet sheet;
    sheet.keys = {{"a.dat", 12, "linear", "rigid", 0, 0, 0, {5, 10}, {0, 1}, {-1, 1}},
                  {"smooth", 10, "linear", "linear", 0, 0, 0, {0, 1}, {-125, 1000}, {0, 1}}};
    sheet.smooth = true;
    sheet.cycle = true;
    const std::string text = sheetText(sheet);
    // On output "smooth" comes before "cycle", and a key named "smooth" is quoted so that it is
    // not read as the keyword.
    EXPECT_EQ(text, "a.dat frames=12 motion=rigid tension=0.5 bias=-1\n"
                    "\"smooth\" continuity=-0.125\n"
                    "smooth\ncycle\n");
    const Sheet back = parseSheet(text, "s");
    EXPECT_TRUE(back.smooth);
    EXPECT_TRUE(back.cycle);
    ASSERT_EQ(back.keys.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SheetKey expected = sheet.keys[i];
        expected.line = static_cast<int>(i) + 1;
        EXPECT_EQ(back.keys[i], expected);
    }
    EXPECT_EQ(sheetText(back), text);
}

// Any name a file can have but a line break or a NUL byte is written so
// that it reads back as itself, first key or not.
TEST(Sheet, EveryNameIsWrittenSoThatItReadsBackAsItself) {
    // written is only the start of the key's line; every line goes on with " frames=12".
    struct Name {
        std::string file;
        std::string written; // as the key's line begins
    };
    // The cases show the quoting rules. A name is quoted when it contains a blank, tab or CR,
    // starts with a quote, "#", "(" or the leading byte sequence, or equals "cycle"; inside quotes
    // a quote is doubled. A quote, "#" or ")" in mid-name, a leading dash, or an option-like word
    // stays bare, because the first word of a line is always the file.
    const Name names[] = {
        {"plain.dat", "plain.dat"},
        {"(\"", "\"(\"\"\""},
        {"\"", "\"\"\"\""},
        {"\"q.dat", "\"\"\"q.dat\""},
        {"a\"b.dat", "a\"b.dat"},
        {"say \"hi\".dat", "\"say \"\"hi\"\".dat\""},
        {"\xEF\xBB\xBF", "\"\xEF\xBB\xBF\""},
        {"\xEF\xBB\xBFmark.dat", "\"\xEF\xBB\xBFmark.dat\""},
        {"with blank.dat", "\"with blank.dat\""},
        {"tab\there", "\"tab\there\""},
        {"#hash.dat", "\"#hash.dat\""},
        {"#", "\"#\""},
        {"a#b.dat", "a#b.dat"},
        {"-dash.dat", "-dash.dat"},
        {"--", "--"},
        {"frames=12", "frames=12"},
        {"cycle", "\"cycle\""},
        {"a(b", "\"a(b\""},
        {"a)b", "a)b"},
        {"cr\r", "\"cr\r\""},
        {"c\rr", "\"c\rr\""},
        {"\xC3\xBCnicode.dat", "\xC3\xBCnicode.dat"},
    };
    for (const Name& n : names) {
        SCOPED_TRACE(test::shellQuoted(n.file));
        // Both positions are tried: the first key, and the last key, whose line follows the first
        // newline.
        for (std::size_t at : {0, 1}) {
            Sheet sheet;
            sheet.keys = {{"a.dat"}, {"b.dat"}};
            sheet.keys[at].file = n.file;
            sheet.keys[at].frames = 12;
            // The helper returns an empty string when nothing is reported for this sheet.
            EXPECT_EQ(test::sheetWriteFault(sheet), "");
            const std::string text = sheetText(sheet);
            const std::size_t line = at == 0 ? 0 : text.find('\n') + 1;
            // The expected prefix is followed by a space, so a name written longer or shorter than
            // expected cannot pass.
            EXPECT_EQ(text.substr(line, n.written.size() + 1), n.written + " ");
        }
    }
    // What no line of a sheet can hold is refused, not written.
    for (const std::string file : {std::string("two\nlines"), std::string("nul\0.dat", 8)}) {
        Sheet sheet;
        sheet.keys = {{"a.dat"}, {file}};
        EXPECT_THROW(sheetText(sheet), Error);
    }
}

// A quote written twice inside quotes is one quote of the name; before, such
// a line was refused, so no sheet that read reads otherwise now.
TEST(Sheet, AQuoteInsideQuotesIsWrittenTwice) {
    // A doubled quote inside quotes gives a single quote. So `""""` is the one-character name `"`,
    // and `"a """` is the name `a "`, holding a blank and a quote.
    const Sheet sheet = parseSheet("\"say \"\"hi\"\".dat\" hold=1\n\"\"\"\"\n\"a \"\"\"\n", "q");
    ASSERT_EQ(sheet.keys.size(), 3u);
    EXPECT_EQ(sheet.keys[0].file, "say \"hi\".dat");
    EXPECT_EQ(sheet.keys[0].hold, 1);
    EXPECT_EQ(sheet.keys[1].file, "\"");
    EXPECT_EQ(sheet.keys[2].file, "a \"");
    // Refused are: quotes left unclosed after a doubled quote, a second quoted word after the
    // name, and a quote run into more text with no closing quote.
    for (const std::string text :
         {"\"a\"\"\nb.dat\n", "\"a\" \"b\"\nb.dat\n", "\"a\"\"b\nb.dat\n"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(parseSheet(text, "q"), SheetError);
    }
}

// Every seed the fuzzers start from that reads as a sheet (outline files
// do: each line a key) comes back as itself.
TEST(Sheet, EveryFuzzSeedReadAsASheetComesBackAsItself) {
    // Every file in the fuzz seed folder except sources and the CMake list must pass the
    // round-trip helper. Files ending in .sheet must also parse, while other seeds may be refused.
    int sheets = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(VELLUMO_FUZZ_DIR)) {
        if (!e.is_regular_file() || e.path().extension() == ".cpp" ||
            e.path().filename() == "CMakeLists.txt")
            continue;
        SCOPED_TRACE(e.path().string());
        const std::string text = test::readFile(e.path());
        EXPECT_EQ(test::sheetRoundTripFault(text), "");
        try {
            parseSheet(text, "seed");
            ++sheets;
        } catch (const SheetError& err) {
            EXPECT_NE(e.path().extension(), ".sheet") << err.what();
        }
    }
    // At least three seeds must parse, so the loop cannot pass vacuously on an empty or renamed
    // folder.
    EXPECT_GE(sheets, 3);
}

// Steps from through to of one segment, both ends included; for example frames(0, 1, 9) gives nine
// entries.
std::vector<SheetFrame> frames(std::size_t segment, std::int32_t from, std::int32_t to) {
    std::vector<SheetFrame> out;
    for (std::int32_t i = from; i <= to; ++i)
        out.push_back({segment, i});
    return out;
}

void append(std::vector<SheetFrame>& to, const std::vector<SheetFrame>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// Segment 0 has 10 frames, steps 0..9; its step 10 would be key b, which is written once as
// segment 1's step 0. Key a appears 1 + 2 times because of hold=2, b appears 2 times, and the last
// key c is segment 1's step 12, once plus three holds: 3 + 9 + 2 + 12 + 3 = 29 frames.
TEST(Sheet, SequenceWritesEachKeyOnceAtAJoinWithItsHolds) {
    const Sheet sheet =
        parseSheet("a.dat frames=10 hold=2\nb.dat frames=12 hold=1\nc.dat hold=3\n", "s");
    std::vector<SheetFrame> expected;
    append(expected, {{0, 0}, {0, 0}, {0, 0}}); // a, held twice more
    append(expected, frames(0, 1, 9));
    append(expected, {{1, 0}, {1, 0}}); // b at the join, held once more
    append(expected, frames(1, 1, 12));
    append(expected, {{1, 12}, {1, 12}, {1, 12}}); // c held three more times
    EXPECT_EQ(sheetSequence(sheet), expected);
}

// With cycle, segment 1 (b frames=11) stops at step 10, because its step 11 would repeat key a's
// frame from the start: 2 + 9 + 11 = 22 frames.
TEST(Sheet, ACycleGoesBackToTheFirstKeyWithoutRepeatingItsFrame) {
    const Sheet sheet = parseSheet("a.dat hold=1\nb.dat frames=11\ncycle\n", "s");
    std::vector<SheetFrame> expected;
    append(expected, {{0, 0}, {0, 0}});
    append(expected, frames(0, 1, 9));
    append(expected, frames(1, 0, 10));
    EXPECT_EQ(sheetSequence(sheet), expected);
}

TEST(Sheet, FrameNamesKeepOneWidthAndGrowPastAThousandFrames) {
    // Names use three digits up to 1000 frames, 000 to 999, and widen once the count passes 1000.
    // The extension defaults to ".bmp".
    EXPECT_EQ(sequenceFrameName(0, 11), "000.bmp");
    EXPECT_EQ(sequenceFrameName(999, 1000), "999.bmp");
    EXPECT_EQ(sequenceFrameName(0, 1001), "0000.bmp");
    EXPECT_EQ(sequenceFrameName(1000, 1001), "1000.bmp");
    EXPECT_EQ(sequenceFrameName(42, 10001, ".png"), "00042.png");

    // 12 ways of 99 steps and a last frame: 1,189 frames, four digits.
    std::string text;
    // Thirteen keys alternating between two files, each way frames=99: 12 ways × 99 steps plus the
    // last key's single frame make 1189 frames, so the last index is 1188.
    for (int k = 0; k < 13; ++k)
        text += (k % 2 ? "b.dat" : "a.dat") + std::string(" frames=99\n");
    const Sheet sheet = parseSheet(text, "long.sheet");
    const std::size_t count = sheetSequence(sheet).size();
    EXPECT_EQ(count, 12u * 99 + 1);
    EXPECT_EQ(sequenceFrameName(count - 1, count), "1188.bmp");
}

// Every frame a pair run hands to its sink, as pixels.
std::vector<std::vector<Color>> pairRun(const std::filesystem::path& begin,
                                        const std::filesystem::path& end, std::int32_t N,
                                        Timing timing, int penWidth) {
    // Both outlines are loaded into one PointTables, the begin key into Begin and the end key into
    // End, through a shared scratch list. The result is run as one way on a 160×120 canvas. The
    // sheet-run test below takes the first entry as the begin key's frame and the last as the end
    // key's.
    PointTables tables;
    LineList scratch;
    loadOutline(scratch, begin, tables.BeginX, tables.BeginY);
    loadOutline(scratch, end, tables.EndX, tables.EndY);
    FrameRunSettings settings;
    settings.frames = N;
    settings.timing = timing;
    RasterCanvas preview(160, 120);
    preview.setPenWidth(penWidth);
    LineList exportLines;
    std::vector<std::vector<Color>> out;
    runFrames(tables, settings, preview, exportLines,
              [&](std::int32_t, const RasterCanvas& canvas) { out.push_back(canvas.pixels()); });
    return out;
}

// Each test gets a fresh temporary folder as dir.
class SheetRun : public test::TempDirTest {};

// Keys of different lengths make the run draw a longer outline before a shorter one. The
// comparison then catches any lines left over from the earlier outline.
TEST_F(SheetRun, EachWayDrawsWhatThePairRunDrawsWithItsSettings) {
    // Keys of different lengths, so a longer outline before a shorter one
    // must leave nothing behind.
    test::writeFile(dir / "square.dat",
                    crlf({"40,30", "120,30", "120,90", "40,90", "40,30", "-1,-1", "80,60", "-3,-3"}));
    test::writeFile(dir / "diamond.dat", crlf({"80,10", "150,60", "80,110", "10,60", "80,10",
                                               "-1,-1", "80,40", "-3,-3"}));
    test::writeFile(dir / "dot.dat", crlf({"10,10", "12,12", "-3,-3"}));
    test::writeFile(dir / "dot2.dat", crlf({"100,100", "140,20", "-3,-3"}));
    test::writeFile(dir / "walk.sheet", "square.dat frames=10 timing=ease-out hold=2\n"
                                        "diamond.dat frames=12\n"
                                        "square.dat frames=11 hold=1\n"
                                        "dot.dat frames=10\n"
                                        "dot2.dat\n");
    // loadSheet reads the sheet from disk and resolves each key's file relative to it.
    const Sheet sheet = loadSheet(dir / "walk.sheet");
    SheetRunSettings settings;
    settings.lineWidth = 3;
    std::vector<std::vector<Color>> got;
    std::size_t seenCount = 0;
    // runSheet calls back with the frame index, the total count and the canvas, and returns that
    // count. The callback checks that indices arrive in order from 0.
    const std::size_t count =
        runSheet(sheet, dir / "walk.sheet", settings,
                 [&](std::size_t index, std::size_t n, const RasterCanvas& canvas) {
                     EXPECT_EQ(index, got.size());
                     seenCount = n;
                     got.push_back(canvas.pixels());
                 });
    ASSERT_EQ(count, got.size());
    EXPECT_EQ(seenCount, count);

    const auto a = pairRun(dir / "square.dat", dir / "diamond.dat", 10, Timing::EaseOut, 3);
    const auto b = pairRun(dir / "diamond.dat", dir / "square.dat", 12, Timing::Linear, 3);
    const auto c = pairRun(dir / "square.dat", dir / "dot.dat", 11, Timing::Linear, 3);
    const auto d = pairRun(dir / "dot.dat", dir / "dot2.dat", 10, Timing::Linear, 3);
    std::vector<std::vector<Color>> expected;
    // Assembly follows sheetSequence. a's first frame appears three times (hold=2), then a's
    // middle frames. Each later way starts with its own first frame, the join, and drops its last,
    // which the next way draws. c is held once, and the final way d keeps all of its frames,
    // because its end is the last key.
    expected.insert(expected.end(), 3, a[0]);
    expected.insert(expected.end(), a.begin() + 1, a.end() - 1);
    expected.insert(expected.end(), b.begin(), b.end() - 1);
    expected.insert(expected.end(), 2, c[0]);
    expected.insert(expected.end(), c.begin() + 1, c.end() - 1);
    expected.insert(expected.end(), d.begin(), d.end());
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << "frame " << i;
}

// Three keys of different lengths: a longer outline before a shorter one
// must leave nothing behind in either the run or the preview.
void writeThreeKeys(const std::filesystem::path& dir) {
    test::writeFile(dir / "square.dat", crlf({"40,30", "120,30", "120,90", "40,90", "40,30",
                                              "-1,-1", "80,60", "-3,-3"}));
    test::writeFile(dir / "diamond.dat", crlf({"80,10", "150,60", "80,110", "10,60", "80,10",
                                               "-1,-1", "80,40", "-3,-3"}));
    test::writeFile(dir / "dot.dat", crlf({"10,10", "12,12", "-3,-3"}));
}

// Collects every frame runSheet emits, in order, as pixel vectors.
std::vector<std::vector<Color>> sheetRunFrames(const Sheet& sheet,
                                               const std::filesystem::path& file,
                                               const SheetRunSettings& settings) {
    std::vector<std::vector<Color>> got;
    runSheet(sheet, file, settings, [&](std::size_t, std::size_t, const RasterCanvas& canvas) {
        got.push_back(canvas.pixels());
    });
    return got;
}

// Hands the renderer the loaded ways, the frame sequence and the line width. No cycle flag is
// passed here; the cycle test below passes it explicitly.
void showSheet(PreviewRenderer& renderer, const Sheet& sheet, const std::filesystem::path& file,
               const SheetRunSettings& settings) {
    renderer.setSequence(loadSheetWays(sheet, file, settings), sheetSequence(sheet),
                         settings.lineWidth);
}

// The preview of a sheet shows, for every frame number, the very pixels the
// sheet run writes under that number: holds, each way's own frames, timing
// and motion, the joins and the way back of a cycle, in any order asked.
TEST_F(SheetRun, ThePreviewsFrameIIsTheFrameTheRunWritesAsI) {
    // The two sheets cover step and cubic-bezier timing, rigid and intrinsic motion, turns, holds,
    // and a cycle, so every way setting reaches both paths.
    writeThreeKeys(dir.path());
    const std::string sheets[] = {
        "square.dat frames=10 timing=ease-out hold=2\n"
        "diamond.dat frames=12 motion=rigid turns=1 hold=1\n"
        "dot.dat hold=3\n",
        "square.dat frames=11 timing=steps(3)\n"
        "diamond.dat frames=13 hold=2 timing=cubic-bezier(0.25,0.1,0.25,1)\n"
        "dot.dat frames=10 motion=intrinsic hold=1\n"
        "cycle\n",
    };
    for (const std::string& text : sheets) {
        SCOPED_TRACE(text);
        test::writeFile(dir / "walk.sheet", text);
        const Sheet sheet = loadSheet(dir / "walk.sheet");
        SheetRunSettings settings;
        settings.lineWidth = 3;
        const auto written = sheetRunFrames(sheet, dir / "walk.sheet", settings);
        PreviewRenderer renderer;
        showSheet(renderer, sheet, dir / "walk.sheet", settings);
        // frames() is the last frame's index, so the count is one more.
        ASSERT_EQ(renderer.frames() + 1, static_cast<std::int32_t>(written.size()));
        // Backwards first, so that no frame is drawn in the order the run
        // draws them; then forwards from what is kept.
        for (std::int32_t i = renderer.frames(); i >= 0; --i)
            EXPECT_EQ(renderer.step(i).pixels(), written[static_cast<std::size_t>(i)])
                << "frame " << i;
        for (std::int32_t i = 0; i <= renderer.frames(); ++i)
            EXPECT_EQ(renderer.step(i).pixels(), written[static_cast<std::size_t>(i)])
                << "frame " << i;
    }
}

// Per frame pixel, the colour of its block in a picture enlarged by 3.
std::vector<Color> framePixels(const std::vector<Color>& big) {
    // big is 480 pixels wide, three times 160. The top-left pixel of each 3×3 block stands for the
    // frame pixel; for example, frame pixel (1, 0) comes from big index 3.
    std::vector<Color> px(160 * 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            px[static_cast<std::size_t>(y * 160 + x)] =
                big[static_cast<std::size_t>(y * 3) * 480 + static_cast<std::size_t>(x * 3)];
    return px;
}

// Across a join the onion skin is the sequence's neighbouring frames, of
// the other way; the overlays are those of the shown frame's way.
TEST_F(SheetRun, OnionSkinAtAJoinShowsTheOtherWaysFramesAndOverlaysFollowTheWay) {
    writeThreeKeys(dir.path());
    test::writeFile(dir / "walk.sheet", "square.dat frames=10\ndiamond.dat frames=12\ndot.dat\n");
    const Sheet sheet = loadSheet(dir / "walk.sheet");
    const SheetRunSettings settings;
    const auto written = sheetRunFrames(sheet, dir / "walk.sheet", settings);
    PreviewRenderer renderer;
    showSheet(renderer, sheet, dir / "walk.sheet", settings);

    // square.dat frames=10 fills indices 0..9 with way 0's steps 0..9, so index 10 is the diamond
    // key, written as way 1's step 0.
    const std::int32_t join = 10; // the diamond key: way 1's step 0
    ASSERT_EQ(renderer.frameAt(join), (SheetFrame{1, 0}));
    ASSERT_EQ(renderer.frameAt(join - 1), (SheetFrame{0, 9}));
    PreviewLook look;
    look.before = 1;
    look.after = 1;
    std::vector<Color> big;
    renderer.render(join, look, {}, big);
    const std::vector<Color> shown = framePixels(big);
    const auto& before = written[join - 1];
    const auto& self = written[join];
    const auto& after = written[join + 1];
    std::size_t earlier = 0;
    // The expected colour is layered from weakest to strongest: the later neighbour's tint, then
    // the earlier neighbour's tint, then the frame's own black lines. White remains where none of
    // them draw.
    for (std::size_t p = 0; p < shown.size(); ++p) {
        Color want = kWhite;
        if (after[p] != kWhite) want = onionColor(false, 1);
        if (before[p] != kWhite) want = onionColor(true, 1);
        if (self[p] != kWhite) want = kBlack;
        ASSERT_EQ(shown[p], want) << "pixel " << p;
        if (want == onionColor(true, 1)) ++earlier;
    }
    // At least one earlier-tinted pixel must show, so the loop cannot pass on frames that never
    // differ.
    EXPECT_GT(earlier, 0u);

    // A cycle's first frame has its last for the earlier neighbour, and the
    // last its first for the later one; a sheet that does not cycle has none.
    test::writeFile(dir / "loop.sheet", "square.dat\ndiamond.dat frames=12\ncycle\n");
    const Sheet loop = loadSheet(dir / "loop.sheet");
    const auto looped = sheetRunFrames(loop, dir / "loop.sheet", settings);
    PreviewRenderer cycle;
    // With the cycle flag, the neighbours wrap around: frame 0's earlier neighbour is the last
    // frame, and the last frame's later neighbour is frame 0.
    cycle.setSequence(loadSheetWays(loop, dir / "loop.sheet", settings), sheetSequence(loop),
                      settings.lineWidth, loop.cycle);
    const std::int32_t end = cycle.frames();
    ASSERT_EQ(end + 1, static_cast<std::int32_t>(looped.size()));
    // Each pass turns on one side only, so any tint can come only from the wrapped neighbour.
    for (const auto& [at, neighbour, lookBefore] :
         {std::tuple{0, end, true}, std::tuple{end, 0, false}}) {
        PreviewLook one;
        one.before = lookBefore ? 1 : 0;
        one.after = lookBefore ? 0 : 1;
        cycle.render(at, one, {}, big);
        const std::vector<Color> px = framePixels(big);
        std::size_t tinted = 0;
        for (std::size_t p = 0; p < px.size(); ++p) {
            Color want = kWhite;
            if (looped[static_cast<std::size_t>(neighbour)][p] != kWhite)
                want = onionColor(lookBefore, 1);
            if (looped[static_cast<std::size_t>(at)][p] != kWhite) want = kBlack;
            ASSERT_EQ(px[p], want) << "frame " << at << " pixel " << p;
            tinted += want != kWhite && want != kBlack;
        }
        EXPECT_GT(tinted, 0u);
    }
    // The sheet that does not cycle has no frame before 0, so no earlier tint may appear there.
    look.after = 0;
    renderer.render(0, look, {}, big);
    for (Color c : framePixels(big))
        ASSERT_NE(c, onionColor(true, 1));

    // The points and paths of frame i are its way's.
    PointTables second;
    LineList scratch;
    loadOutline(scratch, dir / "diamond.dat", second.BeginX, second.BeginY);
    loadOutline(scratch, dir / "dot.dat", second.EndX, second.EndY);
    const int last = toDeltas(second);
    const auto lines = travelLines(second, last);
    ASSERT_EQ(renderer.lines(join).size(), lines.size());
    EXPECT_EQ(renderer.lines(join)[0].endX, lines[0].endX);
    EXPECT_EQ(renderer.lines(join - 1).size(), travelLines(renderer.way(0).deltas, 7).size());
    FrameRunSettings way;
    way.frames = 12;
    // way holds diamond.dat's frames=12 and a default MotionPlan, matching what the sheet sets for
    // way 1.
    EXPECT_EQ(renderer.paths(join), travelPaths(second, last, way, MotionPlan()));
    EXPECT_EQ(renderer.paths(join - 1).size(), 6u);
}

// Where the keys are shown in a table, a key that cannot be loaded is named
// by its row.
TEST_F(SheetRun, AKeyThatFailsToLoadIsNamedWithItsRow) {
    // "twelve" is not a number, so loading bad.dat fails with ConversionError.
    writeThreeKeys(dir.path());
    test::writeFile(dir / "bad.dat", crlf({"10,10", "twelve,3", "-3,-3"}));
    const Sheet sheet = parseSheet("square.dat\nbad.dat\n", "s.sheet");
    EXPECT_THROW(loadSheetWays(sheet, dir / "s.sheet", {}), ConversionError);
    // With a SheetPlace, the failure is rethrown as SheetError. The message starts with the
    // place's own name and row word instead of the file and line, and keeps the conversion's text.
    const SheetPlace where{"the sheet", "row"};
    try {
        loadSheetWays(sheet, dir / "s.sheet", {}, &where);
        FAIL() << "accepted";
    } catch (const SheetError& e) {
        EXPECT_EQ(e.line(), 2);
        EXPECT_EQ(e.word(), "bad.dat");
        const std::string message = e.what();
        EXPECT_EQ(message.rfind("\"the sheet\", row 2: \"bad.dat\" ", 0), 0u) << message;
        EXPECT_NE(message.find("twelve"), std::string::npos) << message;
    }
}

// A key may name a drawing: it is brought in each time the sheet is read,
// and stands for the outline that bringing it in gives.
TEST_F(SheetRun, AKeyNamingADrawingIsBroughtInEachTimeTheSheetIsRead) {
    // Wraps markup in a drawing element with a 320×240 view box.
    const auto drawing = [](const std::string& body) {
        return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 320 240'>" + body + "</svg>";
    };
    test::writeFile(dir / "a.dat", crlf({"10,10", "150,10", "-1,-1", "80,60", "-3,-3"}));
    // The upper-case extension is still taken as a drawing. b.dat gives the same outline with
    // every coordinate halved: the line from (40, 60) to (280, 180) becomes 20,30 to 140,90.
    test::writeFile(dir / "b.SVG", drawing("<line x1='40' y1='60' x2='280' y2='180'/>"
                                           "<rect x='20' y='20' width='20' height='20'/>"));
    test::writeFile(dir / "b.dat", crlf({"20,30", "140,90", "-1,-1", "10,10", "20,10", "20,20",
                                         "10,20", "10,10", "-3,-3"}));
    test::writeFile(dir / "drawn.sheet", "a.dat frames=12\nb.SVG\n");
    test::writeFile(dir / "typed.sheet", "a.dat frames=12\nb.dat\n");
    const auto ways = [&](const char* sheet) {
        return loadSheetWays(loadSheet(dir / sheet), dir / sheet, {});
    };
    // Only last and the BeginX, EndX and EndY tables are compared.
    const auto same = [](const std::vector<SheetWay>& x, const std::vector<SheetWay>& y) {
        ASSERT_EQ(x.size(), y.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            EXPECT_EQ(x[i].last, y[i].last);
            EXPECT_EQ(x[i].deltas.BeginX, y[i].deltas.BeginX);
            EXPECT_EQ(x[i].deltas.EndX, y[i].deltas.EndX);
            EXPECT_EQ(x[i].deltas.EndY, y[i].deltas.EndY);
        }
    };
    same(ways("drawn.sheet"), ways("typed.sheet"));

    // Drawn again, the same sheet reads the new drawing.
    test::writeFile(dir / "b.SVG", drawing("<line x1='0' y1='0' x2='320' y2='240'/>"));
    test::writeFile(dir / "b.dat", crlf({"0,0", "160,120", "-3,-3"}));
    same(ways("drawn.sheet"), ways("typed.sheet"));

    // One that cannot be brought in is named with its row.
    test::writeFile(dir / "b.SVG", drawing("<path d='M0 0 X'/>"));
    const SheetPlace where{"the sheet", "row"};
    try {
        loadSheetWays(loadSheet(dir / "drawn.sheet"), dir / "drawn.sheet", {}, &where);
        FAIL() << "accepted";
    } catch (const SheetError& e) {
        EXPECT_EQ(e.line(), 2);
        const std::string message = e.what();
        EXPECT_EQ(message.rfind("\"the sheet\", row 2: \"b.SVG\" ", 0), 0u) << message;
        EXPECT_NE(message.find("\"X\" is no path command"), std::string::npos) << message;
    }
}

TEST_F(SheetRun, AMissingKeyFileIsNamedWithItsSheetLine) {
    test::writeFile(dir / "a.dat", crlf({"1,1", "-3,-3"}));
    test::writeFile(dir / "s.sheet", "a.dat\n\nmissing.dat\n");
    try {
        loadSheet(dir / "s.sheet");
        FAIL() << "accepted";
    } catch (const SheetError& e) {
        EXPECT_EQ(e.line(), 3);
        EXPECT_EQ(e.word(), "missing.dat");
    }
}

// What is wrong with a key or the sheet is said as it is: a folder, a name
// too long, the sheet itself, a number not in decimal digits (worded as the
// command line words it).
TEST_F(SheetRun, AKeyOrSheetThatCannotBeReadSaysWhy) {
    test::writeFile(dir / "a.dat", crlf({"1,1", "-3,-3"}));
    std::filesystem::create_directory(dir / "dir.dat");
    // 5000 bytes is well past the name limits quoted in tooLong.
    const std::string longName(5000, 'x');
    struct Case {
        std::string sheet;  // the sheet file's name
        std::string text;   // what it holds, when it is written
        std::string reason; // the message after the sheet's path
    };
    const std::string tooLong =
        "is too long a name: the system takes at most 255 bytes for each part of a name and 4095 "
        "in all.";
    // An empty text means the file is not written. The folder dir.dat, the absent missing.sheet
    // and the over-long name are used as they are. "./s.sheet" names the sheet itself by another
    // spelling, and 99999999999 is reported as out of range even though it does not fit an int.
    const Case cases[] = {
        {"s.sheet", "a.dat\ndir.dat\n", "\", line 2: \"dir.dat\" is a folder, not a file."},
        {"dir.dat", "", "\" is a folder, not a file."},
        {"s.sheet", "a.dat\n" + longName + "\n", "\", line 2: \"" + longName + "\" " + tooLong},
        {longName, "", "\" " + tooLong},
        {"s.sheet", "a.dat\ns.sheet\n",
         "\", line 2: \"s.sheet\" is this sheet, not an outline file."},
        {"s.sheet", "./s.sheet\na.dat\n",
         "\", line 1: \"./s.sheet\" is this sheet, not an outline file."},
        {"s.sheet", "a.dat frames=0x10\na.dat\n",
         "\", line 1: \"frames=0x10\" is not a whole number in decimal digits."},
        {"s.sheet", "a.dat hold=1e1\na.dat\n",
         "\", line 1: \"hold=1e1\" is not a whole number in decimal digits."},
        // As before for what these are.
        {"s.sheet", "a.dat\nmissing.dat\n", "\", line 2: \"missing.dat\" is not found."},
        {"missing.sheet", "", "\" is not found."},
        {"s.sheet", "a.dat frames=100\na.dat\n",
         "\", line 1: \"frames=100\" is not in the range 10 to 99."},
        {"s.sheet", "a.dat frames=99999999999\na.dat\n",
         "\", line 1: \"frames=99999999999\" is not in the range 10 to 99."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto file = dir / c.sheet;
        if (!c.text.empty()) test::writeFile(file, c.text);
        try {
            loadSheet(file);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            // Each message is the quoted sheet path followed directly by its reason, with nothing
            // in between.
            EXPECT_EQ(e.what(), "\"" + file.string() + c.reason);
        }
    }
}

} // namespace
} // namespace vellumo
