// How far a long piece of work has come: the words that say it, a meter that
// tells it at most ten times a second and once at the end, and a sequence
// writer that counts every frame it writes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "frames/SequenceWriter.h"
#include "outline/Errors.h"
#include "outline/Progress.h"

namespace vellumo {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST(ProgressText, SaysTheFramesTheRateAndTheTimeLeft) {
    struct Case {
        std::size_t done, total;
        std::chrono::milliseconds elapsed;
        bool files;
        const char* says;
    };
    const Case cases[] = {
        {0, 100, 0ms, true, "0 of 100 frames"},
        {0, 100, 3000ms, true, "0 of 100 frames"},
        {50, 100, 2000ms, true, "50 of 100 frames, 25 files a second, 2 s left"},
        {5, 100, 2000ms, false, "5 of 100 frames, 2.5 frames a second, 38 s left"},
        {100, 4852, 4000ms, true, "100 of 4852 frames, 25 files a second, 3 min 11 s left"},
        {1, 10000, 1000ms, true, "1 of 10000 frames, 1.0 files a second, 2 h 46 min left"},
        {7, 10, 3000ms, true, "7 of 10 frames, 2.3 files a second, 2 s left"},
        {100, 100, 4000ms, true, "100 of 100 frames, 25 files a second, finishing"},
    };
    for (const Case& c : cases) {
        Progress p;
        p.done = c.done;
        p.total = c.total;
        p.elapsed = c.elapsed;
        p.files = c.files;
        EXPECT_EQ(progressText(p), c.says);
    }
}

// A clock the test moves by hand.
struct Clock {
    std::chrono::nanoseconds now{1s};
    ProgressMeter::Clock read() {
        return [this] { return now; };
    }
};

TEST(ProgressMeter, TellsAtMostTenTimesASecondAndTheEndOnce) {
    Clock clock;
    std::vector<Progress> told;
    {
        ProgressMeter meter([&](const Progress& p) { told.push_back(p); }, 50, true, clock.read());
        // Frames every 30 ms for a second and a half.
        for (std::size_t done = 1; done <= 50; ++done) {
            clock.now += 30ms;
            meter.advance(done);
        }
        clock.now += 5ms;
    }
    // 1.5 s: a telling every 120 ms (four frames), the first after 100 ms.
    ASSERT_EQ(told.size(), 13u);
    std::chrono::nanoseconds last{0};
    for (std::size_t i = 0; i + 1 < told.size(); ++i) {
        EXPECT_FALSE(told[i].ended);
        EXPECT_EQ(told[i].done, 4 * (i + 1));
        EXPECT_EQ(told[i].total, 50u);
        EXPECT_GE(told[i].elapsed - last, ProgressMeter::kInterval);
        last = told[i].elapsed;
    }
    EXPECT_TRUE(told.back().ended);
    EXPECT_EQ(told.back().done, 50u);
    EXPECT_EQ(told.back().elapsed, 1505ms);
}

TEST(ProgressMeter, TellsNothingAfterTheEnd) {
    Clock clock;
    int tellings = 0, ends = 0;
    ProgressMeter meter(
        [&](const Progress& p) {
            ++tellings;
            ends += p.ended ? 1 : 0;
        },
        10, false, clock.read());
    clock.now += 50ms;
    meter.advance(1); // too soon
    meter.end();
    clock.now += 1s;
    meter.advance(2);
    meter.end();
    EXPECT_EQ(tellings, 1);
    EXPECT_EQ(ends, 1);
}

class SequenceProgressTest : public test::TempDirTest {
protected:
    fs::path sheetFile;
    Sheet sheet;
    void SetUp() override {
        test::writeFile(dir / "a.dat", "40,30\r\n120,30\r\n120,90\r\n-3,-3\r\n");
        test::writeFile(dir / "b.dat", "80,10\r\n150,60\r\n80,110\r\n-3,-3\r\n");
        sheetFile = dir / "walk.sheet";
        test::writeFile(sheetFile, "a.dat frames=99 hold=3\nb.dat frames=99\na.dat\n");
        sheet = loadSheet(sheetFile);
    }
};

// Whatever the pace, the frames told only grow, and the end comes last,
// with every frame done when the sequence was written, with those that were
// when it failed.
TEST_F(SequenceProgressTest, EveryFrameIsCountedAndTheEndToldLast) {
    const std::size_t count = sheetSequence(sheet).size();
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing at frame 120" : "written");
        const fs::path out = dir / (fails ? "failing" : "written");
        if (fails) fs::create_directories(out / sequenceFrameName(120, count));
        std::vector<Progress> told;
        try {
            SequenceWriter writer(SequenceOutput{out, true, {}, dir / "a.gif"}, count,
                                  sheetInputs(sheet, sheetFile));
            writer.setProgress([&](const Progress& p) { told.push_back(p); });
            writeSheet(writer, sheet, sheetFile, {});
            EXPECT_FALSE(fails);
        } catch (const FileError&) {
            EXPECT_TRUE(fails);
        }
        ASSERT_FALSE(told.empty());
        for (std::size_t i = 0; i < told.size(); ++i) {
            EXPECT_EQ(told[i].total, count);
            EXPECT_TRUE(told[i].files);
            EXPECT_EQ(told[i].ended, i + 1 == told.size());
            if (i > 0) {
                EXPECT_GE(told[i].done, told[i - 1].done);
            }
        }
        if (fails) {
            EXPECT_GE(told.back().done, 120u);
        } else {
            EXPECT_EQ(told.back().done, count);
        }
    }
}

} // namespace
} // namespace vellumo
