#pragma once
// The four point tables of 200 entries that outlines are worked on as numbers.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vellumo {

class LineList;

inline constexpr int kTableSize = 200;
using Table = std::array<std::int32_t, kTableSize>;

struct PointTables {
    Table BeginX{};
    Table BeginY{};
    Table EndX{};
    Table EndY{};
};

// The process-wide tables: zero at start, never cleared.
PointTables& pointTables();

// Throws FileError naming the file when a list of that many lines cannot be
// held by the tables.
void checkEntryLimit(int lineCount, const std::string& file);

// The lines of an outline into X and Y: refuses more than 200 lines before
// any entry is stored (FileError naming the file), then converts every line
// i into X[i] and Y[i]; a failing line ends it with ConversionError naming
// the file and the line.
void storeOutline(const LineList& lines, const std::string& file, Table& X, Table& Y);

// For a failure of the editor's redraw after "Load": the first of the
// loaded lines (as the file holds them) that the redraw cannot read, its
// blanks removed and empty lines skipped as the cleaning does, thrown as
// ConversionError naming the file and the line. Nothing when all read.
void checkEditorLines(const std::vector<std::string>& lines, const std::string& file);

// Reads the file whole into scratch, refuses it when it has more than 200
// lines (before any entry is stored), then converts every line i into X[i]
// and Y[i], x stored before y is converted. A failing line ends the loading
// with ConversionError; the entries before it stay stored.
void loadOutline(LineList& scratch, const std::filesystem::path& file, Table& X, Table& Y);

// Editor lines to tables: converts line by line, stopping after the first
// entry with x = -3 or after 200 entries. Reading past the last line meets
// the empty text and fails.
void linesToTables(const LineList& lines, Table& X, Table& Y);

// Tables to editor lines: empties the list, then appends entries from 0 up
// to and including the first with x = -3, at most 200.
void tablesToLines(const Table& X, const Table& Y, LineList& lines);

} // namespace vellumo
