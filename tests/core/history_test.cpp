// Undo and redo over the editor's lines and the alignment grid, without a
// window: commands run on the core as the pages run them, each recorded as
// a step; undo and redo must give back the exact lines, bytes included,
// and the name box where the command set it.
#include <cctype>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editing/Shapes.h"
#include "editing/Transforms.h"
#include "history/History.h"
#include "matching/AlignmentGrid.h"
#include "matching/Match.h"
#include "outline/Entry.h"
#include "outline/Errors.h"
#include "outline/LineList.h"
#include "outline/PointTables.h"

using namespace vellumo;
using history::PageHistory;

namespace {

std::vector<std::string> linesOf(const LineList& l) {
    return l.lines();
}

// The editor page as the core sees it: its lines, its name box, its history.
struct Editor {
    LineList lines;
    std::string name = "*.dat";
    PageHistory history;
    Table x{};
    Table y{};

    Editor() { history.reset(lines); }

    // A command as a button runs it: whatever it changed is one step; a
    // failure ends it, what it did by then staying done.
    void run(const std::string& what, const std::function<void(Editor&)>& command,
             bool carriesName = true) {
        const std::string before = name;
        try {
            command(*this);
        } catch (const Error&) {
        }
        std::optional<history::NameChange> change;
        if (carriesName) change = history::NameChange{before, name};
        history.record(what, lines, nullptr, change);
    }
    void undo() {
        if (auto a = history.undo(lines))
            if (a->name) name = *a->name;
    }
    void redo() {
        if (auto a = history.redo(lines))
            if (a->name) name = *a->name;
    }
};

void shape(Editor& e, const std::vector<editing::Point>& points, const std::string& name) {
    editing::replaceWithPoints(e.lines, points);
    e.lines.append(kEndMarker);
    cleanLines(e.lines);
    e.name = name;
}

// The commands of the table, by name.
const std::map<std::string, std::function<void(Editor&)>>& commands() {
    static const std::map<std::string, std::function<void(Editor&)>> table = {
        {"Load", [](Editor& e) {
             // Untouched lines keep their bytes: a blank inside one is
             // cleaned away, a Latin-1 byte stays as read.
             e.lines.load("10,10\r\n 20 ,10\n\xE9x\r\n30,30\r\n-3,-3\r\n");
             cleanLines(e.lines);
             e.name = "a.dat";
         }},
        {"Circle", [](Editor& e) { shape(e, editing::circlePoints(), "Circle"); }},
        {"Star", [](Editor& e) { shape(e, editing::starPoints(), "Star"); }},
        {"Around", [](Editor& e) { editing::around(e.lines); }},
        {"Up", [](Editor& e) {
             if (editing::shiftOutline(e.lines, e.x, e.y, editing::Axis::Y, 1)) cleanLines(e.lines);
         }},
        {"1st Dat", [](Editor& e) {
             editing::closeOutline(e.lines);
             cleanLines(e.lines);
         }},
        {"Clear File", [](Editor& e) {
             e.lines.clear();
             e.name = "*.dat";
         }},
        {"x , y", [](Editor& e) { e.lines.append("40,30"); }},
    };
    return table;
}

struct Case {
    std::vector<std::string> run;
    int undos;
    int redos;
    std::vector<std::string> lines;
    std::string name;
};

const std::vector<std::string> kStar = {"128,45", "51,100", "80,10", "109,100",
                                        "32,45",  "128,45", "-3,-3"};
const std::vector<std::string> kStarAround = {"51,100", "80,10", "109,100", "32,45",
                                              "128,45", "51,100", "-3,-3"};
const std::vector<std::string> kStarUp = {"128,44", "51,99", "80,9", "109,99",
                                          "32,44",  "128,44", "-3,-3"};
const std::vector<std::string> kLoaded = {"10,10", "20,10", "\xE9x", "30,30", "-3,-3"};

class HistoryTable : public ::testing::TestWithParam<Case> {};

TEST_P(HistoryTable, UndoAndRedoGiveTheExactLinesAndName) {
    const Case& c = GetParam();
    Editor e;
    for (const std::string& name : c.run)
        e.run(name, commands().at(name));
    for (int i = 0; i < c.undos; ++i)
        e.undo();
    for (int i = 0; i < c.redos; ++i)
        e.redo();
    EXPECT_EQ(linesOf(e.lines), c.lines);
    EXPECT_EQ(e.name, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, HistoryTable,
    ::testing::Values(
        Case{{"Star"}, 0, 0, kStar, "Star"}, Case{{"Star"}, 1, 0, {}, "*.dat"},
        Case{{"Star"}, 1, 1, kStar, "Star"}, Case{{"Star", "Around"}, 1, 0, kStar, "Star"},
        Case{{"Star", "Around", "Up"}, 1, 0, kStarAround, "Star"},
        Case{{"Star", "Around", "Up"}, 2, 1, kStarAround, "Star"},
        Case{{"Star", "Up"}, 0, 0, kStarUp, "Star"},
        // Undo further than there are steps changes nothing more.
        Case{{"Star", "Around"}, 5, 0, {}, "*.dat"},
        Case{{"Star", "Around"}, 5, 1, kStar, "Star"},
        Case{{"Star", "Around"}, 2, 7, kStarAround, "Star"},
        // The name box goes back to what it read before the shape or Load.
        Case{{"Load", "Circle"}, 1, 0, kLoaded, "a.dat"},
        Case{{"Load", "Clear File"}, 1, 0, kLoaded, "a.dat"},
        Case{{"Load", "Clear File", "Star"}, 2, 0, kLoaded, "a.dat"},
        Case{{"Load", "Clear File", "Star"}, 2, 2, kStar, "Star"},
        Case{{"Load", "x , y"}, 0, 0, {"10,10", "20,10", "\xE9x", "30,30", "-3,-3", "40,30"},
             "a.dat"},
        // "1st Dat" appends line 0 after the end marker.
        Case{{"Load", "1st Dat"}, 0, 0,
             {"10,10", "20,10", "\xE9x", "30,30", "-3,-3", "10,10"}, "a.dat"},
        Case{{"Load", "1st Dat"}, 1, 0, kLoaded, "a.dat"}),
    // Named by what the case does, e.g. Star_Around_undo1_redo0.
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name;
        for (const std::string& command : info.param.run) {
            for (const char ch : command)
                if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
            name += '_';
        }
        return name + "undo" + std::to_string(info.param.undos) + "_redo" +
               std::to_string(info.param.redos);
    });

TEST(History, UndoGivesBackTheBytesAndTheFinalBreak) {
    Editor e;
    // A line the cleaning never saw: bytes as loaded, no final line break.
    e.run("Load", [](Editor& ed) { ed.lines.load("5,5\r\n\x80\xFF,1\r\n 7 , 8"); });
    const std::string loaded = e.lines.text();
    e.run("Circle", commands().at("Circle"));
    e.undo();
    EXPECT_EQ(e.lines.text(), loaded);
    EXPECT_FALSE(e.lines.endsWithLineBreak());
    e.redo();
    e.undo();
    EXPECT_EQ(e.lines.text(), loaded);
}

TEST(History, RefusedCommandsAddNoStep) {
    Editor e;
    e.run("Load", [](Editor& ed) { ed.lines.load("5,0\r\n9,9\r\n-3,-3\r\n"); });
    ASSERT_EQ(e.history.undoCount(), 1u);
    // At the top edge "Up" is refused; "Around" of a divided outline with
    // its end marker present; a move over a line that does not convert.
    e.run("Up", commands().at("Up"));
    EXPECT_EQ(e.history.undoCount(), 1u);
    e.run("Load", [](Editor& ed) { ed.lines.load("1,1\r\n-1,-1\r\n2,2\r\n-3,-3\r\n"); });
    e.run("Around", commands().at("Around"));
    EXPECT_EQ(e.history.undoCount(), 2u);
    EXPECT_EQ(e.history.undoName(), "Load");
    e.run("Load", [](Editor& ed) { ed.lines.load("1,1\r\nab\r\n-3,-3\r\n"); });
    e.run("Left", [](Editor& ed) { editing::shiftOutline(ed.lines, ed.x, ed.y, editing::Axis::X, 1); });
    EXPECT_EQ(e.history.undoCount(), 3u);
    EXPECT_EQ(e.history.undoName(), "Load");
    // A failed Load: only the name box changed, which alone is no step.
    e.run("Load", [](Editor& ed) { ed.name.clear(); });
    EXPECT_EQ(e.history.undoCount(), 3u);
}

TEST(History, ACommandThatFailsHalfWayIsOneStep) {
    Editor e;
    e.run("Load", [](Editor& ed) {
        ed.lines.load("1,1\r\n");
        throw ConversionError("x");
    });
    EXPECT_EQ(e.history.undoName(), "Load");
    e.undo();
    EXPECT_EQ(e.lines.count(), 0);
}

TEST(History, ANewStepClearsRedo) {
    Editor e;
    e.run("Star", commands().at("Star"));
    e.run("Around", commands().at("Around"));
    e.undo();
    ASSERT_TRUE(e.history.canRedo());
    EXPECT_EQ(e.history.redoName(), "Around");
    e.run("Up", commands().at("Up"));
    EXPECT_FALSE(e.history.canRedo());
    EXPECT_EQ(e.history.redoName(), "");
    e.redo();
    EXPECT_EQ(linesOf(e.lines), kStarUp);
    // A refused command changes nothing, and so keeps redo.
    e.undo();
    e.run("Star", commands().at("Star"));
    EXPECT_TRUE(e.history.canRedo());
}

// Typing as the box reports it: the whole text after each key, the line the
// cursor is on.
struct Typist {
    LineList lines;
    PageHistory history;
    Typist() { history.reset(lines); }
    void type(const std::string& text, int line, bool pasted = false) {
        lines.assign(text);
        history.recordTyping(lines, line, pasted);
    }
};

TEST(History, TypingInOneLineIsOneStep) {
    Typist t;
    t.type("1", 0);
    t.type("10", 0);
    t.type("10,", 0);
    t.type("10,5", 0);
    EXPECT_EQ(t.history.undoCount(), 1u);
    EXPECT_EQ(t.history.undoName(), "Typing");
    // A line break ends it; typing on the new line joins the break's step.
    t.type("10,5\r\n", 1);
    t.type("10,5\r\n2", 1);
    t.type("10,5\r\n20,1", 1);
    EXPECT_EQ(t.history.undoCount(), 2u);
    t.history.undo(t.lines);
    EXPECT_EQ(t.lines.text(), "10,5");
    t.history.undo(t.lines);
    EXPECT_EQ(t.lines.text(), "");
    t.history.redo(t.lines);
    t.history.redo(t.lines);
    EXPECT_EQ(t.lines.text(), "10,5\r\n20,1");
}

TEST(History, TypingEndsAtAnotherLineAPasteOrACommand) {
    Typist t;
    t.type("1,1\r\n2,2", 1);
    ASSERT_EQ(t.history.undoCount(), 1u);
    // Back in line 0: a new step.
    t.type("1,12\r\n2,2", 0);
    EXPECT_EQ(t.history.undoCount(), 2u);
    // A paste into the same line is a step of its own, and typing after it
    // another.
    t.type("1,123\r\n2,2", 0, true);
    EXPECT_EQ(t.history.undoCount(), 3u);
    t.type("1,1234\r\n2,2", 0);
    EXPECT_EQ(t.history.undoCount(), 4u);
    // A command in between ends the typing.
    t.lines.append("-3,-3");
    t.history.record("-3,-3", t.lines);
    t.lines.assign("1,12345\r\n2,2\r\n-3,-3");
    t.history.recordTyping(t.lines, 0, false);
    EXPECT_EQ(t.history.undoCount(), 6u);
    // And so does an undo.
    t.history.undo(t.lines);
    t.type("1,1234x\r\n2,2\r\n-3,-3", 0);
    t.type("1,1234xy\r\n2,2\r\n-3,-3", 0);
    EXPECT_EQ(t.history.undoCount(), 6u);
    t.history.undo(t.lines);
    EXPECT_EQ(t.lines.text(), "1,1234\r\n2,2\r\n-3,-3");
}

TEST(History, TypingTypedAwayLeavesNoStep) {
    Typist t;
    t.type("5,5", 0);
    t.lines.append("-3,-3");
    t.history.record("-3,-3", t.lines);
    t.type("5,56\r\n-3,-3", 0);
    t.type("5,5\r\n-3,-3", 0);
    EXPECT_EQ(t.history.undoCount(), 2u);
    EXPECT_EQ(t.history.undoName(), "-3,-3");
}

TEST(History, AChangeNoCommandRecordedIsUndoneFirst) {
    Editor e;
    e.run("Star", commands().at("Star"));
    // As a frame run that no step recorded would leave it.
    e.lines.clear();
    e.undo();
    EXPECT_EQ(linesOf(e.lines), kStar);
    EXPECT_EQ(e.history.undoName(), "Star");
    e.undo();
    EXPECT_EQ(e.lines.count(), 0);
}

// 40 steps of about 2 MB each: only the newest that fit into 64 MB stay, and
// every one of those still undoes to its exact text.
TEST(History, MemoryIsBoundedAndTheOldestDropOut) {
    LineList lines;
    PageHistory h;
    h.reset(lines);
    // Long lines, so that the steps are large but few strings.
    const auto text = [](int i) {
        std::vector<std::string> t;
        for (int k = 0; k < 2000; ++k)
            t.push_back(std::to_string(i) + "," + std::to_string(k) + std::string(500, 'p'));
        return t;
    };
    for (int i = 0; i < 40; ++i) {
        lines.assignLines(text(i), true);
        h.record("Load", lines);
        ASSERT_LE(h.bytes(), history::kMaxBytes);
    }
    const std::size_t kept = h.undoCount();
    EXPECT_GT(kept, 10u);
    EXPECT_LT(kept, 40u);
    for (std::size_t n = 1; n < kept; ++n) {
        h.undo(lines);
        ASSERT_EQ(lines.lines(), text(39 - static_cast<int>(n))) << n;
    }
    h.undo(lines);
    EXPECT_FALSE(h.canUndo());
}

TEST(History, NoMoreThanTheStepLimit) {
    LineList lines;
    PageHistory h;
    h.reset(lines);
    for (int i = 0; i < 1500; ++i) {
        lines.append(std::to_string(i) + ",1");
        h.record("x , y", lines);
    }
    EXPECT_EQ(h.undoCount(), 1000u);
    while (h.canUndo())
        h.undo(lines);
    EXPECT_EQ(lines.count(), 500);
    EXPECT_EQ(lines.line(499), "499,1");
}

TEST(History, ALoadOfManyLinesIsOneStep) {
    Editor e;
    e.run("Star", commands().at("Star"));
    std::string big;
    for (int i = 0; i < 200000; ++i)
        big += std::to_string(i % 10) + "," + std::to_string(i % 7) + "\r\n";
    e.run("Load", [&](Editor& ed) { ed.lines.load(big); });
    EXPECT_EQ(e.history.undoCount(), 2u);
    e.undo();
    EXPECT_EQ(linesOf(e.lines), kStar);
    e.redo();
    EXPECT_EQ(e.lines.text(), big);
}

// The alignment page: the grid and its report are one page.
struct Page {
    matching::AlignmentGrid grid;
    LineList report;
    PageHistory history;
    Page() { history.reset(report, &grid); }
    void check() {
        std::string text;
        for (const std::string& line : matching::markerReport(grid))
            text += line + "\r\n";
        report.clear();
        report.load(text);
    }
    void run(const std::string& what, const std::function<void(Page&)>& command) {
        command(*this);
        check();
        history.record(what, report, &grid);
    }
};

void fillColumns(matching::AlignmentGrid& g, const std::vector<std::string>& begin,
                 const std::vector<std::string>& end) {
    matching::startFill(g, "a.dat", "b.dat");
    for (std::size_t i = 0; i < begin.size(); ++i)
        g.setCell(1, static_cast<int>(i) + 1, begin[i]);
    for (std::size_t i = 0; i < end.size(); ++i)
        g.setCell(2, static_cast<int>(i) + 1, end[i]);
}

std::vector<std::string> column(const matching::AlignmentGrid& g, int c) {
    return matching::columnLines(g, c);
}

TEST(GridHistory, AutoMatchUndoneGivesBothColumnsAndTheReport) {
    Page p;
    const std::vector<std::string> begin = {"10,10", "50,10", "50,50", "-3,-3"};
    const std::vector<std::string> end = {"20,20", "60,60", "-3,-3"};
    p.run("Check", [&](Page& pg) { fillColumns(pg.grid, begin, end); });
    const std::vector<std::string> reportBefore = p.report.lines();
    ASSERT_FALSE(reportBefore.empty());
    p.run("Auto match", [](Page& pg) { matching::matchColumns(pg.grid); });
    ASSERT_NE(column(p.grid, 2), end);
    ASSERT_NE(p.report.lines(), reportBefore);
    EXPECT_EQ(p.history.undoName(), "Auto match");

    auto a = p.history.undo(p.report, &p.grid);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->gridChanged);
    EXPECT_EQ(column(p.grid, 1), begin);
    EXPECT_EQ(column(p.grid, 2), end);
    EXPECT_EQ(p.report.lines(), reportBefore);
    EXPECT_EQ(p.grid.cell(1, 0), "a.dat");
}

