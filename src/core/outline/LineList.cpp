#include "outline/LineList.h"

#include <algorithm>
#include <utility>

#include "outline/FileIo.h"

namespace vellumo {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Splits on CR LF, lone LF and lone CR. Always at least one piece: a text
// with b breaks gives b + 1 pieces, the last empty when it ends with a break.
std::vector<std::string> splitPieces(std::string_view raw) {
    std::vector<std::string> pieces(1);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
            pieces.emplace_back();
        } else {
            pieces.back().push_back(c);
        }
    }
    return pieces;
}

bool hasBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// An empty last line without a break after it is no line: its text is the
// break before it (or nothing at all).
void normalise(std::vector<std::string>& lines, bool& endsWithBreak) {
    if (!endsWithBreak && !lines.empty() && lines.back().empty()) {
        lines.pop_back();
        endsWithBreak = !lines.empty();
    }
}

} // namespace

std::string LineList::line(int i) const {
    if (i < 0 || i >= count()) return {};
    return lines_[static_cast<std::size_t>(i)];
}

void LineList::replace(int i, std::string_view s) {
    if (i < 0 || i >= count()) return;
    const auto at = static_cast<std::size_t>(i);
    if (!hasBreak(s)) {
        lines_[at].assign(s);
    } else {
        // The breaks inside s become line breaks of the text, so the lines
        // are what reading the text back would give.
        std::vector<std::string> pieces = splitPieces(s);
        lines_[at] = std::move(pieces.front());
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                      std::make_move_iterator(pieces.begin() + 1),
                      std::make_move_iterator(pieces.end()));
    }
    changed(true);
}

void LineList::append(std::string_view s) {
    // Text empty or ending with a break: s and CR LF go at the end. Otherwise
    // CR LF and s, and the text still ends without a break. In both cases the
    // lines of s follow the existing ones.
    const bool breakAfter = lines_.empty() || endsWithBreak_;
    std::vector<std::string> pieces = splitPieces(s);
    lines_.insert(lines_.end(), std::make_move_iterator(pieces.begin()),
                  std::make_move_iterator(pieces.end()));
    endsWithBreak_ = breakAfter;
    changed(true);
}

void LineList::remove(int i) {
    if (i < 0 || i >= count()) return;
    // The line goes with its break; whether the text ends with a break stays
    // as it was (for the last line of a text without one, the line alone).
    lines_.erase(lines_.begin() + i);
    if (lines_.empty()) endsWithBreak_ = false;
    changed(true);
}

void LineList::clear() {
    lines_.clear();
    endsWithBreak_ = false;
    changed(false);
}

std::string LineList::text() const {
    std::size_t size = 0;
    for (const auto& l : lines_)
        size += l.size() + kCrLf.size();
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0) out += kCrLf;
        out += lines_[i];
    }
    if (endsWithBreak_) out += kCrLf;
    return out;
}

bool LineList::load(std::string_view raw) {
    LineList loaded;
    loaded.assign(raw);
    if (loaded.lines_ == lines_ && loaded.endsWithBreak_ == endsWithBreak_) return false;
    lines_ = std::move(loaded.lines_);
    endsWithBreak_ = loaded.endsWithBreak_;
    changed(true);
    return true;
}

void LineList::loadFromFile(const std::filesystem::path& name) {
    load(readFileBytes(name));
}

void LineList::saveToFile(const std::filesystem::path& name, const SaveOptions& options) const {
    saveFile(name, text(), options);
}

void LineList::assign(std::string_view raw) {
    lines_ = splitPieces(raw);
    endsWithBreak_ = false;
    normalise(lines_, endsWithBreak_);
}

void LineList::assignLines(std::vector<std::string> lines, bool endsWithLineBreak) {
    lines_ = std::move(lines);
    endsWithBreak_ = endsWithLineBreak && !lines_.empty();
    changed(true);
}

void LineList::replaceRange(int at, int count, std::vector<std::string> with,
                            bool endsWithLineBreak) {
    const int from = std::clamp(at, 0, this->count());
    const int to = std::clamp(from + std::max(count, 0), from, this->count());
    const auto first = lines_.begin() + from;
    const std::size_t replaced = static_cast<std::size_t>(to - from);
    // Overwritten in place where the counts allow, so a long list is not
    // shifted for a change of a few lines.
    const std::size_t common = std::min(replaced, with.size());
    std::move(with.begin(), with.begin() + static_cast<std::ptrdiff_t>(common), first);
    if (replaced > common)
        lines_.erase(first + static_cast<std::ptrdiff_t>(common), lines_.begin() + to);
    else
        lines_.insert(first + static_cast<std::ptrdiff_t>(common),
                      std::make_move_iterator(with.begin() + static_cast<std::ptrdiff_t>(common)),
                      std::make_move_iterator(with.end()));
    endsWithBreak_ = endsWithLineBreak && !lines_.empty();
    changed(true);
}

void LineList::changed(bool notify) {
    normalise(lines_, endsWithBreak_);
    if (batchDepth_ > 0) {
        heldView_ = true;
        heldChange_ = heldChange_ || notify;
        return;
    }
    if (onTextChanged) onTextChanged();
    if (notify && onChange) onChange();
}

void LineList::runHeld() {
    const bool view = std::exchange(heldView_, false);
    const bool change = std::exchange(heldChange_, false);
    if (view && onTextChanged) onTextChanged();
    if (change && onChange) onChange();
}

LineList::Batch::Batch(LineList& list) : list_(list) {
    ++list_.batchDepth_;
}

LineList::Batch::~Batch() {
    if (--list_.batchDepth_ == 0) list_.runHeld();
}

void LineList::Batch::flush() {
    list_.runHeld();
}

} // namespace vellumo
