/*
 * Reads, checks, writes back and plays a sheet: a list of key outline files, each followed by
 * options, then optional "smooth" and "cycle" lines. parseSheet splits each line with lineWords,
 * fills each SheetKey through setKeyOption, and adds warnings for options that can have no effect;
 * sheetText writes a sheet back in a form parseSheet reads. loadSheetWays loads each key's tables
 * and builds one SheetWay for each pair of consecutive keys, plus one back to the first key when
 * the sheet cycles; for a smooth sheet it first checks with checkLineUp that the keys' entries
 * match, then gives each way a curve shaped by its neighbours. sheetSequence lists the segment and
 * step each output frame shows, and runSheet draws them in that order, redrawing only when the
 * frame changes.
 */
#include "frames/Sheet.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "frames/Curve.h"
#include "frames/FrameRun.h"
#include "frames/FrameSize.h"
#include "frames/Motion.h"
#include "frames/Timing.h"
#include "import/SvgImport.h"
#include "outline/Entry.h"
#include "outline/Errors.h"
#include "outline/FileIo.h"
#include "outline/IntText.h"
#include "outline/LineList.h"
#include "outline/PointTables.h"
#include "outline/Stop.h"
#include "raster/RasterCanvas.h"

namespace vellumo {

namespace {

std::string sheetMessage(const std::string& sheet, int line, const std::string& word,
                         const std::string& reason, const std::string& place = "line") {
    std::string out = "\"";
    out.append(sheet).append("\"");
    if (line > 0) out.append(", ").append(place).append(" ").append(std::to_string(line));
    out.append(": ");
    if (!word.empty()) out.append("\"").append(word).append("\" ");
    out.append(reason);
    return out;
}

// A key's entries as "Work" loads an outline file; a drawing is brought in
// as the editor's "Import SVG…" brings it in, each time the sheet is read.
void loadKey(LineList& scratch, const std::filesystem::path& file, Table& X, Table& Y) {
    // A file that is not a drawing is read straight as an outline.
    if (!drawing::isDrawingName(file)) {
        loadOutline(scratch, file, X, Y);
        return;
    }
    // The drawing is brought in at the standard frame size, then turned into outline text and
    // stored under the file's name.
    const drawing::ImportedDrawing d =
        drawing::importDrawingFile(file, {kFrameWidth, kFrameHeight, drawing::kDrawingTolerance});
    scratch.load(outlineText(d.outline));
    storeOutline(scratch, file.string(), X, Y);
}

// CR and LF are not blanks: parseSheet splits lines at LF and drops a CR at a line's end before
// the words are read.
bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// `quoted` keeps a quoted word such as "cycle" from being read as the keyword.
struct Token {
    std::string text;
    bool quoted = false;
};

// The words of one line: blanks separate them, except inside double quotes
// (a file name with blanks; a quote in it is written twice) and inside
// parentheses (cubic-bezier(a, b, c, d)); a word starting with "#" begins the
// comment.
std::vector<Token> lineWords(std::string_view line, const std::string& sheet, int number) {
    std::vector<Token> words;
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && blank(line[i]))
            ++i;
        // A "#" counts only at the start of a word; inside a word, as in a#b, it is kept.
        if (i == line.size() || line[i] == '#') break;
        Token t;
        if (line[i] == '"') {
            std::size_t from = i + 1;
            for (;;) {
                // A quote followed straight away by another quote is a quote in the name, so the
                // search goes on past both; for example "a""b" reads as a"b.
                const std::size_t close = line.find('"', from);
                if (close == std::string_view::npos)
                    throw SheetError(sheet, number, std::string(line.substr(i)),
                                     "has no closing quote.");
                t.text.append(line.substr(from, close - from));
                from = close + 1;
                if (from == line.size() || line[from] != '"') break;
                t.text += '"';
                ++from;
            }
            t.quoted = true;
            // The character after the closing quote is not consumed, so text right after it starts
            // a new word: "a"b gives the words a and b.
            i = from;
        } else {
            // Blanks inside parentheses stay part of the word; a ")" with no open "(" does not
            // drive the depth below 0, and a "(" never closed runs the word to the line's end.
            int depth = 0;
            const std::size_t start = i;
            while (i < line.size() && (depth > 0 || !blank(line[i]))) {
                if (line[i] == '(') ++depth;
                if (line[i] == ')' && depth > 0) --depth;
                ++i;
            }
            t.text = std::string(line.substr(start, i - start));
        }
        words.push_back(std::move(t));
    }
    return words;
}

