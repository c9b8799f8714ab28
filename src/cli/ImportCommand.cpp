// vellumo-cli import: a drawing saved by a vector drawing program brought
// in as an outline file, as the editor's "Import SVG…" brings it in.
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "Subcommand.h"
#include "frames/FrameSize.h"
#include "frames/Timing.h"
#include "import/SvgImport.h"
#include "outline/Errors.h"
#include "outline/FileIo.h"

namespace vellumo::cli {

namespace {

// --tolerance is read with at most two decimals.
constexpr int kToleranceDecimals = 2;

// Filled in by CLI11 while parsing and read afterwards by the run. The tolerance stays text until
// the run reads it.
struct ImportOptions {
    std::string file;
    std::string out;
    // The default is kept as text so that capture_default_str shows it in the help.
    std::string tolerance = drawing::toleranceText(drawing::kDrawingTolerance);
    bool quiet = false;
};

// An unreadable text and a value outside the minimum-to-maximum range both give the same usage
// error, which names the range and the decimals allowed.
double toleranceOf(const std::string& text) {
    const std::optional<Share> share = readDecimal(text, kToleranceDecimals);
    // v is num/den of the share read; the 0 for a failed read is never returned, because the test
    // below throws first.
    const double v = share ? static_cast<double>(share->num) / static_cast<double>(share->den) : 0;
    if (!share || v < drawing::kMinTolerance || v > drawing::kMaxTolerance)
        throw UsageError("--tolerance: \"" + shownText(text) + "\" is no number of pixels from " +
                         drawing::toleranceText(drawing::kMinTolerance) + " to " +
                         drawing::toleranceText(drawing::kMaxTolerance) + " with at most " +
                         std::to_string(kToleranceDecimals) + " decimals");
    return v;
}

int runImportCommand(const ImportOptions& o, std::ostream& out, std::ostream& err) {
    // The tolerance is read first, so a bad value stops the command before any file is looked at.
    const double tolerance = toleranceOf(o.tolerance);
    // The commit is set up with the drawing as its input and --out as its target before anything
    // is read or written.
    Commit commit({o.file}, {o.out});
    tellOldCopies(out, "import", {o.out});
    // A missing drawing is reported by name before the import is tried.
    if (!FileExists(o.file)) throw FileError(o.file, "is not found.");
    const drawing::ImportedDrawing d =
        drawing::importDrawingFile(o.file, {kFrameWidth, kFrameHeight, tolerance});
    makeFolderOf(o.out);
    // The outline is only staged here; commit then writes it, so the file is replaced only after
    // the whole import has succeeded.
    commit.stage(o.out, outlineText(d.outline));
    commit.commit();
    const std::string ignored = drawing::ignoredSummary(d);
    // Parts of the drawing left out are told on err, with --quiet too.
    if (!ignored.empty()) err << "vellumo-cli import: " << o.file << ": " << ignored << "\n";
    if (!o.quiet)
        out << "vellumo-cli import: wrote " << drawing::importSummary(d) << " to " << o.out << "\n";
    return kExitOk;
}

} // namespace

Subcommand importCommand(CLI::App& parent) {
    // Shared because CLI11 binds the options to its fields and the run lambda must still see them
    // after this function returns.
    auto o = std::make_shared<ImportOptions>();
    CLI::App* sub = parent.add_subcommand(
        "import",
        "Bring in a drawing (SVG 1.1, as a vector drawing program saves it) as an outline: "
        "every subpath or shape (path, polyline, polygon, line, rect, circle, ellipse, in "
        "groups, transformed) one stroke, strokes separated by -1,-1, the outline ended by "
        "-3,-3. The viewBox (else the width and height, else the box around the shapes) is "
        "fitted into 160 x 120, keeping its proportions, centred; what lies outside is cut "
        "off. Curves are cut into straight pieces and strokes simplified within the "
        "tolerance, raised until the outline fits 200 entries. Fill, stroke style, text and "
        "pictures are ignored, with one line naming them");
    sub->add_option("DRAWING", o->file, "the drawing, an .svg file")->required();
    addPathOption(*sub, "--out", o->out, "the outline file to write")->required();
    sub->add_option("--tolerance", o->tolerance,
                    "how far in pixels a stroke may stray from the drawing, " +
                        drawing::toleranceText(drawing::kMinTolerance) + " to " +
                        drawing::toleranceText(drawing::kMaxTolerance))
        ->capture_default_str()
        ->type_name("PX");
    addQuietFlag(*sub, o->quiet);
    // The progress sink is not used by import.
    return {sub, [o](std::ostream& out, std::ostream& err, const ProgressSink&) {
                return runImportCommand(*o, out, err);
            }};
}

} // namespace vellumo::cli
