/*
 * Tests LineList, which keeps lines as one text joined by CR LF. load splits on CR LF, lone LF or
 * lone CR, and text() rejoins with CR LF, ending with a break only when the loaded text did.
 * append, replace and remove edit single lines. onChange and onTextChanged report edits, and Batch
 * holds both back until it ends. A randomised test checks every edit against TextModel, a
 * plain-string version of the same rules. The file tests write into the temporary `dir` of
 * TempDirTest.
 */
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "outline/Errors.h"
#include "outline/LineList.h"

namespace vellumo {
namespace {

using test::crlf;
using Lines = std::vector<std::string>;
// Gives each file test the temporary directory `dir`.
class LineListFiles : public test::TempDirTest {};

// Collects the lines through count() and line(), the same way callers read them.
Lines linesOf(const LineList& list) {
    Lines out;
    for (int i = 0; i < list.count(); ++i)
        out.push_back(list.line(i));
    return out;
}

struct LoadCase {
    std::string raw;
    Lines lines;
    bool endsWithBreak;
};

// Only CR then LF forms one break. LF then CR is two breaks, and CR then CR LF is also two, each
// giving an empty line between.
TEST(LineList, LoadSplitsOnEveryKindOfLineBreak) {
    const LoadCase cases[] = {
        {"", {}, false},
        {"10,10", {"10,10"}, false},
        {"10,10\r\n", {"10,10"}, true},
        {"10,10\r\n-3,-3\r\n", {"10,10", "-3,-3"}, true},
        {"10,10\r\n-3,-3", {"10,10", "-3,-3"}, false},
        {"10,10\r\n-3,-3\r\n\r\n", {"10,10", "-3,-3", ""}, true},
        {"10,10\n-3,-3\n", {"10,10", "-3,-3"}, true},
        {"10,10\r-3,-3\r", {"10,10", "-3,-3"}, true},
        {"a\n\rb", {"a", "", "b"}, false}, // LF then CR: two breaks
        {"a\r\r\nb", {"a", "", "b"}, false},
        {"\r\n", {""}, true},
        {"\n\n", {"", ""}, true},
        {"a\r\n\r\nb", {"a", "", "b"}, false},
        {" \t", {" \t"}, false},
    };
    for (const auto& c : cases) {
        LineList list;
        list.load(c.raw);
        EXPECT_EQ(linesOf(list), c.lines) << testing::PrintToString(c.raw);
        EXPECT_EQ(list.endsWithLineBreak(), c.endsWithBreak) << testing::PrintToString(c.raw);
    }
}

TEST(LineList, TextHasCrLfBetweenLinesAndAtTheEndOnlyWhenLoadedSo) {
    LineList list;
    list.load("a\nb\rc\n");
    EXPECT_EQ(list.text(), "a\r\nb\r\nc\r\n");
    list.load("a\nb");
    EXPECT_EQ(list.text(), "a\r\nb");
}

// Indices past either end read as empty text, not an error.
TEST(LineList, ReadingPastTheEndGivesEmptyText) {
    LineList list;
    list.load(crlf({"1,1", "2,2", "3,3"}));
    EXPECT_EQ(list.line(5), "");
    EXPECT_EQ(list.line(3), "");
    EXPECT_EQ(list.line(-1), "");
    EXPECT_EQ(list.line(2), "3,3");
}

// On empty text, or text ending in a break, append adds the line plus CR LF. On text without a
// final break it puts CR LF first, so the text still ends open. An empty line appended alone still
// counts as one line.
TEST(LineList, AppendAddsBreakAfterOrBeforeAsTheTextEnds) {
    LineList list;
    list.append("10,10");
    list.append("-3,-3");
    EXPECT_EQ(list.text(), "10,10\r\n-3,-3\r\n");

    LineList open;
    open.load("a\r\nb");
    open.append("c");
    EXPECT_EQ(open.text(), "a\r\nb\r\nc");
    EXPECT_EQ(open.count(), 3);

    LineList blank;
    blank.append("");
    EXPECT_EQ(blank.count(), 1);
    EXPECT_EQ(blank.text(), "\r\n");
}

TEST_F(LineListFiles, AppendedListSavesOneCrLfLinePerEntry) {
    LineList list;
    list.append("10,10");
    list.append("-3,-3");
    list.saveToFile(dir / "out.dat");
    EXPECT_EQ(test::readFile(dir / "out.dat"), std::string("10,10\r\n-3,-3\r\n"));
    // 14 bytes is 5 + 2 + 5 + 2: two lines, each followed by CR LF.
    EXPECT_EQ(test::readFile(dir / "out.dat").size(), 14u);
}

TEST_F(LineListFiles, SaveWritesTheTextAsHeldWithCrLf) {
    LineList list;
    test::writeFile(dir / "in.dat", "1,2\n3,4\r5,6");
    list.loadFromFile(dir / "in.dat");
    list.saveToFile(dir / "in.dat");
    EXPECT_EQ(test::readFile(dir / "in.dat"), "1,2\r\n3,4\r\n5,6");
    list.clear();
    list.saveToFile(dir / "in.dat");
    EXPECT_EQ(test::readFile(dir / "in.dat"), "");
}

// A failed file load throws FileError and leaves the held text unchanged.
TEST_F(LineListFiles, LoadingAMissingFileFailsAndKeepsTheText) {
    LineList list;
    list.load("keep");
    EXPECT_THROW(list.loadFromFile(dir / "missing.dat"), FileError);
    EXPECT_EQ(list.text(), "keep");
}

// replace swaps only the line's content, keeping its break; an index of 7 is out of range and
// changes nothing.
TEST(LineList, ReplaceKeepsTheLineBreak) {
    LineList list;
    list.load("a\r\nb\r\n");
    list.replace(1, "bb");
    EXPECT_EQ(list.text(), "a\r\nbb\r\n");
    list.replace(0, "");
    EXPECT_EQ(list.text(), "\r\nbb\r\n");
    list.replace(7, "x");
    EXPECT_EQ(list.text(), "\r\nbb\r\n");
}

TEST(LineList, RemoveTakesTheLineAndItsBreak) {
    LineList list;
    list.load("a\r\nb\r\nc\r\n");
    list.remove(1);
    EXPECT_EQ(list.text(), "a\r\nc\r\n");
    list.remove(1);
    list.remove(0);
    EXPECT_EQ(list.text(), "");
    EXPECT_EQ(list.count(), 0);
}

// Counts the two notifications.
struct Watched {
    LineList list;
    int textChanged = 0;
    int changes = 0;
    Watched() {
        list.onTextChanged = [this] { ++textChanged; };
        list.onChange = [this] { ++changes; };
    }
};

// Expected counts: four edits fire both notifications four times. clear fires only textChanged.
// load returns whether the CR LF-normalised text differs, and fires nothing when it does not.
// assign and out-of-range edits leave `changes` at 6.
TEST(LineList, ReportsChangesButNotEmptyingOrReloadingTheSameText) {
    Watched w;
    w.list.append("1,1");
    EXPECT_EQ(w.changes, 1);
    w.list.replace(0, "2,2");
    EXPECT_EQ(w.changes, 2);
    w.list.append("3,3");
    w.list.remove(0);
    EXPECT_EQ(w.changes, 4);
    EXPECT_EQ(w.textChanged, 4);

    w.list.clear();
    EXPECT_EQ(w.changes, 4) << "emptying is no change";
    EXPECT_EQ(w.textChanged, 5) << "but the view must show it";

    EXPECT_TRUE(w.list.load("5,5\n"));
    EXPECT_EQ(w.changes, 5);
    EXPECT_FALSE(w.list.load("5,5\r\n")) << "the same text once normalised";
    EXPECT_FALSE(w.list.load("5,5\r"));
    EXPECT_EQ(w.changes, 5);
    EXPECT_EQ(w.textChanged, 6);
    EXPECT_TRUE(w.list.load("5,5")) << "no final break is a different text";
    EXPECT_EQ(w.changes, 6);

    w.list.assign("quiet");
    w.list.replace(3, "out of range");
    w.list.remove(3);
    EXPECT_EQ(w.changes, 6);
    EXPECT_EQ(w.textChanged, 7);
    EXPECT_EQ(w.list.text(), "quiet");
}

// The list as one text, changed the way its operations are described; the
// lines are derived from the text each time.
struct TextModel {
    // Breaks are held only as CR LF pairs. A final break does not start another line.
    std::string t; // breaks are CR LF

