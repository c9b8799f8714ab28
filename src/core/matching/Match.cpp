#include "matching/Match.h"

#include <cmath>
#include <cstddef>
#include <locale>
#include <sstream>

#include "matching/AlignmentGrid.h"
#include "outline/Entry.h"
#include "outline/Errors.h"
#include "outline/Int32.h"
#include "outline/IntText.h"
#include "outline/PointTables.h"

namespace vellumo::matching {

namespace {

using Stroke = std::vector<OutlineEntry>;

bool isClosed(const Stroke& s) {
    return s.size() >= 2 && s.front() == s.back();
}

double distance(const OutlineEntry& a, const OutlineEntry& b) {
    return std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
}

// Squared, in long double: exact for any pair of 32-bit coordinates, so that
// segments of equal length compare equal when points are inserted.
long double squared(const OutlineEntry& a, const OutlineEntry& b) {
    const long double dx = static_cast<long double>(b.x) - a.x;
    const long double dy = static_cast<long double>(b.y) - a.y;
    return dx * dx + dy * dy;
}

// The point j/parts of the way from a to b, on the pixel grid.
OutlineEntry between(const OutlineEntry& a, const OutlineEntry& b, int j, int parts) {
    auto at = [&](std::int32_t from, std::int32_t to) {
        const std::int64_t num = static_cast<std::int64_t>(from) * parts +
                                 (static_cast<std::int64_t>(to) - from) * j;
        // num / parts is exact in double or lies off any half, so the
        // program's rounding of it is the rounding of the true position.
        return roundHalfEven(static_cast<double>(num) / parts);
    };
    return {at(a.x, b.x), at(a.y, b.y)};
}

// Adds `extra` points on the stroke's own segments. Each point goes to the
// segment whose pieces are longest so far (the earlier one on a tie); a
// segment that receives k points is cut into k + 1 equal pieces. A one-point
// stroke has no segment: its point is repeated.
Stroke withInserted(const Stroke& s, int extra) {
    if (extra <= 0 || s.empty()) return s;
    if (s.size() == 1) return Stroke(1 + static_cast<std::size_t>(extra), s.front());
    const std::size_t segments = s.size() - 1;
    std::vector<long double> len2(segments);
    std::vector<int> cuts(segments, 0);
    for (std::size_t i = 0; i < segments; ++i)
        len2[i] = squared(s[i], s[i + 1]);
    for (int e = 0; e < extra; ++e) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < segments; ++i) {
            // Compares len_i / (cuts_i + 1) with the best, squared.
            const long double pi = static_cast<long double>(cuts[i]) + 1;
            const long double pb = static_cast<long double>(cuts[best]) + 1;
            if (len2[i] * pb * pb > len2[best] * pi * pi) best = i;
        }
        ++cuts[best];
    }
    Stroke out;
    out.reserve(s.size() + static_cast<std::size_t>(extra));
    for (std::size_t i = 0; i < segments; ++i) {
        out.push_back(s[i]);
        for (int j = 1; j <= cuts[i]; ++j)
            out.push_back(between(s[i], s[i + 1], j, cuts[i] + 1));
    }
    out.push_back(s.back());
    return out;
}

// The sum of the distances between the points at the same place in a and b,
// added in order: the one measure by which an end stroke is turned and
// which the report prints, so "after" is never above "before".
double strokeTravel(const Stroke& a, const Stroke& b) {
    double t = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        t += distance(a[i], b[i]);
    return t;
}

// Sums of distances in another order differ in their last bits: a turning
// is taken only when it shortens the travel by more than that, so equal
// travel keeps the stroke as it is and a matched pair stays as it is.
bool shorter(double t, double best) {
    return t < best - best * 1e-12;
}

// The end stroke of a closed pair: its ring of distinct points read from
// `start`, forwards or backwards, and closed again on the new first point.
Stroke fromRing(const Stroke& closed, std::size_t start, bool reversed) {
    const std::size_t ring = closed.size() - 1;
    Stroke out;
    out.reserve(closed.size());
    for (std::size_t i = 0; i < ring; ++i)
        out.push_back(closed[reversed ? (start + ring - i) % ring : (start + i) % ring]);
    out.push_back(out.front());
    return out;
}