TEST(GridHistory, EditsAreStepsAndCheckAloneIsNone) {
    Page p;
    p.run("Check", [](Page& pg) {
        fillColumns(pg.grid, {"1,1", "2,2", "3,3", "-3,-3"}, {"1,1", "2,2", "-3,-3"});
    });
    p.run("copy", [](Page& pg) { matching::copyEntry(pg.grid, 2, 2); });
    p.run("-1,-1", [](Page& pg) { matching::insertPenUp(pg.grid, 1, 3); });
    // The report already describes the grid: "Check" on the page changes
    // nothing and adds no step; neither does "copy" on row 200.
    p.run("Check", [](Page&) {});
    p.run("copy", [](Page& pg) { matching::copyEntry(pg.grid, 1, 200); });
    EXPECT_EQ(p.history.undoCount(), 3u);
    EXPECT_EQ(p.history.undoName(), "-1,-1");
    p.history.undo(p.report, &p.grid);
    EXPECT_EQ(column(p.grid, 1), (std::vector<std::string>{"1,1", "2,2", "3,3", "-3,-3"}));
    EXPECT_EQ(column(p.grid, 2), (std::vector<std::string>{"1,1", "2,2", "2,2", "-3,-3"}));
    p.history.undo(p.report, &p.grid);
    EXPECT_EQ(column(p.grid, 2), (std::vector<std::string>{"1,1", "2,2", "-3,-3"}));
    EXPECT_EQ(p.report.lines(), (std::vector<std::string>{"End Data No.3= Error",
                                                          "End Data No.4= Error"}));
}