    // A CR LF pair becomes one break, and any lone CR or LF becomes its own break. For example,
    // "a\n\rb" becomes "a\r\n\r\nb".
    static std::string normalised(const std::string& raw) {
        std::string out;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\r' || raw[i] == '\n') {
                if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
                out += "\r\n";
            } else {
                out += raw[i];
            }
        }
        return out;
    }
    // [start, end) of every line.
    std::vector<std::pair<std::size_t, std::size_t>> spans() const {
        std::vector<std::pair<std::size_t, std::size_t>> out;
        std::size_t start = 0;
        // The loop stops at the end of the text, so a final break adds no empty line. "\r\n" alone
        // gives one empty span, [0, 0).
        while (start < t.size()) {
            const std::size_t br = t.find("\r\n", start);
            const std::size_t end = br == std::string::npos ? t.size() : br;
            out.emplace_back(start, end);
            start = br == std::string::npos ? t.size() : br + 2;
        }
        return out;
    }
    // Follows the same rule as LineList::append: the break goes after the line when the text is
    // empty or already ends in a break, and before it otherwise.
    void append(const std::string& s) {
        if (t.empty() || t.ends_with("\r\n"))
            t += normalised(s) + "\r\n";
        else
            t += "\r\n" + normalised(s);
    }
    void replace(int i, const std::string& s) {
        const auto sp = spans();
        if (i >= 0 && i < static_cast<int>(sp.size()))
            t.replace(sp[i].first, sp[i].second - sp[i].first, normalised(s));
    }
    // Out-of-range indices change nothing, as in LineList.
    void remove(int i) {
        const auto sp = spans();
        if (i < 0 || i >= static_cast<int>(sp.size())) return;
        const auto [start, end] = sp[i];
        if (end < t.size())
            t.erase(start, end + 2 - start); // the line and its break
        else if (start >= 2)
            t.erase(start - 2); // last line without a break: the ending stays
        else
            t.clear();
    }
};