constexpr std::string_view kOptions =
    "is no option; options are frames=, timing=, motion=, turns=, hold=, tension=, "
    "continuity= and bias=.";

void readOption(SheetKey& key, const Token& word, const std::string& sheet, int number,
                std::vector<std::string>& seen) {
    // The word must be unquoted, with a name before its "="; frames=12 gives the name frames and
    // the value 12.
    const std::size_t eq = word.text.find('=');
    if (word.quoted || eq == std::string::npos || eq == 0)
        throw SheetError(sheet, number, word.text, std::string(kOptions));
    const std::string name = word.text.substr(0, eq);
    // `seen` is kept for one line, so each option may be given once per key.
    if (std::find(seen.begin(), seen.end(), name) != seen.end())
        throw SheetError(sheet, number, word.text, "gives " + name + " a second time.");
    seen.push_back(name);
    try {
        setKeyOption(key, name, word.text.substr(eq + 1));
    } catch (const std::invalid_argument& e) {
        // setKeyOption's reason is reported with the whole word and the line it stands on.
        throw SheetError(sheet, number, word.text, e.what());
    }
}

// A spacing chart must have a share for every step of its way.
void checkWays(const Sheet& sheet, const std::string& name, const std::string& place) {
    // Each segment's timing must fit its from key's frame count; an unknown timing name gives no
    // misfit here.
    for (std::size_t w = 0; w < sheet.segmentCount(); ++w) {
        const SheetKey& key = sheet.from(w);
        const std::optional<Timing> timing = timingFromName(key.timing);
        const std::string misfit = timing ? timingMisfit(*timing, key.frames) : std::string();
        if (!misfit.empty())
            throw SheetError(name, key.line, "timing=" + key.timing, misfit, place);
    }
}