// A random change of a few lines: replaced, inserted, removed, or the final
// line break turned, often near lines alike, where a diff goes wrong first.
void randomEdit(LineList& lines, std::mt19937& rng) {
    std::vector<std::string> l = lines.lines();
    bool brk = lines.endsWithLineBreak();
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n)(rng); };
    const std::string texts[] = {"1,1", "2,2", "1,1", "-1,-1", "", "\xE9"};
    const int kind = pick(4);
    const auto at = static_cast<std::size_t>(pick(static_cast<int>(l.size())));
    if (kind == 0 && at < l.size()) l[at] = texts[pick(5)];
    if (kind == 1) l.insert(l.begin() + static_cast<std::ptrdiff_t>(at), 1 + pick(2), texts[pick(5)]);
    if (kind == 2 && at < l.size())
        l.erase(l.begin() + static_cast<std::ptrdiff_t>(at),
                l.begin() + static_cast<std::ptrdiff_t>(std::min(l.size(), at + 1 + pick(2))));
    if (kind == 3) brk = !brk;
    if (kind == 4) l.clear();
    lines.assignLines(std::move(l), brk);
}

// Against the obviously right history: a whole copy of the page per step.
TEST(History, AgreesWithWholeCopies) {
    std::mt19937 rng(23);
    LineList lines;
    PageHistory h(40);
    h.reset(lines);
    std::vector<std::string> copies = {lines.text()};
    std::size_t at = 0;
    for (int op = 0; op < 3000; ++op) {
        const int what = std::uniform_int_distribution<int>(0, 9)(rng);
        if (what < 6) {
            randomEdit(lines, rng);
            const bool changed = lines.text() != copies[at];
            if (changed) {
                copies.resize(at + 1);
                copies.push_back(lines.text());
                ++at;
                // The oldest drop out beyond 40 steps.
                if (copies.size() > 41) {
                    copies.erase(copies.begin());
                    --at;
                }
            }
            EXPECT_EQ(h.record("Edit", lines), changed) << op;
        } else if (what < 8) {
            h.undo(lines);
            if (at > 0) --at;
        } else {
            h.redo(lines);
            if (at + 1 < copies.size()) ++at;
        }
        ASSERT_EQ(lines.text(), copies[at]) << op;
        ASSERT_EQ(h.undoCount(), at) << op;
        ASSERT_EQ(h.redoCount(), copies.size() - 1 - at) << op;
    }
}

