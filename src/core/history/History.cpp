/*
 * Keeps a page's undo and redo lists as steps, each one line-range replacement plus changed
 * alignment-grid cells and an optional name change. PageHistory holds a shadow copy of the page
 * (lines_, break_, grid_) as of the last step. record and recordTyping compare the live page with
 * it; push then applies the new step to the shadow, drops the redo list and trims old steps by
 * count and bytes. Typing in a row on one line grows the newest step instead of adding one. undo
 * and redo first record any change made outside the history, then apply a step backward or forward
 * to both the shadow and the live page.
 */
#include "history/History.h"

#include <algorithm>
#include <utility>

#include "outline/LineList.h"

namespace vellumo::history {

namespace {

using matching::AlignmentGrid;

// Sizes are estimated from string lengths plus object sizes, not from allocated capacity.
std::size_t held(const std::string& s) {
    return sizeof(std::string) + s.size();
}

std::size_t held(const std::vector<std::string>& lines) {
    std::size_t n = 0;
    for (const std::string& l : lines)
        n += held(l);
    return n;
}

std::size_t held(const Step& step) {
    std::size_t n = sizeof(Step) + step.what.size();
    n += held(step.lines.before) + held(step.lines.after);
    for (const CellChange& c : step.cells)
        n += sizeof(CellChange) + c.before.size() + c.after.size();
    if (step.name) n += step.name->before.size() + step.name->after.size();
    return n;
}

// Expects from + count to lie within lines.
std::vector<std::string> slice(const std::vector<std::string>& lines, std::size_t from,
                               std::size_t count) {
    const auto first = lines.begin() + static_cast<std::ptrdiff_t>(from);
    return {first, first + static_cast<std::ptrdiff_t>(count)};
}

// Lines at to at + count - 1 of `lines` replaced by `with`.
void splice(std::vector<std::string>& lines, std::size_t at, std::size_t count,
            const std::vector<std::string>& with) {
    // Overwrites the common lines in place, then erases the surplus or inserts the rest: replacing
    // 3 lines with 1 copies one and erases two; replacing 1 with 3 copies one and inserts two.
    const auto first = lines.begin() + static_cast<std::ptrdiff_t>(at);
    const std::size_t common = std::min(count, with.size());
    std::copy(with.begin(), with.begin() + static_cast<std::ptrdiff_t>(common), first);
    if (count > common)
        lines.erase(first + static_cast<std::ptrdiff_t>(common),
                    first + static_cast<std::ptrdiff_t>(count));
    else
        lines.insert(first + static_cast<std::ptrdiff_t>(common),
                     with.begin() + static_cast<std::ptrdiff_t>(common), with.end());
}

} // namespace

LinesChange diffLines(const std::vector<std::string>& from, bool fromBreak,
                      const std::vector<std::string>& to, bool toBreak) {
    const std::size_t shorter = std::min(from.size(), to.size());
    std::size_t head = 0;
    while (head < shorter && from[head] == to[head])
        ++head;
    std::size_t tail = 0;
    while (tail < shorter - head && from[from.size() - 1 - tail] == to[to.size() - 1 - tail])
        ++tail;
    LinesChange c;
    c.at = head;
    c.before = slice(from, head, from.size() - head - tail);
    c.after = slice(to, head, to.size() - head - tail);
    c.breakBefore = fromBreak;
    c.breakAfter = toBreak;
    return c;
}

PageHistory::PageHistory(std::size_t maxSteps, std::size_t maxBytes)
    : maxSteps_(maxSteps), maxBytes_(maxBytes) {}

void PageHistory::reset(const LineList& lines, const AlignmentGrid* grid) {
    done_.clear();
    undone_.clear();
    bytes_ = 0;
    typingLine_.reset();
    lines_ = lines.lines();
    break_ = lines.endsWithLineBreak();
    // Without a grid, the shadow grid starts default-constructed.
    grid_ = grid ? *grid : AlignmentGrid{};
}

LinesChange PageHistory::linesChange(const LineList& lines) const {
    return diffLines(lines_, break_, lines.lines(), lines.endsWithLineBreak());
}

std::vector<CellChange> PageHistory::cellChanges(const AlignmentGrid* grid) const {
    std::vector<CellChange> cells;
    if (!grid) return cells;
    // Every cell in the column range is compared; before is the shadow's text and after is the
    // live grid's. With no grid, no cells are reported and the shadow grid is left as it is.
    for (int c = matching::kBeginColumn; c <= matching::kEndColumn; ++c)
        for (int r = 0; r < matching::kRowCount; ++r)
            if (grid->cell(c, r) != grid_.cell(c, r))
                cells.push_back({c, r, grid_.cell(c, r), grid->cell(c, r)});
    return cells;
}

bool PageHistory::record(std::string_view what, const LineList& lines, const AlignmentGrid* grid,
                         std::optional<NameChange> name) {
    // A command ends typing, also one that changed nothing.
    typingLine_.reset();
    Step step;
    step.lines = linesChange(lines);
    step.cells = cellChanges(grid);
    // A name change alone makes no step: it is kept only alongside a line or cell change, and only
    // when its two names differ.
    if (step.lines.none() && step.cells.empty()) return false;
    step.what = what;
    if (name && name->before != name->after) step.name = std::move(name);
    push(std::move(step));
    return true;
}

bool PageHistory::recordTyping(const LineList& lines, int line, bool pasted) {
    LinesChange change = linesChange(lines);
    if (change.none()) return false;
    // Only unpasted typing on the same line as the last typing step can extend that step; pasting
    // always starts a step of its own and leaves none open.
    Step* open = typingLine_ && *typingLine_ == line && !pasted && !done_.empty()
                     ? &done_.back()
                     : nullptr;
    // It joins the open step when it lies within the lines that step made.
    if (open && change.at >= open->lines.at &&
        change.at + change.before.size() <= open->lines.at + open->lines.after.size()) {
        // bytes_ counts every step in done_ and undone_; the open step's old size comes out here
        // and its new size goes back in below.
        bytes_ -= open->bytes;
        // change.at is an absolute line, so subtracting the step's start gives its place within
        // the lines the step made. The shadow gets the same change so the next diff starts from
        // it.
        splice(open->lines.after, change.at - open->lines.at, change.before.size(), change.after);
        open->lines.breakAfter = change.breakAfter;
        splice(lines_, change.at, change.before.size(), change.after);
        break_ = change.breakAfter;
        // Typed and typed away again: the step changes nothing any more.
        if (open->lines.before == open->lines.after &&
            open->lines.breakBefore == open->lines.breakAfter) {
            // bytes_ already lost this step's size above, so dropping it needs no further
            // adjustment.
            done_.pop_back();
            typingLine_.reset();
            return true;
        }
        open->bytes = held(*open);
        bytes_ += open->bytes;
        bound();
        return true;
    }
    Step step;
    step.what = kTypingStep;
    step.lines = std::move(change);
    push(std::move(step));
    // This is set after push, because push clears typingLine_.
    if (!pasted) typingLine_ = line;
    return true;
}

void PageHistory::push(Step step) {
    splice(lines_, step.lines.at, step.lines.before.size(), step.lines.after);
    break_ = step.lines.breakAfter;
    for (const CellChange& c : step.cells)
        grid_.setCell(c.col, c.row, c.after);
    typingLine_.reset();
    // A new step ends any chance to redo, and the redo steps' bytes leave the total with them.
    for (const Step& s : undone_)
        bytes_ -= s.bytes;
    undone_.clear();
    step.bytes = held(step);
    bytes_ += step.bytes;
    done_.push_back(std::move(step));
    bound();
}

void PageHistory::bound() {
    // The oldest steps go first. A single step larger than maxBytes is dropped too, leaving the
    // list empty, and with maxSteps 0 no step is kept.
    while (!done_.empty() && (done_.size() > maxSteps_ || bytes_ > maxBytes_)) {
        bytes_ -= done_.front().bytes;
        done_.pop_front();
        // With no step left, there is nothing for typing to extend.
        if (done_.empty()) typingLine_.reset();
    }
}

std::string PageHistory::undoName() const {
    return done_.empty() ? std::string() : done_.back().what;
}

std::string PageHistory::redoName() const {
    return undone_.empty() ? std::string() : undone_.back().what;
}

Applied PageHistory::apply(Step& step, bool forward, LineList& lines, AlignmentGrid* grid) {
    LinesChange& c = step.lines;
    // Going forward replaces before with after; going back replaces after with before, at the same
    // line.
    const std::vector<std::string>& from = forward ? c.before : c.after;
    const std::vector<std::string>& to = forward ? c.after : c.before;
    const bool toBreak = forward ? c.breakAfter : c.breakBefore;
    Applied a;
    a.what = step.what;
    a.line = c.at;
    if (!c.none()) {
        splice(lines_, c.at, from.size(), to);
        break_ = toBreak;
        // The shadow and the live page get the same replacement, so the next diff starts from what
        // the page now shows.
        lines.replaceRange(static_cast<int>(c.at), static_cast<int>(from.size()), to, toBreak);
        a.linesChanged = true;
    }
    for (const CellChange& cell : step.cells) {
        const std::string& text = forward ? cell.after : cell.before;
        grid_.setCell(cell.col, cell.row, text);
        // Cells always go to the shadow grid, and to the live grid only when one is given.
        if (grid) grid->setCell(cell.col, cell.row, text);
        a.gridChanged = true;
    }
    if (step.name) a.name = forward ? step.name->after : step.name->before;
    typingLine_.reset();
    return a;
}

std::optional<Applied> PageHistory::undo(LineList& lines, AlignmentGrid* grid) {
    // An edit that no command recorded becomes its own step first, so this undo reverts that edit
    // rather than an older step.
    record(kOutsideStep, lines, grid);
    if (done_.empty()) return std::nullopt;
    Step step = std::move(done_.back());
    done_.pop_back();
    Applied a = apply(step, false, lines, grid);
    // The step keeps its size in bytes_ while it waits in the redo list.
    undone_.push_back(std::move(step));
    return a;
}

std::optional<Applied> PageHistory::redo(LineList& lines, AlignmentGrid* grid) {
    // A change no command recorded would be lost under the redone step.
    if (record(kOutsideStep, lines, grid)) return std::nullopt;
    if (undone_.empty()) return std::nullopt;
    Step step = std::move(undone_.back());
    undone_.pop_back();
    Applied a = apply(step, true, lines, grid);
    done_.push_back(std::move(step));
    return a;
}

} // namespace vellumo::history
