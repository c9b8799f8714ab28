#pragma once
// A sheet of keys: many outlines in one run, with holds and a timing and a
// motion for each way from one key to the next, written as one numbered
// sequence of frames.
//
//     # walk.sheet: paths are relative to the sheet's folder
//     square.dat   frames=10 timing=ease-out motion=rigid hold=2
//     diamond.dat  frames=12
//     square.dat
//
// A key line names its outline file (in double quotes when the name holds a
// blank, a quote inside them written twice), then words name=value. frames,
// timing, motion and turns describe the way from this key to the next;
// hold=H shows the key's frame H more times before the sequence leaves it. A
// last line "cycle" adds the way from the last key back to the first. A line
// "smooth" after the keys (before or after "cycle") passes every point on
// one curve through all the keys; tension, continuity and bias shape it at a
// key.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frames/Curve.h"
#include "frames/FrameRun.h"
#include "frames/Motion.h"
#include "frames/Timing.h"
#include "outline/Errors.h"
#include "outline/PointTables.h"

namespace vellumo {

class RasterCanvas;

// A sheet that cannot be read: the message names the sheet, its line and
// the word that is wrong.
class SheetError : public Error {
public:
    // place is what a line is called where the sheet is shown: "line" in a
    // file, "row" in the window's table.
    SheetError(const std::string& sheet, int line, const std::string& word,
               const std::string& reason, const std::string& place = "line");
    const std::string& sheet() const { return sheet_; }
    int line() const { return line_; }
    const std::string& word() const { return word_; }

private:
    std::string sheet_;
    int line_;
    std::string word_;
};

struct SheetKey {
    std::string file;              // as written: relative to the sheet's folder
    std::int32_t frames = kMinFrames; // the way to the next key: kMinFrames..kMaxFrames steps
    std::string timing = "linear"; // as the command line takes it
    std::string motion = "linear";
    std::int32_t turns = 0;
    std::int32_t hold = 0; // 0..99 more showings of this key's frame
    int line = 0;          // where it stands in the sheet (0: not read from one)
    // How a smooth sheet's curve passes this key: decimals from -1 to 1.
    Share tension{};
    Share continuity{};
    Share bias{};
    friend bool operator==(const SheetKey&, const SheetKey&) = default;
};

// The most decimals of tension, continuity and bias.
inline constexpr int kKeyShapeDecimals = 6;

// The key's tension, continuity and bias as the curve takes them.
KeyShape keyShape(const SheetKey& key);

inline constexpr std::int32_t kSheetMaxHold = 99;
// turns= takes what the command line's --turns takes.
inline constexpr std::int32_t kSheetMaxTurns = kMaxTurns;

struct Sheet {
    std::vector<SheetKey> keys;
    bool cycle = false;
    // Said about the sheet but no error (options on the last key that
    // nothing uses).
    std::vector<std::string> warnings;
    // Every way follows one curve through all the keys.
    bool smooth = false;