TEST(LineList, StaysTheSameAsItsTextThroughRandomEdits) {
    std::mt19937 rng(11);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // pick(5) chooses among the five characters of "ab \r\n", so texts have up to four characters
    // and mix every kind of break.
    const auto randomText = [&] {
        std::string s;
        for (int n = pick(5); n > 0; --n)
            s += "ab \r\n"[pick(5)];
        return s;
    };
    for (int round = 0; round < 300; ++round) {
        LineList list;
        TextModel model;
        for (int step = 0; step < 25; ++step) {
            const std::string s = randomText();
            // The index runs from -1 to count, so the edits hit out-of-range lines on both sides.
            const int i = pick(list.count() + 2) - 1;
            switch (pick(4)) {
            case 0:
                list.append(s);
                model.append(s);
                break;
            case 1:
                list.replace(i, s);
                model.replace(i, s);
                break;
            case 2:
                list.remove(i);
                model.remove(i);
                break;
            default:
                list.load(s);
                model.t = TextModel::normalised(s);
                break;
            }
            ASSERT_EQ(list.text(), model.t) << "round " << round << " step " << step;
            const auto sp = model.spans();
            ASSERT_EQ(list.count(), static_cast<int>(sp.size()));
            for (int k = 0; k < list.count(); ++k)
                ASSERT_EQ(list.line(k), model.t.substr(sp[k].first, sp[k].second - sp[k].first));
            // Reloading the produced text must give back the same lines, so the held text and the
            // lines never drift apart.
            LineList reread;
            reread.load(list.text());
            ASSERT_EQ(linesOf(reread), linesOf(list));
        }
    }
}

// A batch holds back both notifications to its end, runs each once, and
// only when something happened; nested batches end with the outermost.
TEST(LineList, BatchShowsAndNotifiesOnceAtItsEnd) {
    Watched w;
    {
        LineList::Batch outer(w.list);
        for (int i = 0; i < 50; ++i)
            w.list.append("1,1");
        {
            // An inner batch ending does not notify; only the outer one does.
            LineList::Batch inner(w.list);
            w.list.replace(3, "2,2");
        }
        w.list.remove(0);
        EXPECT_EQ(w.textChanged, 0);
        EXPECT_EQ(w.changes, 0);
        EXPECT_EQ(w.list.count(), 49) << "the list itself changes at once";
    }
    EXPECT_EQ(w.textChanged, 1);
    EXPECT_EQ(w.changes, 1);

    {
        LineList::Batch quiet(w.list);
        w.list.clear();
    }
    EXPECT_EQ(w.textChanged, 2);
    EXPECT_EQ(w.changes, 1) << "emptying is no change, in a batch too";

    { LineList::Batch nothing(w.list); }
    EXPECT_EQ(w.textChanged, 2);

    {
        LineList::Batch early(w.list);
        w.list.append("3,3");
        // flush() sends the held notifications at once, and the batch's end then has nothing left
        // to send.
        early.flush();
        EXPECT_EQ(w.textChanged, 3);
        EXPECT_EQ(w.changes, 2);
    }
    EXPECT_EQ(w.textChanged, 3) << "nothing more after the flush";
}

TEST(LineList, AssignLinesIsOneChange) {
    Watched w;
    // The `true` argument asks for a final break. An empty list still gives "" with no final
    // break, yet counts as one change.
    w.list.assignLines({"1,1", "2,2"}, true);
    EXPECT_EQ(w.list.text(), "1,1\r\n2,2\r\n");
    EXPECT_EQ(w.changes, 1);
    w.list.assignLines({}, true);
    EXPECT_EQ(w.list.text(), "");
    EXPECT_FALSE(w.list.endsWithLineBreak());
    EXPECT_EQ(w.changes, 2);
}

} // namespace
} // namespace vellumo