// hold is left out because the last key's hold is still played, and the shape words are warned of
// separately by warnUnusedShapes.
bool hasWayOptions(const SheetKey& key) {
    const SheetKey plain;
    return key.frames != plain.frames || key.timing != plain.timing ||
           key.motion != plain.motion || key.turns != plain.turns;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A name that reads back as itself: quoted when it holds a blank, a "(" (the
// word would run on to the closing one) or a CR (one at the line's end is
// taken for its break), or could be taken for a comment, a quote, the cycle
// or smooth line or a byte-order mark; a quote inside the quotes is written
// twice. A line break or a NUL byte cannot stand in a sheet's line.
std::string writtenName(const std::string& file) {
    // The two-character view is needed to search for the NUL byte as well as the line break.
    if (file.find_first_of(std::string_view("\n\0", 2)) != std::string::npos)
        throw Error("\"" + shownText(file) +
                    "\" holds a line break or a NUL byte: a sheet cannot name it.");
    // A quote only inside the name stays plain, since lineWords reads quotes only at a word's
    // start.
    const bool plain = !file.empty() && file != "cycle" && file != "smooth" && file[0] != '#' &&
                       file[0] != '"' && !file.starts_with(kByteOrderMark) &&
                       std::none_of(file.begin(), file.end(), blank) &&
                       file.find_first_of("(\r") == std::string::npos;
    if (plain) return file;
    std::string quoted = "\"";
    // For example, my "big" file is written as "my ""big"" file".
    for (const char c : file)
        quoted.append(c == '"' ? 2 : 1, c);
    return quoted + "\"";
}

// The words that shape the curve at a key, as written, each that is not 0.
std::vector<std::string> shapeWords(const SheetKey& key) {
    std::vector<std::string> words;
    for (const auto& [name, value] :
         {std::pair{"tension", key.tension}, std::pair{"continuity", key.continuity},
          std::pair{"bias", key.bias}})
        if (value != Share{}) words.push_back(std::string(name) + "=" + decimalText(value));
    return words;
}

// Tension, continuity and bias where no curve passes a key: on every key
// without "smooth" (one warning for the sheet), on the two end keys of a
// smooth sheet that does not cycle.
void warnUnusedShapes(Sheet& sheet, const std::string& name) {
    // Without smooth, one warning, at the first key that has shape words, covers the whole sheet.
    if (!sheet.smooth) {
        for (const SheetKey& key : sheet.keys) {
            const std::vector<std::string> words = shapeWords(key);
            if (words.empty()) continue;
            sheet.warnings.push_back(sheetMessage(
                name, key.line, words[0],
                "is ignored, as are all tension, continuity and bias words of the sheet: they "
                "shape the curve through the keys, which a sheet follows with a line "
                "\"smooth\"."));
            return;
        }
        return;
    }
    // In a cycle every key lies between two ways, so every shape word is used.
    if (sheet.cycle) return;
    // parseSheet has ensured at least two keys before this runs, so front and back are different
    // keys.
    for (const auto& [key, where] :
         {std::pair{&sheet.keys.front(), "starts"}, std::pair{&sheet.keys.back(), "ends"}}) {
        const std::vector<std::string> words = shapeWords(*key);
        if (words.empty()) continue;
        sheet.warnings.push_back(sheetMessage(
            name, key->line, words[0],
            std::string("is ignored: the curve ") + where +
                " at this key, as the sheet does not cycle, so no passage through it is "
                "there to shape."));
    }
}

} // namespace

KeyShape keyShape(const SheetKey& key) {
    const auto value = [](Share s) {
        // For example, a Share of -1 over 2 gives -0.5.
        return static_cast<double>(s.num) / static_cast<double>(s.den);
    };
    return {value(key.tension), value(key.continuity), value(key.bias)};
}

void setKeyOption(SheetKey& key, std::string_view name, std::string_view value) {
    // Read and refused as the command line reads its numbers.
    const auto integer = [&](std::int32_t lo, std::int32_t hi) {
        std::int32_t v = 0;
        // An empty refusal means the value was read and lies within lo..hi.
        const std::string refused = wholeNumberRefusal(value, lo, hi, v);
        if (!refused.empty()) throw std::invalid_argument(refused + ".");
        return v;
    };
    if (name == "frames") {
        key.frames = integer(kMinFrames, kMaxFrames);
    } else if (name == "hold") {
        key.hold = integer(0, kSheetMaxHold);
    } else if (name == "turns") {
        key.turns = integer(-kSheetMaxTurns, kSheetMaxTurns);
    } else if (name == "timing") {
        if (!timingFromName(value)) throw std::invalid_argument("names no timing.");
        key.timing = std::string(value);
    } else if (name == "motion") {
        if (!motionFromName(value))
            throw std::invalid_argument("names no motion; motions are linear, rigid and intrinsic.");
        key.motion = std::string(value);
    } else if (name == "tension" || name == "continuity" || name == "bias") {
        const std::optional<Share> v = readDecimal(value, kKeyShapeDecimals);
        // The numerator is compared with the denominator, so the value must lie from -1 to 1 with
        // no division needed.
        if (!v || v->num < -v->den || v->num > v->den)
            throw std::invalid_argument("is out of range: " + std::string(name) +
                                        " is a decimal from -1 to 1, with at most " +
                                        std::to_string(kKeyShapeDecimals) + " decimals.");
        (name == "tension" ? key.tension : name == "continuity" ? key.continuity : key.bias) = *v;
    } else {
        throw std::invalid_argument(std::string(kOptions));
    }
}

SheetError::SheetError(const std::string& sheet, int line, const std::string& word,
                       const std::string& reason, const std::string& place)
    : Error(sheetMessage(sheet, line, word, reason, place)), sheet_(sheet), line_(line), word_(word) {}

std::size_t Sheet::segmentCount() const {
    // For example, 3 keys give 2 segments, and 4 when they cycle; fewer than 2 keys give none.
    if (keys.size() < 2) return 0;
    return keys.size() - 1 + (cycle ? 1 : 0);
}

Sheet parseSheet(std::string_view text, const std::string& name) {
    // A byte-order mark is dropped only at the very start of the text.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    Sheet sheet;
    int number = 0;
    int cycleLine = 0;
    int smoothLine = 0;
    std::size_t pos = 0;
    // A final LF moves pos past the end, so "a\n" reads as one line, not two.
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find('\0') != std::string_view::npos)
            throw SheetError(name, number, "", "holds a NUL byte: this is no sheet.");

        const std::vector<Token> words = lineWords(line, name, number);
        if (words.empty()) continue;
        const bool smoothWord = !words[0].quoted && words[0].text == "smooth";
        const bool cycleWord = !words[0].quoted && words[0].text == "cycle";
        // Keys come first; after them "smooth" and "cycle" may follow in either order, once each,
        // and nothing may follow both.
        if (smoothLine > 0 && !(cycleWord && cycleLine == 0))
            throw SheetError(name, number, words[0].text,
                             "follows \"smooth\": after the keys come only \"smooth\" and "
                             "\"cycle\", once each.");
        if (cycleLine > 0 && !smoothWord)
            throw SheetError(name, number, words[0].text,
                             "follows \"cycle\", which must be the sheet's last line.");
        if (smoothWord) {
            if (words.size() > 1)
                throw SheetError(name, number, words[1].text, "follows \"smooth\" on its line.");
            smoothLine = number;
            sheet.smooth = true;
            continue;
        }
        if (cycleWord) {
            if (words.size() > 1)
                throw SheetError(name, number, words[1].text, "follows \"cycle\" on its line.");
            cycleLine = number;
            sheet.cycle = true;
            continue;
        }
        // The first word names the file; quoting lets a file be called cycle or smooth.
        SheetKey key;
        key.file = words[0].text;
        key.line = number;
        // Only a quoted "" can leave the name empty.
        if (key.file.empty()) throw SheetError(name, number, "", "names no outline file.");
        std::vector<std::string> seen;
        for (std::size_t w = 1; w < words.size(); ++w)
            readOption(key, words[w], name, number, seen);
        sheet.keys.push_back(std::move(key));
    }
    // `number` is the last line read, so the error points at the sheet's end.
    if (sheet.keys.size() < 2)
        throw SheetError(name, number, sheet.keys.empty() ? "" : sheet.keys[0].file,
                         "is the only key: a sheet needs at least two keys.");
    checkWays(sheet, name, "line");
    // Without cycle the last key starts no way, so its way options cannot be used.
    if (!sheet.cycle && hasWayOptions(sheet.keys.back())) {
        const SheetKey& last = sheet.keys.back();
        sheet.warnings.push_back(sheetMessage(
            name, last.line, last.file,
            "is the last key: its frames, timing, motion and turns lead nowhere and are "
            "ignored (end the sheet with \"cycle\" to go back to the first key)."));
    }
    warnUnusedShapes(sheet, name);
    return sheet;
}

