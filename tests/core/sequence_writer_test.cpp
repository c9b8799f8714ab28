// The sequence writer: targets checked before anything is read, a sheet's
// frames staged while the next are drawn and replaced together or not at
// all, the GIF alone when no frames are asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "frames/SequenceWriter.h"
#include "outline/Errors.h"

namespace vellumo {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::writeFile;

// Both keys repeat their first point to close the outline and end with the same -3,-3 line, in
// CRLF endings.
const char* const kSquare = "40,30\r\n120,30\r\n120,90\r\n40,90\r\n40,30\r\n-3,-3\r\n";
const char* const kDiamond = "80,10\r\n150,60\r\n80,110\r\n10,60\r\n80,10\r\n-3,-3\r\n";

class SequenceWriterTest : public test::TempDirTest {
protected:
    fs::path sheetFile;
    Sheet sheet;
    void SetUp() override {
        writeFile(dir / "a.dat", kSquare);
        writeFile(dir / "b.dat", kDiamond);
        sheetFile = dir / "walk.sheet";
        writeFile(sheetFile, "a.dat hold=1\nb.dat\n");
        sheet = loadSheet(sheetFile);
    }
    // Sorted so that listings taken before and after a run compare equal whatever order the
    // directory iterator gives.
    std::vector<std::string> names(const fs::path& folder) const {
        std::vector<std::string> all;
        for (const auto& e : fs::directory_iterator(folder))
            all.push_back(e.path().filename().string());
        std::sort(all.begin(), all.end());
        return all;
    }
};

TEST_F(SequenceWriterTest, ATargetThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
    SequenceOutput output;
    output.folder = dir.path() / "out";
    output.gif = dir / "a.dat";
    // The GIF target is the sheet's own first key, so the constructor must throw before creating
    // the folder or touching that file.
    EXPECT_THROW(SequenceWriter(output, 12, sheetInputs(sheet, sheetFile)), FileError);
    EXPECT_FALSE(fs::exists(output.folder));
    EXPECT_EQ(readFile(dir / "a.dat"), kSquare);
}

TEST_F(SequenceWriterTest, ASheetFailingPartWayReplacesNothingAndLeavesNoTemporary) {
    const fs::path out = dir / "out";
    fs::create_directory(out);
    SequenceOutput output;
    output.folder = out;
    // The count comes from the sheet's sequence, so sequenceFrameName yields the same names the
    // writer will target.
    const std::size_t count = sheetSequence(sheet).size();
    for (std::size_t i = 0; i < count; ++i)
        writeFile(out / sequenceFrameName(i, count), "old");
    // A folder where frame 7 goes: its staging fails after the frames before
    // it were handed to the second thread.
    fs::remove(out / "007.bmp");
    // The folder still counts as an entry, so the listing taken next includes it.
    fs::create_directory(out / "007.bmp");
    // The run must leave this exact listing, including the blocking folder and no staged
    // temporaries.
    const std::vector<std::string> before = names(out);
    try {
        SequenceWriter writer(output, count, sheetInputs(sheet, sheetFile));
        writeSheet(writer, sheet, sheetFile, {});
        FAIL() << "a folder took a frame's bytes";
    } catch (const FileError& e) {
        // The error has to name the blocked target.
        EXPECT_NE(std::string(e.what()).find("007.bmp"), std::string::npos) << e.what();
    }
    EXPECT_EQ(names(out), before);
    for (std::size_t i = 0; i < count; ++i) {
        // Frame 7 is a folder, not a file, so it has no content to read.
        if (i != 7) {
            EXPECT_EQ(readFile(out / sequenceFrameName(i, count)), "old") << i;
        }
    }
}

TEST_F(SequenceWriterTest, TheGifAloneWritesNoFrameAndTheSameGifAsWithFrames) {
    const std::size_t count = sheetSequence(sheet).size();
    SequenceOutput both;
    both.folder = dir / "both";
    both.gif = dir / "both.gif";
    {
        SequenceWriter writer(both, count, sheetInputs(sheet, sheetFile));
        EXPECT_EQ(writeSheet(writer, sheet, sheetFile, {}), count);
    }
    SequenceOutput gifOnly;
    // With frames off, the folder is set but must never be created.
    gifOnly.frames = false;
    gifOnly.folder = dir / "none";
    gifOnly.gif = dir / "alone.gif";
    {
        SequenceWriter writer(gifOnly, count, sheetInputs(sheet, sheetFile));
        // Only the GIF is a target, so no frame path is checked or staged.
        EXPECT_EQ(writer.targets(), std::vector<fs::path>{gifOnly.gif});
        writeSheet(writer, sheet, sheetFile, {});
    }
    EXPECT_FALSE(fs::exists(dir / "none"));
    EXPECT_EQ(names(dir / "both").size(), count);
    // The GIF's bytes must not depend on whether frames were also written.
    EXPECT_EQ(readFile(dir / "alone.gif"), readFile(dir / "both.gif"));
}

} // namespace
} // namespace vellumo