// Turns the end stroke the way that brings its points closest to the begin
// stroke's, by the sum of the distances they travel; on a tie it stays as
// it is. A closed end stroke is tried at every start both ways round, an
// open one both ways, whatever the begin stroke is.
Stroke oriented(const Stroke& b, const Stroke& e, StrokeMatch& m) {
    Stroke bestStroke = e;
    double best = strokeTravel(b, e);
    if (m.closed) {
        const std::size_t ring = e.size() - 1;
        for (bool reversed : {false, true}) {
            for (std::size_t s = 0; s < ring; ++s) {
                if (!reversed && s == 0) continue;
                Stroke c = fromRing(e, s, reversed);
                const double t = strokeTravel(b, c);
                if (shorter(t, best)) {
                    best = t;
                    bestStroke = std::move(c);
                    m.reversed = reversed;
                    m.startMovedBy = static_cast<int>(s);
                }
            }
        }
    } else {
        Stroke c(e.rbegin(), e.rend());
        if (shorter(strokeTravel(b, c), best)) {
            bestStroke = std::move(c);
            m.reversed = true;
        }
    }
    return bestStroke;
}

std::string strokesText(std::size_t n) {
    return IntToStr(static_cast<std::int32_t>(n)) + (n == 1 ? " stroke" : " strokes");
}

std::string pointsText(std::size_t n) {
    return IntToStr(static_cast<std::int32_t>(n)) + (n == 1 ? " point" : " points");
}

// The strokes of an outline that can be matched, or why it cannot.
bool strokesToMatch(const Outline& o, const std::string& which, std::vector<Stroke>& strokes,
                    std::string& why) {
    strokes.assign(1, Stroke{});
    for (std::size_t i = 0; i < o.size(); ++i) {
        const OutlineEntry& e = o[i];
        if (e.x == kEndX) return true;
        if (e.x == kPenUpX) {
            strokes.emplace_back();
        } else if (e.x < 0) {
            why = "Entry " + IntToStr(static_cast<std::int32_t>(i + 1)) + " of the " + which +
                  " outline (" + entryLine(e.x, e.y) + ") is neither a point nor a marker.";
            return false;
        } else {
            strokes.back().push_back(e);
        }
    }
    why = "The " + which + " outline has no end marker.";
    return false;
}

Outline joined(const std::vector<Stroke>& strokes) {
    Outline o;
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        if (i > 0) o.push_back(kPenUpEntry);
        o.insert(o.end(), strokes[i].begin(), strokes[i].end());
    }
    o.push_back(kEndEntry);
    return o;
}

MatchResult refused(const Outline& begin, const Outline& end, const std::string& why) {
    MatchResult r;
    r.reason = why + " Nothing was changed.";
    r.begin = begin;
    r.end = end;
    r.travelBefore = r.travelAfter = travel(begin, end);
    return r;
}

std::string figure(double v) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed);
    out.precision(1);
    out << v;
    return out.str();
}

} // namespace

Outline outlineFromLines(const std::vector<std::string>& lines, const std::string& file) {
    Outline o;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        OutlineEntry e;
        try {
            readEntry(lines[i], e.x, e.y);
        } catch (const ConversionError& c) {
            if (file.empty()) throw;
            throw ConversionError(c, file, static_cast<int>(i + 1), lines[i]);
        }
        o.push_back(e);
        if (e.x == kEndX) break;
    }
    return o;
}

std::vector<std::string> outlineLines(const Outline& outline) {
    std::vector<std::string> lines;
    lines.reserve(outline.size());
    for (const OutlineEntry& e : outline) {
        if (e.x == kPenUpX) lines.emplace_back(kPenUpMarker);
        else if (e.x == kEndX) lines.emplace_back(kEndMarker);
        else lines.push_back(entryLine(e.x, e.y));
    }
    return lines;
}

std::vector<std::vector<OutlineEntry>> outlineStrokes(const Outline& outline) {
    std::vector<Stroke> strokes(1);
    for (const OutlineEntry& e : outline) {
        if (e.x == kEndX) break;
        if (e.x == kPenUpX) strokes.emplace_back();
        else if (e.x >= 0) strokes.back().push_back(e);
    }
    return strokes;
}

std::vector<PointPair> correspondingPairs(const Outline& begin, const Outline& end) {
    const std::vector<Stroke> b = outlineStrokes(begin);
    const std::vector<Stroke> e = outlineStrokes(end);
    std::vector<PointPair> pairs;
    for (std::size_t s = 0; s < b.size() && s < e.size(); ++s)
        for (std::size_t i = 0; i < b[s].size() && i < e[s].size(); ++i)
            pairs.push_back({b[s][i], e[s][i]});
    return pairs;
}

double travel(const Outline& begin, const Outline& end) {
    const std::vector<Stroke> b = outlineStrokes(begin);
    const std::vector<Stroke> e = outlineStrokes(end);
    double t = 0;
    for (std::size_t s = 0; s < b.size() && s < e.size(); ++s)
        t += strokeTravel(b[s], e[s]);
    return t;
}