// Options equal to a default SheetKey's are left out, and names pass through writtenName, so
// parseSheet reads the text back as this sheet.
std::string sheetText(const Sheet& sheet) {
    const SheetKey plain;
    std::string out;
    for (const SheetKey& key : sheet.keys) {
        out += writtenName(key.file);
        if (key.frames != plain.frames) out += " frames=" + std::to_string(key.frames);
        if (key.timing != plain.timing) out += " timing=" + key.timing;
        if (key.motion != plain.motion) out += " motion=" + key.motion;
        if (key.turns != plain.turns) out += " turns=" + std::to_string(key.turns);
        if (key.hold != plain.hold) out += " hold=" + std::to_string(key.hold);
        for (const std::string& word : shapeWords(key))
            out += " " + word;
        out += '\n';
    }
    if (sheet.smooth) out += "smooth\n";
    if (sheet.cycle) out += "cycle\n";
    return out;
}

std::filesystem::path keyPath(const std::filesystem::path& sheetFile, const SheetKey& key) {
    const std::filesystem::path file = key.file;
    // A relative key name is taken from the sheet's own folder.
    if (file.is_absolute()) return file;
    return sheetFile.parent_path() / file;
}

Sheet readSheetFile(const std::filesystem::path& file) {
    const std::string name = file.string();
    // A missing file is reported as a FileError before anything is read.
    if (!FileExists(file)) throw FileError(name, noFileReason(file));
    return parseSheet(readFileBytes(file), name);
}

Sheet loadSheet(const std::filesystem::path& file) {
    Sheet sheet = readSheetFile(file);
    // The key files must exist before the smooth check loads them.
    checkKeyFiles(sheet, file, file.string());
    checkSmoothKeys(sheet, file, SheetPlace{file.string()});
    return sheet;
}