// Random typing, pastes and line breaks: every undo gives a text the list
// held before, and undoing all of it gives the start, redoing all the end.
TEST(History, TypingUndoesToTextsItHeld) {
    std::mt19937 rng(7);
    LineList lines;
    PageHistory h;
    h.reset(lines);
    std::set<std::string> held = {lines.text()};
    int line = 0;
    for (int op = 0; op < 1000; ++op) {
        const auto roll = std::uniform_int_distribution<int>(0, 19)(rng);
        std::vector<std::string> l = lines.lines();
        if (roll == 0 || l.empty()) {
            randomEdit(lines, rng); // a line break, a cut, a paste of lines
            line = std::uniform_int_distribution<int>(0, lines.count())(rng);
        } else {
            if (roll < 4) line = std::uniform_int_distribution<int>(0, lines.count() - 1)(rng);
            line = std::min(line, lines.count() - 1);
            std::string& text = l[static_cast<std::size_t>(line)];
            if (roll % 3 == 0 && !text.empty())
                text.pop_back();
            else
                text += static_cast<char>('0' + roll % 10);
            lines.assignLines(std::move(l), lines.endsWithLineBreak());
        }
        h.recordTyping(lines, line, roll == 1);
        held.insert(lines.text());
    }
    const std::string end = lines.text();
    while (h.canUndo()) {
        h.undo(lines);
        ASSERT_TRUE(held.count(lines.text()));
    }
    EXPECT_EQ(lines.text(), "");
    while (h.canRedo())
        h.redo(lines);
    EXPECT_EQ(lines.text(), end);
}

// The smallest differing range, whatever the two versions.
TEST(DiffLines, TheChangedRangeOnly) {
    struct D {
        std::vector<std::string> from, to;
        std::size_t at;
        std::vector<std::string> before, after;
    };
    const std::vector<D> table = {
        {{"a", "b", "c"}, {"a", "x", "c"}, 1, {"b"}, {"x"}},
        {{"a", "b"}, {"a", "b", "c"}, 2, {}, {"c"}},
        {{"a", "b", "c"}, {"c"}, 0, {"a", "b"}, {}},
        {{"a", "a"}, {"a", "a", "a"}, 2, {}, {"a"}},
        {{}, {"a"}, 0, {}, {"a"}},
        {{"a"}, {"a"}, 1, {}, {}},
    };
    for (const D& d : table) {
        const history::LinesChange c = history::diffLines(d.from, false, d.to, false);
        EXPECT_EQ(c.at, d.at);
        EXPECT_EQ(c.before, d.before);
        EXPECT_EQ(c.after, d.after);
    }
}

} // namespace