MatchResult matchOutlines(const Outline& begin, const Outline& end) {
    std::vector<Stroke> b;
    std::vector<Stroke> e;
    std::string why;
    if (!strokesToMatch(begin, "begin", b, why) || !strokesToMatch(end, "end", e, why))
        return refused(begin, end, why);
    if (b.size() != e.size())
        return refused(begin, end,
                       "The begin outline has " + strokesText(b.size()) +
                           " and the end outline has " + strokesText(e.size()) + ".");

    // Each outline will hold the longer stroke of every pair, the pen-up
    // markers between them and the end marker.
    std::size_t entries = b.size();
    for (std::size_t s = 0; s < b.size(); ++s) {
        const std::size_t n = b[s].size();
        const std::size_t m = e[s].size();
        if ((n == 0) != (m == 0)) {
            const bool beginEmpty = n == 0;
            return refused(begin, end,
                           "Stroke " + IntToStr(static_cast<std::int32_t>(s + 1)) + " of the " +
                               (beginEmpty ? "begin" : "end") +
                               " outline has no points, so nothing can move to or from the " +
                               pointsText(beginEmpty ? m : n) + " of the " +
                               (beginEmpty ? "end" : "begin") + " outline's stroke.");
        }
        entries += n > m ? n : m;
    }
    if (entries > static_cast<std::size_t>(kTableSize))
        return refused(begin, end,
                       "Matched, each outline would have " +
                           IntToStr(static_cast<std::int32_t>(entries)) +
                           " entries, more than the " + IntToStr(kTableSize) +
                           " an outline can hold.");

    MatchResult r;
    r.matched = true;
    r.strokes.resize(b.size());
    for (std::size_t s = 0; s < b.size(); ++s) {
        StrokeMatch& m = r.strokes[s];
        const int n = static_cast<int>(b[s].size());
        const int k = static_cast<int>(e[s].size());
        if (n < k) {
            m.beginInserted = k - n;
            b[s] = withInserted(b[s], k - n);
        } else if (k < n) {
            m.endInserted = n - k;
            e[s] = withInserted(e[s], n - k);
        }
    }
    // Before: with the points inserted and the end strokes as drawn, so the
    // figures show what turning changed, not what inserting did.
    r.travelBefore = travel(joined(b), joined(e));
    for (std::size_t s = 0; s < b.size(); ++s) {
        StrokeMatch& m = r.strokes[s];
        // Judged after insertion: a one-point stroke repeated is closed, as
        // it will be when the matched pair is read again.
        m.closed = isClosed(e[s]);
        e[s] = oriented(b[s], e[s], m);
    }
    r.begin = joined(b);
    r.end = joined(e);
    r.travelAfter = travel(r.begin, r.end);
    return r;
}

MatchResult matchOutlines(const std::vector<std::string>& beginLines,
                          const std::vector<std::string>& endLines) {
    const Outline begin = outlineFromLines(beginLines);
    const Outline end = outlineFromLines(endLines);
    return matchOutlines(begin, end);
}

std::vector<std::string> MatchResult::report() const {
    if (!matched) return {reason};
    std::vector<std::string> lines;
    lines.push_back("Travel before: " + figure(travelBefore));
    lines.push_back("Travel after: " + figure(travelAfter));
    for (std::size_t s = 0; s < strokes.size(); ++s) {
        const StrokeMatch& m = strokes[s];
        std::vector<std::string> done;
        if (m.beginInserted > 0)
            done.push_back(pointsText(static_cast<std::size_t>(m.beginInserted)) +
                           " inserted into the begin");
        if (m.endInserted > 0)
            done.push_back(pointsText(static_cast<std::size_t>(m.endInserted)) +
                           " inserted into the end");
        if (m.reversed) done.emplace_back("reversed");
        if (m.startMovedBy > 0) done.push_back("start moved by " + IntToStr(m.startMovedBy));
        std::string line = "stroke " + IntToStr(static_cast<std::int32_t>(s + 1)) + ": ";
        if (done.empty()) line += "unchanged";
        for (std::size_t i = 0; i < done.size(); ++i)
            line += (i > 0 ? "; " : "") + done[i];
        lines.push_back(line);
    }
    return lines;
}

Outline columnOutline(const AlignmentGrid& grid, int col) {
    return outlineFromLines(columnLines(grid, col));
}

MatchResult matchColumns(AlignmentGrid& grid) {
    MatchResult r =
        matchOutlines(columnOutline(grid, kBeginColumn), columnOutline(grid, kEndColumn));
    if (!r.matched) return r;
    auto rewrite = [&grid](int col, const Outline& outline) {
        const std::vector<std::string> lines = outlineLines(outline);
        for (int row = 1; row <= kOverflowRow; ++row) {
            const auto i = static_cast<std::size_t>(row - 1);
            grid.setCell(col, row, i < lines.size() ? lines[i] : std::string());
        }
    };
    rewrite(kBeginColumn, r.begin);
    rewrite(kEndColumn, r.end);
    return r;
}

} // namespace vellumo::matching