std::vector<std::filesystem::path> sheetInputs(const Sheet& sheet,
                                              const std::filesystem::path& sheetFile) {
    // The sheet comes first, then one path for each key, in key order; a key named twice appears
    // twice.
    std::vector<std::filesystem::path> inputs{sheetFile};
    for (const SheetKey& key : sheet.keys)
        inputs.push_back(keyPath(sheetFile, key));
    return inputs;
}

void checkSheetWays(const Sheet& sheet, const std::string& name, const std::string& place) {
    checkWays(sheet, name, place);
}

void checkKeyFiles(const Sheet& sheet, const std::filesystem::path& sheetFile,
                   const std::string& name, const std::string& place) {
    for (const SheetKey& key : sheet.keys) {
        const std::filesystem::path file = keyPath(sheetFile, key);
        if (!FileExists(file))
            throw SheetError(name, key.line, key.file, noFileReason(file), place);
        // Read as an outline, the sheet's own first line would be the error.
        std::error_code ec;
        if (std::filesystem::equivalent(file, sheetFile, ec))
            throw SheetError(name, key.line, key.file, "is this sheet, not an outline file.",
                             place);
    }
}

// For example, keys A (frames=3, hold=1) and B (hold=2) with no cycle give (0,0) (0,0) (0,1) (0,2)
// (0,3) (0,3) (0,3): seven frames.
std::vector<SheetFrame> sheetSequence(const Sheet& sheet) {
    std::vector<SheetFrame> frames;
    const std::size_t ways = sheet.segmentCount();
    for (std::size_t s = 0; s < ways; ++s) {
        const SheetKey& from = sheet.from(s);
        frames.push_back({s, 0});
        for (std::int32_t h = 0; h < from.hold; ++h)
            frames.push_back({s, 0});
        for (std::int32_t i = 1; i < from.frames; ++i)
            frames.push_back({s, i});
        // Only the last way of a sheet that does not cycle shows its end key; otherwise the next
        // way's step 0 shows it, with that key's hold.
        if (s + 1 == ways && !sheet.cycle) {
            frames.push_back({s, from.frames});
            for (std::int32_t h = 0; h < sheet.to(s).hold; ++h)
                frames.push_back({s, from.frames});
        }
    }
    return frames;
}