    // The ways from key to key: one fewer than the keys, one more with cycle.
    std::size_t segmentCount() const;
    // The key a way starts from and the key it goes to.
    const SheetKey& from(std::size_t segment) const { return keys[segment]; }
    const SheetKey& to(std::size_t segment) const { return keys[(segment + 1) % keys.size()]; }
};

// Sets one option of a key from its written value ("frames", "12");
// std::invalid_argument saying what is wrong for a value out of range, an
// unknown timing or motion, or an unknown option name.
void setKeyOption(SheetKey& key, std::string_view name, std::string_view value);

// Reads a sheet's text; name is how errors name the sheet. Throws SheetError.
// Checks words and ranges only: whether the timing and motion words are known
// and the files exist is for checkSheet.
Sheet parseSheet(std::string_view text, const std::string& name);

// The sheet as text: one key a line, each option that differs from its
// default, then "smooth" and "cycle" when set. Reading the text gives the
// same keys. A name holding a line break or a NUL byte cannot be written:
// Error.
std::string sheetText(const Sheet& sheet);

// Reads a sheet file. Throws FileError for the file itself (saying why when
// it is not there), SheetError for what it says.
Sheet readSheetFile(const std::filesystem::path& file);
// The same with its keys checked (checkKeyFiles), and a smooth sheet's keys
// lining up.
Sheet loadSheet(const std::filesystem::path& file);

// Every key's file must exist and be another file than the sheet;
// SheetError naming the key's line (called place) and why otherwise.
void checkKeyFiles(const Sheet& sheet, const std::filesystem::path& sheetFile,
                   const std::string& name, const std::string& place = "line");

// A way whose timing does not fit its frame count (a spacing chart with the
// wrong number of shares) is a SheetError naming the key.
void checkSheetWays(const Sheet& sheet, const std::string& name, const std::string& place);

// What a run of the sheet reads: the sheet and every key's file; no output
// may be one of them.
std::vector<std::filesystem::path> sheetInputs(const Sheet& sheet,
                                              const std::filesystem::path& sheetFile);

// Where a key's outline file is: its name taken relative to the sheet's
// folder, unless absolute.
std::filesystem::path keyPath(const std::filesystem::path& sheetFile, const SheetKey& key);

// One frame of the sequence: step `step` of way `segment`.
struct SheetFrame {
    std::size_t segment = 0;
    std::int32_t step = 0;
    friend bool operator==(const SheetFrame&, const SheetFrame&) = default;
};

// Every frame of the sequence in order. Each way contributes its steps 0 to
// N - 1, its first followed by the start key's holds; the last way of a
// sheet without cycle also its step N and the last key's holds. So a key's
// frame stands once at each join, and a cycle does not end on the first
// frame again.
std::vector<SheetFrame> sheetSequence(const Sheet& sheet);

// "000.bmp" ... : as many digits as the largest number needs, and at least
// three, so every name of one sequence has the same width.
std::string sequenceFrameName(std::size_t index, std::size_t count,
                              std::string_view extension = ".bmp");

// The settings a sheet's run shares with every way: the pen and the frame.
struct SheetRunSettings {
    std::int32_t lineWidth = 2;
    std::int32_t width = kFrameWidth;
    std::int32_t height = kFrameHeight;
    bool recordStrokes = false; // for frames drawn again smooth or as vectors
};

// One way as the run draws it: the pair of keys with the end tables as
// deltas, their last index, and the way's frames, timing, motion and turns
// in the run's frame size, with the plan of its motion. On a smooth sheet,
// also what of it leaves the straight way for the sheet's curve.
struct SheetWay {
    PointTables deltas{};
    int last = 0;
    FrameRunSettings settings{};
    MotionPlan plan;
    WayCurve curve;
    bool smooth = false; // a stretch of a smooth sheet's curve
};

// Where the entries 0..last of the way stand at step i: the straight way
// under its timing and motion, then the curve's entries and strokes. The one
// placing of a way's step, for the run, the preview and its paths.
void placeWayStep(const SheetWay& way, std::int32_t i, Table& x, Table& y);
// Step i of the way drawn into the canvas as placeWayStep places it; a way
// on no curve exactly as the frame run draws the pair.
void drawWayStep(const SheetWay& way, std::int32_t i, RasterCanvas& canvas);

// Where a sheet is shown, so that a key that fails to load is named: the
// sheet's name and what a line is called there ("line" or "row").
struct SheetPlace {
    std::string name;
    std::string place = "line";
};

// Every way of the sheet, each key file loaded once as the frame run loads
// an outline (relative to sheetFile's folder). A key that fails throws what
// loading it threw; with `where`, a SheetError naming the key's line instead.
// The keys of a smooth sheet must line up (checkSmoothKeys); the SheetError
// names the sheet as `where` does, else by its file and line.
std::vector<SheetWay> loadSheetWays(const Sheet& sheet, const std::filesystem::path& sheetFile,
                                    const SheetRunSettings& settings,
                                    const SheetPlace* where = nullptr);

// A smooth sheet passes every entry of one key on to the same entry of the
// next, so its keys need as many entries (up to the end marker) and their
// markers in the same places: a SheetError naming the first key that
// differs from the key before it, and how. Loads the keys as loadSheetWays
// does; nothing for a sheet without "smooth".
void checkSmoothKeys(const Sheet& sheet, const std::filesystem::path& sheetFile,
                     const SheetPlace& where);

// Receives the frames of the sequence in order: its index among count.
using SheetSink =
    std::function<void(std::size_t index, std::size_t count, const RasterCanvas& canvas)>;

// Draws every frame of the sequence, each way's steps exactly as the frame run
// draws that pair with the way's settings, and hands them to the sink; a held
// frame is handed again. Loads each key file (relative to sheetFile's folder)
// as the frame run loads an outline. A stop asked for (Stop.h) ends the run
// before its next frame with Stopped. Returns the number of frames.
std::size_t runSheet(const Sheet& sheet, const std::filesystem::path& sheetFile,
                     const SheetRunSettings& settings, const SheetSink& sink);

} // namespace vellumo
