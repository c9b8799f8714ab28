// Matches two outlines read from arbitrary bytes, all in memory, and checks
// what every match promises: the begin points kept in order, every end
// point kept (a closed stroke's as a ring), equal sizes within the table,
// the end marker last, the written form read back the same, and a second
// match changing nothing.
//
// Input: the begin outline, optionally a NUL byte and the end outline (the
// begin outline again when there is none).
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "matching/Match.h"
#include "outline/Entry.h"
#include "outline/Errors.h"
#include "outline/LineList.h"
#include "outline/PointTables.h"

namespace {

using namespace vellumo;
using namespace vellumo::matching;
using vellumo::fuzz::check;

// The outline as the alignment page and `match` read a file; false for one
// they refuse (too many lines, a line that is no entry).
bool read(std::string_view text, Outline& outline) {
    LineList lines;
    lines.load(text);
    if (lines.count() > kTableSize) return false;
    std::vector<std::string> text_;
    for (int i = 0; i < lines.count(); ++i)
        text_.push_back(lines.line(i));
    try {
        outline = outlineFromLines(text_);
    } catch (const ConversionError&) {
        return false;
    }
    return true;
}

// True when `part` appears in `whole` in order, other points between.
bool inOrderWithin(const std::vector<OutlineEntry>& part, const std::vector<OutlineEntry>& whole) {
    std::size_t j = 0;
    for (const OutlineEntry& p : whole)
        if (j < part.size() && p == part[j]) ++j;
    return j == part.size();
}

// Every point of `part` is among those of `whole`, as many times at least.
bool keptAll(std::vector<OutlineEntry> part, std::vector<OutlineEntry> whole) {
    auto less = [](const OutlineEntry& a, const OutlineEntry& b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    };
    std::sort(part.begin(), part.end(), less);
    std::sort(whole.begin(), whole.end(), less);
    return std::includes(whole.begin(), whole.end(), part.begin(), part.end(), less);
}

bool closed(const std::vector<OutlineEntry>& stroke) {
    return stroke.size() >= 2 && stroke.front() == stroke.back();
}

// A closed stroke's points as a ring: its last point is its first again, so
// turned to start elsewhere it closes on its new first point instead.
std::vector<OutlineEntry> ring(const std::vector<OutlineEntry>& stroke) {
    return closed(stroke) ? std::vector<OutlineEntry>(stroke.begin(), stroke.end() - 1) : stroke;
}

Outline readBack(const Outline& outline) {
    return outlineFromLines(outlineLines(outline));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = bytes.find('\0');
    const std::string_view beginText = bytes.substr(0, nul);
    const std::string_view endText =
        nul == std::string_view::npos ? beginText : bytes.substr(nul + 1);

    Outline begin;
    Outline end;
    if (!read(beginText, begin) || !read(endText, end)) return 0;
    const MatchResult r = matchOutlines(begin, end);
    if (!r.matched) {
        check(r.begin == begin && r.end == end && r.strokes.empty());
        return 0;
    }

    check(r.begin.size() == r.end.size());
    check(r.begin.size() <= static_cast<std::size_t>(kTableSize));
    check(!r.begin.empty() && r.begin.back().x == kEndX && r.end.back().x == kEndX);
    check(r.travelAfter <= r.travelBefore);

    const auto b0 = outlineStrokes(begin);
    const auto e0 = outlineStrokes(end);
    const auto b1 = outlineStrokes(r.begin);
    const auto e1 = outlineStrokes(r.end);
    check(b1.size() == b0.size() && e1.size() == e0.size() && r.strokes.size() == b0.size());
    for (std::size_t s = 0; s < b0.size(); ++s) {
        check(b1[s].size() == e1[s].size());
        check(inOrderWithin(b0[s], b1[s]));
        check(closed(e1[s]) == closed(e0[s]) || e0[s].size() == 1);
        check(keptAll(ring(e0[s]), ring(e1[s])));
    }

    check(readBack(r.begin) == r.begin && readBack(r.end) == r.end);

    const MatchResult again = matchOutlines(r.begin, r.end);
    check(again.matched && again.begin == r.begin && again.end == r.end);
    return 0;
}