namespace {

// Every key's entries as a fresh table loads them, so nothing of a longer
// outline before it stays behind, with the number of lines each file has.
struct LoadedKeys {
    // Each key's entries are in the Begin tables of its own PointTables.
    std::vector<PointTables> tables;
    // The number of lines scratch held after loading each key.
    std::vector<int> lines;
};

LoadedKeys loadKeys(const Sheet& sheet, const std::filesystem::path& sheetFile,
                    const SheetPlace* where) {
    LoadedKeys keys{std::vector<PointTables>(sheet.keys.size()),
                    std::vector<int>(sheet.keys.size())};
    // One scratch list is reused; the line count is read after each load, so earlier keys do not
    // count.
    LineList scratch;
    for (std::size_t k = 0; k < sheet.keys.size(); ++k) {
        const SheetKey& key = sheet.keys[k];
        try {
            loadKey(scratch, keyPath(sheetFile, key), keys.tables[k].BeginX, keys.tables[k].BeginY);
        } catch (const Error& e) {
            // With no place given, the load's own error passes through unchanged.
            if (!where) throw;
            throw SheetError(where->name, key.line, key.file, e.what(), where->place);
        }
        keys.lines[k] = scratch.count();
    }
    return keys;
}

// What an entry is to a curve, by its x: entries of one kind line up.
constexpr std::string_view kKinds[] = {"a point", "a pen-up marker", "the end marker",
                                       "an entry that draws nothing"};
int entryKind(std::int32_t x) {
    // A point has an x of 0 or more; the two markers have their own x values, and any other
    // negative draws nothing.
    return x >= 0 ? 0 : x == kPenUpX ? 1 : x == kEndX ? 2 : 3;
}

// A key's entries up to and including its first end marker, else its lines.
int entryCount(const Table& X, int lines) {
    // The count is capped at the table size; for example, an end marker at index 4 gives 5
    // entries.
    const int count = std::min(lines, kTableSize);
    for (int j = 0; j < count; ++j)
        if (X[static_cast<std::size_t>(j)] == kEndX) return j + 1;
    return count;
}

void checkLineUp(const Sheet& sheet, const LoadedKeys& keys, const SheetPlace& where) {
    const std::string why = ": a smooth sheet passes each entry of a key on to the same entry "
                            "of the next, on one curve.";
    // Only neighbouring keys are compared, but equal counts and kinds pair by pair make them equal
    // across all keys, the last against the first as well.
    for (std::size_t k = 1; k < sheet.keys.size(); ++k) {
        const SheetKey& key = sheet.keys[k];
        const SheetKey& before = sheet.keys[k - 1];
        const Table& X = keys.tables[k].BeginX;
        const Table& B = keys.tables[k - 1].BeginX;
        const int count = entryCount(X, keys.lines[k]);
        const int beforeCount = entryCount(B, keys.lines[k - 1]);
        const std::string other =
            "\"" + before.file + "\" (" + where.place + " " + std::to_string(before.line) + ")";
        if (count != beforeCount)
            throw SheetError(where.name, key.line, key.file,
                             "has " + std::to_string(count) + " entries where " + other + " has " +
                                 std::to_string(beforeCount) + why,
                             where.place);
        for (int j = 0; j < count; ++j) {
            const auto at = static_cast<std::size_t>(j);
            if (entryKind(X[at]) != entryKind(B[at]))
                throw SheetError(where.name, key.line, key.file,
                                 "has " + std::string(kKinds[entryKind(X[at])]) + " at its line " +
                                     std::to_string(j + 1) + " where " + other + " has " +
                                     std::string(kKinds[entryKind(B[at])]) + why,
                                 where.place);
        }
    }
}

} // namespace

void checkSmoothKeys(const Sheet& sheet, const std::filesystem::path& sheetFile,
                     const SheetPlace& where) {
    // Only a smooth sheet needs its keys' entries to line up, so only it loads the keys here.
    if (sheet.smooth) checkLineUp(sheet, loadKeys(sheet, sheetFile, &where), where);
}

std::vector<SheetWay> loadSheetWays(const Sheet& sheet, const std::filesystem::path& sheetFile,
                                    const SheetRunSettings& settings, const SheetPlace* where) {
    const LoadedKeys keys = loadKeys(sheet, sheetFile, where);
    // With no place given, errors are reported against the sheet file's own name.
    if (sheet.smooth) checkLineUp(sheet, keys, where ? *where : SheetPlace{sheetFile.string()});
    std::vector<SheetWay> ways(sheet.segmentCount());
    for (std::size_t s = 0; s < ways.size(); ++s) {
        SheetWay& way = ways[s];
        // The last way of a cycle wraps to key 0; for example, with 3 keys way 2 runs from key 2
        // to key 0.
        const std::size_t to = (s + 1) % sheet.keys.size();
        way.deltas.BeginX = keys.tables[s].BeginX;
        way.deltas.BeginY = keys.tables[s].BeginY;
        way.deltas.EndX = keys.tables[to].BeginX;
        way.deltas.EndY = keys.tables[to].BeginY;
        // toDeltas turns the four tables into deltas and returns the value kept as `last`, which
        // every placement of this way uses.
        way.last = toDeltas(way.deltas);
        const SheetKey& from = sheet.from(s);
        way.settings.width = settings.width;
        way.settings.height = settings.height;
        way.settings.frames = from.frames;
        // Names were checked by parseSheet; the fallbacks apply only when a sheet was built by
        // other means.
        way.settings.timing = timingFromName(from.timing).value_or(Timing::Linear);
        way.settings.motion = motionFromName(from.motion).value_or(Motion::Linear);
        way.settings.turns = from.turns;
        way.plan = MotionPlan(way.deltas, way.last, way.settings.motion, way.settings.turns);
        way.smooth = sheet.smooth;
    }
    if (!sheet.smooth) return ways;
    // The CurveWay pointers point into `ways`, which is not resized after this, so they stay
    // valid.
    const auto curveWay = [&](std::size_t s) {
        return CurveWay{&ways[s].deltas, ways[s].last, &ways[s].plan};
    };
    for (std::size_t s = 0; s < ways.size(); ++s) {
        // A cycle's first way follows its last; a sheet that does not cycle
        // starts and ends its curve at its end keys.
        const bool first = s == 0, lastWay = s + 1 == ways.size();
        // A way with no neighbour on one side gets null there, which ends the curve at that key.
        const std::optional<CurveWay> before =
            first && !sheet.cycle ? std::nullopt
                                  : std::optional(curveWay(first ? ways.size() - 1 : s - 1));
        const std::optional<CurveWay> after =
            lastWay && !sheet.cycle ? std::nullopt : std::optional(curveWay(lastWay ? 0 : s + 1));
        ways[s].curve =
            wayCurve(before ? &*before : nullptr, curveWay(s), after ? &*after : nullptr,
                     keyShape(sheet.from(s)), keyShape(sheet.to(s)));
    }
    return ways;
}

