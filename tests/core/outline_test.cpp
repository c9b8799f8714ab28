// The outline value: reading and writing it, and the frame run over two of
// them, checked against the run over the point tables.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "frames/FrameRun.h"
#include "outline/Errors.h"
#include "outline/LineList.h"
#include "outline/Outline.h"
#include "outline/PointTables.h"
#include "raster/Bmp.h"
#include "raster/RasterCanvas.h"

namespace vellumo {
namespace {

using test::crlf;

// Parses the text into a fresh LineList and returns it by value, so each call starts from an empty
// list.
LineList listOf(const std::string& text) {
    LineList lines;
    lines.load(text);
    return lines;
}

// Everything a run writes: each step's BMP bytes, then the export file's
// bytes (empty when none was written), in a fresh folder.
struct RunOutput {
    // One entry per step from 0 through the frame count inclusive; with frames = 10 that is 11 BMP
    // files.
    std::vector<std::string> frames;
    std::string exportBytes;
    // The folder listing after the run, so a stray or missing file makes two runs differ even when
    // every frame matches.
    std::vector<std::string> files;
    friend bool operator==(const RunOutput&, const RunOutput&) = default;
};

// begin and end are CRLF texts. The defaults are 10 frames, no export (exportStep 0), pen width 1
// and linear timing.
struct RunCase {
    const char* what;
    std::string begin;
    std::string end;
    std::int32_t frames = 10;
    std::int32_t exportStep = 0;
    int penWidth = 1;
    Timing timing = Timing::Linear;
};

// Width and height keep FrameRunSettings' defaults; both routes size their preview from them.
// collect relies on the fixed export prefix "cat-dog".
FrameRunSettings settingsOf(const RunCase& c, const test::TempDir& dir) {
    FrameRunSettings s;
    s.frames = c.frames;
    s.exportStep = c.exportStep;
    s.exportPrefix = "cat-dog";
    s.folder = dir.path();
    s.timing = c.timing;
    return s;
}

// Reads every frame from step 0 to s.frames, then the export file only when an export step was
// asked for; otherwise exportBytes stays empty.
RunOutput collect(const test::TempDir& dir, const FrameRunSettings& s) {
    RunOutput out;
    for (std::int32_t i = 0; i <= s.frames; ++i)
        out.frames.push_back(test::readFile(dir / frameName(i)));
    if (s.exportStep > 0)
        out.exportBytes = test::readFile(dir / exportName("cat-dog", s.exportStep));
    out.files = test::listFolder(dir.path());
    return out;
}

// "Work"'s route: both texts stored into tables fresh at start.
RunOutput tableRun(const RunCase& c) {
    // Each run gets its own temporary folder, so the two routes compared in one case never see
    // each other's files.
    test::TempDir dir;
    PointTables t;
    storeOutline(listOf(c.begin), "begin", t.BeginX, t.BeginY);
    storeOutline(listOf(c.end), "end", t.EndX, t.EndY);
    const FrameRunSettings s = settingsOf(c, dir);
    RasterCanvas preview(s.width, s.height);
    preview.setPenWidth(c.penWidth);
    // Starts empty here, unlike outlineRun, which seeds it to check that its route leaves nothing
    // behind.
    LineList exportLines;
    runFrames(t, s, preview, exportLines);
    return collect(dir, s);
}

RunOutput outlineRun(const RunCase& c) {
    test::TempDir dir;
    const Outline begin = outlineOfLines(listOf(c.begin), "begin");
    const Outline end = outlineOfLines(listOf(c.end), "end");
    const FrameRunSettings s = settingsOf(c, dir);
    RasterCanvas preview(s.width, s.height);
    preview.setPenWidth(c.penWidth);
    LineList exportLines;
    // Seeded with a stale line: the check below needs the list to be empty after runFrames,
    // whatever it held before.
    exportLines.append("left from before");
    runFrames(begin, end, s, preview, exportLines);
    EXPECT_EQ(exportLines.count(), 0) << c.what;
    return collect(dir, s);
}

TEST(OutlineRun, WritesWhatTheTableRouteWritesWheneverTheBeginHasAnEndMarker) {
    // The fields are what, begin, end, frames, exportStep, penWidth and timing. For example, "a
    // segment" runs 10 frames and exports step 5 with pen 1, linear.
    const RunCase cases[] = {
        {"a segment", crlf({"10,10", "20,10", "-3,-3"}), crlf({"10,20", "40,10", "-3,-3"}), 10, 5},
        {"two strokes, pen width 2", crlf({"10,10", "50,10", "-1,-1", "10,90", "60,100", "-3,-3"}),
         crlf({"100,10", "150,40", "-1,-1", "30,30", "5,5", "-3,-3"}), 12, 7, 2},
        {"another negative x joins, width 3", crlf({"10,10", "-2,4", "30,30", "-3,-3"}),
         crlf({"70,10", "-2,9", "90,100", "-3,-3"}), 10, 3, 3},
        {"a pen-up marker first", crlf({"-1,-1", "5,5", "60,60", "-3,-3"}),
         crlf({"-1,-1", "100,5", "6,110", "-3,-3"}), 10, 0},
        {"lines after the end marker, which must convert and are not drawn",
         crlf({"10,10", "20,20", "30,30", "-3,-3", "99,99", "0,7"}),
         crlf({"110,10", "20,100", "3,30", "-3,-3"}), 10, 4},
        {"a second end marker further down: deltas up to it",
         crlf({"10,10", "20,20", "-3,-3", "5,5", "-3,-3"}),
         crlf({"150,110", "0,0", "-3,-3", "7,7", "8,8"}), 10, 9},
        {"the end outline shorter: its missing entries are 0, as in fresh tables",
         crlf({"10,10", "20,20", "30,40", "-3,-3"}), crlf({"100,100"}), 10, 5},
        {"a marker in the end outline where the begin has a point",
         crlf({"10,10", "20,20", "-3,-3"}), crlf({"-1,-1", "40,40", "-3,-3"}), 10, 2},
        {"99 steps, ease-in-out", crlf({"0,0", "159,119", "-3,-3"}),
         crlf({"159,0", "0,119", "-3,-3"}), 99, 98, 1, Timing::EaseInOut},
        {"far outside the raster", crlf({"2000000000,2000000000", "5,5", "-3,-3"}),
         crlf({"0,0", "-2000000000,7", "-3,-3"}), 10, 1},
    };
    for (const RunCase& c : cases) {
        const RunOutput tables = tableRun(c);
        const RunOutput outlines = outlineRun(c);
        EXPECT_EQ(outlines.files, tables.files) << c.what;
        // Compared with == inside EXPECT_TRUE, so a mismatch reports only the case name instead of
        // printing every frame's bytes.
        EXPECT_TRUE(outlines.frames == tables.frames) << c.what;
        EXPECT_EQ(outlines.exportBytes, tables.exportBytes) << c.what;
    }
}

// The tables add entries up to 99 to a begin outline without an end marker
// (at (0,0) when they hold zeros); an outline value is only its entries. So
// the run draws what the table route draws for the same outlines closed by
// an end marker, and the export holds the entries without one.
TEST(OutlineRun, ABeginWithoutEndMarkerEndsAtItsLastEntry) {
    // Neither outline has a -3,-3 marker; 10 frames, export at step 5, pen width 2.
    const RunCase open{"open",
                       crlf({"10,10", "50,10", "-1,-1", "60,60", "100,20"}),
                       crlf({"20,100", "60,90", "-1,-1", "140,60", "100,110"}),
                       10,
                       5,
                       2};
    // The same case, with each text closed by one end marker line.
    RunCase closed = open;
    closed.begin += crlf({"-3,-3"});
    closed.end += crlf({"-3,-3"});

    const RunOutput outlines = outlineRun(open);
    const RunOutput tablesClosed = tableRun(closed);
    EXPECT_TRUE(outlines.frames == tablesClosed.frames);
    // Step 5 of 10, linear, is the midpoint of each pair: (10,10) to (20,100) gives 15,55, and
    // (60,60) to (140,60) gives 100,60. The -1,-1 pen-up entry is copied unchanged.
    EXPECT_EQ(outlines.exportBytes, crlf({"15,55", "55,50", "-1,-1", "100,60", "100,65"}));
    // The table route exports the same entries plus its end marker line.
    EXPECT_EQ(tablesClosed.exportBytes, outlines.exportBytes + crlf({"-3,-3"}));

    // The table route draws entries 5 to 99 as points at (0,0) besides.
    const RunOutput tablesOpen = tableRun(open);
    // With no marker in the tables, the run covers all 100 entries: 100 export lines, the last one
    // 0,0.
    EXPECT_FALSE(tablesOpen.frames == outlines.frames);
    LineList exported = listOf(tablesOpen.exportBytes);
    EXPECT_EQ(exported.count(), 100);
    EXPECT_EQ(exported.line(99), "0,0");
}

TEST(OutlineRun, AnEmptyBeginDrawsWhiteFramesAndExportsNothing) {
    // The begin text is empty while the end has a point; the run still writes white frames, and no
    // export file content even though step 3 asks for one.
    const RunOutput out = outlineRun({"empty", "", crlf({"10,10", "-3,-3"}), 10, 3, 3});
    RasterCanvas white(160, 120);
    clearPreview(white, 160, 120);
    for (const std::string& frame : out.frames)
        EXPECT_EQ(frame, encodeBmp(white));
    EXPECT_EQ(out.exportBytes, "");
}

TEST(OutlineRun, OutlineDeltasRefusesMoreEntriesThanATableHolds) {
    // A table holds 200 entries, so 201 on either side throws. With 200 on both sides the result
    // is 199, the last index covered.
    const Outline big(201, OutlineEntry{1, 1});
    PointTables t;
    EXPECT_THROW(outlineDeltas(big, {}, t), Error);
    EXPECT_THROW(outlineDeltas({}, big, t), Error);
    const Outline full(200, OutlineEntry{1, 1});
    EXPECT_EQ(outlineDeltas(full, full, t), 199);
}

// The tables of the pair: the entries at their indexes, 0 beyond, deltas for
// points up to the last entry covered.
TEST(OutlineRun, OutlineDeltasAreThoseOfFreshTables) {
    PointTables t;
    t.EndX.fill(77); // left from an earlier use: replaced, not added to
    // The begin's first x = -3 entry is at index 3, which is returned. The end values are end
    // minus begin: 15-10 = 5 and 5-10 = -5 at index 0, 0-20 = -20 and 40-30 = 10 at index 2.
    // Indexes past the end outline hold 0, replacing the 77s.
    const int last =
        outlineDeltas({{10, 10}, {-1, -1}, {20, 30}, {-3, -3}}, {{15, 5}, {-1, -1}, {0, 40}}, t);
    EXPECT_EQ(last, 3);
    EXPECT_EQ(t.BeginX[2], 20);
    EXPECT_EQ(t.EndX[0], 5);
    EXPECT_EQ(t.EndY[0], -5);
    EXPECT_EQ(t.EndX[1], -1); // markers keep their end values
    EXPECT_EQ(t.EndX[2], -20);
    EXPECT_EQ(t.EndY[2], 10);
    EXPECT_EQ(t.EndX[3], 0);
    EXPECT_EQ(t.EndX[4], 0);
}

class OutlineFile : public test::TempDirTest {};

TEST_F(OutlineFile, ReadsEveryLineOrUpToTheEndMarker) {
    // A leading zero or space still converts. By default every line is read, so "x,y" throws.
    // UpToEnd stops after the first entry whose x is -3 (here -3,5), keeping that entry.
    test::writeFile(dir / "a.dat", crlf({"07,8", " 9,10", "-1,-1", "-3,5", "x,y"}));
    EXPECT_THROW(readOutlineFile(dir / "a.dat"), ConversionError);
    const Outline upToEnd = readOutlineFile(dir / "a.dat", OutlineExtent::UpToEnd);
    EXPECT_EQ(upToEnd, (Outline{{7, 8}, {9, 10}, {-1, -1}, {-3, 5}}));

    // The default extent reads on past a -3,-3 line.
    test::writeFile(dir / "b.dat", crlf({"1,2", "-3,-3", "4,5"}));
    EXPECT_EQ(readOutlineFile(dir / "b.dat"), (Outline{{1, 2}, {-3, -3}, {4, 5}}));
}

// The error carries the file path, the 1-based line number and only the part that failed to
// convert ("a"), not the whole line.
TEST_F(OutlineFile, ALineThatDoesNotConvertIsPlacedOnItsFileAndLine) {
    test::writeFile(dir / "c.dat", crlf({"1,2", "3,a"}));
    try {
        readOutlineFile(dir / "c.dat");
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.file(), (dir / "c.dat").string());
        EXPECT_EQ(e.line(), 2);
        EXPECT_EQ(e.text(), "a");
    }
}

// Each line would throw ConversionError if parsed, so a FileError shows the 201-line limit is
// checked first. A missing file is a FileError too.
TEST_F(OutlineFile, MoreThanTwoHundredLinesAreRefusedBeforeAnyIsRead) {
    std::string text;
    for (int i = 0; i < 201; ++i)
        text += "x\r\n"; // would fail on the first line if it were read
    test::writeFile(dir / "long.dat", text);
    EXPECT_THROW(readOutlineFile(dir / "long.dat"), FileError);
    EXPECT_THROW(readOutlineFile(dir / "none.dat"), FileError);
}

TEST_F(OutlineFile, WritesEachEntryFollowedByCrLfAndReadsItBack) {
    // The int minimum is spelled -2147483647 - 1 because the literal 2147483648 does not fit an
    // int. It must be written and read back exactly.
    const Outline o{{7, 8}, {-1, -1}, {0, -2147483647 - 1}, {-3, -3}};
    writeOutlineFile(o, dir / "o.dat");
    EXPECT_EQ(test::readFile(dir / "o.dat"), crlf({"7,8", "-1,-1", "0,-2147483648", "-3,-3"}));
    EXPECT_EQ(readOutlineFile(dir / "o.dat"), o);
    // An empty outline writes an empty file, with no trailing CRLF.
    writeOutlineFile({}, dir / "empty.dat");
    EXPECT_EQ(test::readFile(dir / "empty.dat"), "");
}

TEST(OutlineValue, EndOfIsTheFirstEndMarker) {
    // Returns the index of the first entry with x = -3, or the entry count when there is none: 0
    // for empty, 2 for two plain points, 1 when -3,0 comes before -3,-3.
    EXPECT_EQ(endOf({}), 0u);
    EXPECT_EQ(endOf({{1, 1}, {2, 2}}), 2u);
    EXPECT_EQ(endOf({{1, 1}, {-3, 0}, {-3, -3}}), 1u);
}

TEST(MissingFile, NamesTheFileBeforeTheMessage) {
    // what() is the file name, ": ", then the message; the file stays readable through a FileError
    // reference, so MissingFileError derives from it.
    const MissingFileError e("cat.dat", "Begining data file is not found.");
    EXPECT_STREQ(e.what(), "cat.dat: Begining data file is not found.");
    EXPECT_EQ(e.file(), "cat.dat");
    const FileError& asFileError = e;
    EXPECT_EQ(asFileError.file(), "cat.dat");
}

} // namespace
} // namespace vellumo
