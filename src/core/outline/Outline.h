#pragma once
// An outline as a value: the entries of one outline file, in order. Entry
// kinds are told by x alone, as the frame run tells them: x >= 0 is a point,
// -1 lifts the pen, -3 ends the outline, any other negative x is neither.
// Strokes are the runs of points between pen-up markers.
//
// Matching, the editor's shapes and the frame run's entry point over two
// outlines all take this value; the window's point tables are one way of
// holding it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "outline/Entry.h"
#include "outline/FileIo.h"

namespace vellumo {

class LineList;

struct OutlineEntry {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool isPoint() const { return x >= 0; }
    bool isPenUp() const { return x == kPenUpX; }
    bool isEnd() const { return x == kEndX; }
    friend bool operator==(const OutlineEntry&, const OutlineEntry&) = default;
};
using Outline = std::vector<OutlineEntry>;

// The markers as entries, as "-1,-1" and "-3,-3" read.
inline constexpr OutlineEntry kPenUpEntry{kPenUpX, kPenUpX};
inline constexpr OutlineEntry kEndEntry{kEndX, kEndX};

// How much of a file an outline takes.
enum class OutlineExtent {
    // Every line, as "Work" loads a file: a line after the end marker must
    // convert too, and is part of the value.
    WholeFile,
    // The lines up to and including the first end marker, as matching reads
    // a file: what follows it is not looked at.
    UpToEnd,
};

// The lines as entries. A line that does not convert throws ConversionError,
// placed on its file and line when a file is named.
Outline outlineOfLines(const LineList& lines, const std::string& file = {},
                       OutlineExtent extent = OutlineExtent::WholeFile);

// The file read whole; more than 200 lines are refused (FileError) before any
// line is converted. FileError when it cannot be read.
Outline readOutlineFile(const std::filesystem::path& file,
                        OutlineExtent extent = OutlineExtent::WholeFile);

// Every entry in its written form, "x,y".
std::vector<std::string> entryLines(const Outline& outline);
// The written forms, each followed by CR LF: the bytes of the file.
std::string outlineText(const Outline& outline);
// Those bytes through the careful writer.
void writeOutlineFile(const Outline& outline, const std::filesystem::path& file,
                      const SaveOptions& options = {});

// The index of the first end marker, or the size when there is none.
std::size_t endOf(const Outline& outline);

} // namespace vellumo
