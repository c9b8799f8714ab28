/*
 * Moves outlines between text lines and pairs of 200-entry tables, one set of which is
 * process-wide. storeOutline and loadOutline check the line count before converting anything, so
 * an overlong file stores nothing. linesToTables and tablesToLines stop at the first end marker,
 * and nothing clears the tables, so entries past the last one written keep their earlier values.
 */
#include "outline/PointTables.h"

#include "outline/Entry.h"
#include "outline/Errors.h"
#include "outline/LineList.h"

namespace vellumo {

PointTables& pointTables() {
    // A function-local static: made on the first call, zero from the Table braces, and the same
    // object for every caller.
    static PointTables tables;
    return tables;
}

void checkEntryLimit(int lineCount, const std::string& file) {
    if (lineCount > kTableSize)
        throw FileError(file, "has " + std::to_string(lineCount) +
                                  " lines; an outline can have at most " +
                                  std::to_string(kTableSize) + " entries.");
}

void storeOutline(const LineList& lines, const std::string& file, Table& X, Table& Y) {
    // Checked before the loop because X[at] with at of 200 or more would run past the arrays.
    checkEntryLimit(lines.count(), file);
    for (int i = 0; i < lines.count(); ++i) {
        const auto at = static_cast<std::size_t>(i);
        readEntry(lines.line(i), file, i + 1, X[at], Y[at]);
    }
}

void loadOutline(LineList& scratch, const std::filesystem::path& file, Table& X, Table& Y) {
    scratch.loadFromFile(file);
    storeOutline(scratch, file.string(), X, Y);
}

void linesToTables(const LineList& lines, Table& X, Table& Y) {
    for (int i = 0; i < kTableSize; ++i) {
        const auto at = static_cast<std::size_t>(i);
        readEntry(lines.line(i), X[at], Y[at]);
        // The end marker itself is stored before stopping.
        if (X[at] == kEndX) return;
    }
}

void tablesToLines(const Table& X, const Table& Y, LineList& lines) {
    lines.clear();
    for (std::size_t i = 0; i < X.size(); ++i) {
        lines.append(entryLine(X[i], Y[i]));
        // The end marker's line is appended before returning, so the list ends with it; with no
        // marker, all 200 entries are written.
        if (X[i] == kEndX) return;
    }
}

} // namespace vellumo