void placeWayStep(const SheetWay& way, std::int32_t i, Table& x, Table& y) {
    const WayCurve& curve = way.curve;
    const double u = stepShare(i, way.settings);
    // The keys themselves stand where the straight way puts them.
    if (curve.straight() || u == 0.0 || u == 1.0) {
        placeStep(way.deltas, way.last, i, way.settings, way.plan, x, y);
        return;
    }
    // What the curve places is not placed straight first: its entries that
    // bend both ways, and all strokes when it moves strokes.
    const MotionPlan none;
    // When the curve moves whole strokes, an empty plan keeps the straight placement from moving
    // them first; placeOnCurve then places what the curve takes over.
    placeStep(way.deltas, way.last, i, way.settings, curve.strokes.empty() ? way.plan : none, x, y,
              curve.placesWhole);
    placeOnCurve(curve, way.deltas, way.plan, u, x, y);
}

void drawWayStep(const SheetWay& way, std::int32_t i, RasterCanvas& canvas) {
    // A straight way draws in one call with its plan; a curved one is placed first and then drawn.
    if (way.curve.straight()) {
        drawStep(way.deltas, way.last, i, way.settings, canvas, nullptr, &way.plan);
        return;
    }
    Table x, y;
    placeWayStep(way, i, x, y);
    drawPlaced(way.deltas, way.last, x, y, way.settings, canvas);
}

std::size_t runSheet(const Sheet& sheet, const std::filesystem::path& sheetFile,
                     const SheetRunSettings& settings, const SheetSink& sink) {
    const std::vector<SheetFrame> sequence = sheetSequence(sheet);
    const std::vector<SheetWay> ways = loadSheetWays(sheet, sheetFile, settings);
    RasterCanvas canvas(settings.width, settings.height);
    canvas.setPenWidth(settings.lineWidth);
    canvas.setRecording(settings.recordStrokes);

    // No frame has this segment index, since each segment adds at least one frame, so the first
    // frame is always drawn.
    SheetFrame drawn{sequence.size(), -1};
    for (std::size_t index = 0; index < sequence.size(); ++index) {
        // A stop request is checked once per frame, so a long sheet can be cut short between
        // frames.
        throwIfStopRequested();
        const SheetFrame& frame = sequence[index];
        // Held frames repeat the same segment and step, so the canvas is handed out again without
        // being redrawn.
        if (!(frame == drawn)) {
            drawWayStep(ways[frame.segment], frame.step, canvas);
            drawn = frame;
        }
        sink(index, sequence.size(), canvas);
    }
    return sequence.size();
}

std::string sequenceFrameName(std::size_t index, std::size_t count, std::string_view extension) {
    std::size_t digits = 1;
    // The width is the digit count of the largest index, count - 1: 1000 frames give 000 to 999,
    // and 1001 give 0000 to 1000.
    for (std::size_t largest = count > 0 ? count - 1 : 0; largest >= 10; largest /= 10)
        ++digits;
    // At least 3 digits, even for a count of 0 or 1.
    digits = std::max<std::size_t>(digits, 3);
    std::string number = std::to_string(index);
    // An index wider than `digits` is not cut short.
    if (number.size() < digits) number.insert(0, digits - number.size(), '0');
    return number.append(extension);
}

} // namespace vellumo
