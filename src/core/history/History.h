#pragma once
// Undo and redo for a page that edits: the steps its commands made, each
// held as the smallest change that turns the page's content before the
// command into its content after it, so that a step costs the lines and
// cells it changed, not the whole page.
//
// The content of a page is a line list (the editor's outline, or the
// alignment page's report) and, for the alignment page, its grid. The
// history keeps a copy of that content as of its last step; after a command,
// record() compares the page with the copy and keeps what differs as one
// step. So a command that changed nothing (refused at an edge, a failed
// Load, a Save) adds no step, and every line keeps its exact bytes.
//
// Memory is bounded: the newest kMaxSteps steps, and no more than kMaxBytes
// held by them; the oldest steps drop out first.
//
// Typical use:
//   PageHistory h;
//   h.reset(lines);                    // the content to start from: no step
//   editing::around(lines);
//   h.record("Around", lines);         // one step, unless nothing changed
//   h.undoName();                      // "Around"
//   h.undo(lines);                     // the lines as they were before it
//   h.redo(lines);                     // and after it again
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "matching/AlignmentGrid.h"

namespace vellumo {

class LineList;

namespace history {

inline constexpr std::size_t kMaxSteps = 1000;
inline constexpr std::size_t kMaxBytes = std::size_t{64} << 20;

// The step that typing in a line list makes.
inline constexpr std::string_view kTypingStep = "Typing";
// A change that no command recorded when it was made.
inline constexpr std::string_view kOutsideStep = "Change";

// Two versions of a list of lines: the lines from `at` on that differ
// (before and after), the common head and tail left out, and whether the
// text ended with a line break.
struct LinesChange {
    std::size_t at = 0;
    std::vector<std::string> before;
    std::vector<std::string> after;
    bool breakBefore = false;
    bool breakAfter = false;

    bool none() const { return before.empty() && after.empty() && breakBefore == breakAfter; }
};

LinesChange diffLines(const std::vector<std::string>& from, bool fromBreak,
                      const std::vector<std::string>& to, bool toBreak);

struct CellChange {
    int col = 0;
    int row = 0;
    std::string before;
    std::string after;
};

// The file name box beside the editor's list, where a command set it.
struct NameChange {
    std::string before;
    std::string after;
};

struct Step {
    std::string what;
    LinesChange lines;
    std::vector<CellChange> cells;
    std::optional<NameChange> name;
    // The memory the step holds, as counted against the bound.
    std::size_t bytes = 0;
};

// What an undo or a redo did, for the page to show it.
struct Applied {
    std::string what;
    bool linesChanged = false;
    bool gridChanged = false;
    // The text the name box is to show, when the step set it.
    std::optional<std::string> name;
    // The first line the step changed.
    std::size_t line = 0;
};

class PageHistory {
public:
    explicit PageHistory(std::size_t maxSteps = kMaxSteps, std::size_t maxBytes = kMaxBytes);

    // The content to start from; every step is forgotten.
    void reset(const LineList& lines, const matching::AlignmentGrid* grid = nullptr);

    // What changed in the page since the last step (or reset) as one step
    // named `what`, carrying the name box's change when given and different.
    // Nothing changed in the lines or the grid: no step, and false. A new
    // step forgets every step that could have been redone.
    bool record(std::string_view what, const LineList& lines,
                const matching::AlignmentGrid* grid = nullptr,
                std::optional<NameChange> name = {});

    // Typing in the list, the cursor now on line `line`. Typing that goes on
    // in the line of the typing step just made joins that step; a paste, a
    // line break (the cursor moves to another line), a command, an undo or a
    // redo ends it. A pasted change is a step of its own.
    bool recordTyping(const LineList& lines, int line, bool pasted);

    bool canUndo() const { return !done_.empty(); }
    bool canRedo() const { return !undone_.empty(); }
    // The step undo takes back, redo makes again; empty when there is none.
    std::string undoName() const;
    std::string redoName() const;

    // Puts the page back as it was before the newest step; nothing without
    // a step. The grid is given for the page that has one. A change of the
    // page that no command recorded is first made a step of its own
    // (kOutsideStep), so it is what undo takes back, and redo then has
    // nothing left to redo.
    std::optional<Applied> undo(LineList& lines, matching::AlignmentGrid* grid = nullptr);
    std::optional<Applied> redo(LineList& lines, matching::AlignmentGrid* grid = nullptr);

    std::size_t undoCount() const { return done_.size(); }
    std::size_t redoCount() const { return undone_.size(); }
    // The memory held by all steps, as counted against the bound.
    std::size_t bytes() const { return bytes_; }

private:
    void push(Step step);
    void bound();
    LinesChange linesChange(const LineList& lines) const;
    std::vector<CellChange> cellChanges(const matching::AlignmentGrid* grid) const;
    Applied apply(Step& step, bool forward, LineList& lines, matching::AlignmentGrid* grid);

    std::size_t maxSteps_;
    std::size_t maxBytes_;
    std::deque<Step> done_;
    std::deque<Step> undone_;
    std::size_t bytes_ = 0;
    // The content as of the last step.
    std::vector<std::string> lines_;
    bool break_ = false;
    matching::AlignmentGrid grid_;
    // The line of the typing step on top of done_, while more typing joins it.
    std::optional<int> typingLine_;
};

} // namespace history
} // namespace vellumo
