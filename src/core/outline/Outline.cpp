/*
 * Converts between outline files and entries: reading loads the file into a LineList, checks the
 * entry count, then parses each line with its 1-based line number; writing formats each entry and
 * saves them with CR LF after every one.
 */
#include "outline/Outline.h"

#include "outline/LineList.h"
#include "outline/PointTables.h"

namespace vellumo {

Outline outlineOfLines(const LineList& lines, const std::string& file, OutlineExtent extent) {
    Outline outline;
    outline.reserve(static_cast<std::size_t>(lines.count()));
    for (int i = 0; i < lines.count(); ++i) {
        OutlineEntry& e = outline.emplace_back();
        readEntry(lines.line(i), file, i + 1, e.x, e.y);
        // With UpToEnd the end entry is kept as the last, and later lines are not parsed.
        if (extent == OutlineExtent::UpToEnd && e.isEnd()) break;
    }
    return outline;
}

Outline readOutlineFile(const std::filesystem::path& file, OutlineExtent extent) {
    LineList lines;
    lines.loadFromFile(file);
    checkEntryLimit(lines.count(), file.string());
    return outlineOfLines(lines, file.string(), extent);
}

std::vector<std::string> entryLines(const Outline& outline) {
    std::vector<std::string> lines;
    lines.reserve(outline.size());
    for (const OutlineEntry& e : outline)
        lines.push_back(entryLine(e.x, e.y));
    return lines;
}

void writeOutlineFile(const Outline& outline, const std::filesystem::path& file,
                      const SaveOptions& options) {
    std::string bytes;
    for (const OutlineEntry& e : outline)
        bytes.append(entryLine(e.x, e.y)).append("\r\n");
    saveFile(file, bytes, options);
}

// Index of the first end entry, or the size when there is none: ends at 3 and 5 give 3.
std::size_t endOf(const Outline& outline) {
    std::size_t i = 0;
    while (i < outline.size() && !outline[i].isEnd())
        ++i;
    return i;
}

} // namespace vellumo
