#pragma once
// A drawing saved by a vector drawing program (SVG 1.1) brought in as an
// outline: every subpath or shape one stroke, fitted into the frame.
//
// The XML is read with expat: a small, maintained C parser that Debian
// keeps current, which reads no external entity unless a program asks it to
// (this one refuses them) and, since 2.4, bounds how far entities may
// expand. The attributes' own small grammars (path data, transforms,
// lengths) are read in import/PathData.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "outline/Errors.h"
#include "outline/Outline.h"

namespace vellumo::drawing {

// Curves are cut into straight pieces and strokes simplified within this
// many pixels unless asked otherwise.
inline constexpr double kDrawingTolerance = 0.5;
// What --tolerance takes.
inline constexpr double kMinTolerance = 0.1;
inline constexpr double kMaxTolerance = 20;
// Drawings may hold pictures and text; they are read up to this size.
inline constexpr std::size_t kMaxDrawingBytes = 16 * 1024 * 1024;

// A drawing that cannot be brought in. The message names the file, and the
// line where the trouble is when there is one.
class DrawingError : public FileError {
public:
    DrawingError(const std::string& file, int line, const std::string& what);
    int line() const { return line_; }

private:
    int line_;
};

struct ImportSettings {
    // The frame the drawing is fitted into.
    std::int32_t width = 0;
    std::int32_t height = 0;
    double tolerance = kDrawingTolerance;
};

struct ImportedDrawing {
    // The strokes, "-1,-1" between two, "-3,-3" at the end: at most the
    // 200 entries an outline holds.
    Outline outline;
    std::size_t strokes = 0;
    // As asked, or raised until the outline fits (rounded up to 0.01).
    double tolerance = 0;
    bool raised = false;
    // What the outline cannot show, once each in the order first met:
    // "fill", "stroke style", and element names such as "text" or "image".
    std::vector<std::string> ignored;
};

// The drawing's text; `name` is how errors name it. The viewBox (else the
// width and height, else the box around the shapes) is fitted into the
// frame, keeping its proportions, centred; what lies outside the frame is
// cut off. Throws DrawingError.
ImportedDrawing importDrawing(std::string_view text, const std::string& name,
                              const ImportSettings& settings);
// The file read (at most kMaxDrawingBytes) and brought in. FileError when
// it cannot be read, DrawingError for what it holds.
ImportedDrawing importDrawingFile(const std::filesystem::path& file,
                                  const ImportSettings& settings);

// True for a name that ends in ".svg", in any case: a drawing, not an
// outline.
bool isDrawingName(const std::filesystem::path& file);

// "3 strokes, 57 entries, tolerance 0.5 px", or "... tolerance raised to
// 1.25 px to fit 200 entries".
std::string importSummary(const ImportedDrawing& drawing);
// "ignored: fill, text", or empty when nothing was.
std::string ignoredSummary(const ImportedDrawing& drawing);
// The tolerance as it is written: at most two decimals, no trailing zeros.
std::string toleranceText(double tolerance);

} // namespace vellumo::drawing
