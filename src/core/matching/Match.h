#pragma once
// Making two outlines correspond before they are in-betweened: the same
// number of points in each pair of strokes, the end strokes running the same
// way round as the begin strokes and starting where they fit best.
//
// An outline here is its entries up to the end marker, read by x as the
// frame run reads them: -1 lifts the pen, -3 ends the outline, any x >= 0 is
// a point. Strokes are the runs of points between pen-up markers.
#include <cstdint>
#include <string>
#include <vector>

#include "outline/Outline.h"

namespace vellumo::matching {

class AlignmentGrid;

// The core's outline value, under the names matching has always used.
using vellumo::Outline;
using vellumo::OutlineEntry;

// Reads each line as an entry (ConversionError for one that is no entry,
// placed on its line when the lines are those of a named file), stopping
// after the first end marker: what follows it is not part of the outline.
Outline outlineFromLines(const std::vector<std::string>& lines, const std::string& file = {});
// Every entry in the written form, markers as "-1,-1" and "-3,-3".
std::vector<std::string> outlineLines(const Outline& outline);

// What was done to one pair of strokes.
struct StrokeMatch {
    int beginInserted = 0;
    int endInserted = 0;
    // Both strokes closed (first point equal to the last).
    bool closed = false;
    bool reversed = false;
    // The end stroke now starts at what was its point startMovedBy (counted
    // after insertion, from 0).
    int startMovedBy = 0;
};

// A begin point and the end point it moves to.
struct PointPair {
    OutlineEntry from;
    OutlineEntry to;
};

struct MatchResult {
    // False when the pair cannot be matched: reason says why, and begin and
    // end are the outlines as given.
    bool matched = false;
    std::string reason;
    Outline begin;
    Outline end;
    // Sum of the distances between corresponding points, before and after.
    double travelBefore = 0;
    double travelAfter = 0;
    std::vector<StrokeMatch> strokes;

    // The lines shown to the user: the reason, or the travel figures and
    // one line per stroke.
    std::vector<std::string> report() const;
};

// The end outline is only re-ordered, never moved: every point of both
// outlines stays, in its order, and points are only added, on the segments of
// the stroke that has fewer. Both results end with the end marker; entries
// after it in the input are dropped.
MatchResult matchOutlines(const Outline& begin, const Outline& end);
// The same from outline lines; a line that is no entry throws ConversionError.
MatchResult matchOutlines(const std::vector<std::string>& beginLines,
                          const std::vector<std::string>& endLines);

// The strokes of an outline, split at pen-up markers, up to the end marker
// or the last entry. An entry with another negative x belongs to no stroke.
std::vector<std::vector<OutlineEntry>> outlineStrokes(const Outline& outline);
// Which begin point goes to which end point: strokes paired in order, points
// by their place in the stroke; the surplus of a longer stroke has no partner.
std::vector<PointPair> correspondingPairs(const Outline& begin, const Outline& end);
// The sum of the distances of correspondingPairs.
double travel(const Outline& begin, const Outline& end);

// A column of the alignment grid as "Save" would write it: rows 1 to 201,
// empty cells skipped, read as outline lines (ConversionError for one that
// is no entry).
Outline columnOutline(const AlignmentGrid& grid, int col);
// Matches the grid's two columns. When they match, both are rewritten from
// row 1 and every row below them is emptied, the hidden row included; row 0
// (the file names) stays. When they do not, the grid is left as it was.
MatchResult matchColumns(AlignmentGrid& grid);

} // namespace vellumo::matching
