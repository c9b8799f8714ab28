#pragma once
// What a subcommand of vellumo-cli is, and what the subcommands share.
// A new subcommand is a function `Subcommand fooCommand(CLI::App& app)` in
// its own file, listed with its name in kSubcommands in Cli.cpp.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Cli.h"
#include "frames/FrameFormat.h"
#include "frames/FrameRun.h"
#include "frames/SequenceWriter.h"
#include "outline/Outline.h"
#include "outline/Progress.h"
#include "raster/RasterCanvas.h"

namespace vellumo::cli {

// Declares the subcommand with its options on the app; returns its work,
// which runs after a successful parse with the options filled in. The work
// returns the exit status, writes its summary to out and any warning to err,
// and throws on failure: UsageError for a bad combination of values, the
// core's errors (vellumo::Error: conversion, file, missing file) for trouble.
// A long one tells `progress` how far it has come (a sequence writer's
// setProgress); it is empty when nobody watches.
using Work = std::function<int(std::ostream& out, std::ostream& err, const ProgressSink& progress)>;
struct Subcommand {
    CLI::App* app = nullptr;
    Work work;
};
using SubcommandMaker = Subcommand (*)(CLI::App& parent);

Subcommand framesCommand(CLI::App& parent);
Subcommand stepCommand(CLI::App& parent);
Subcommand checkCommand(CLI::App& parent);
Subcommand matchCommand(CLI::App& parent);
Subcommand sheetCommand(CLI::App& parent);
Subcommand importCommand(CLI::App& parent);

// A value the options allow one by one but not together (an export step
// at or past the frame count); reported like CLI11's own parse errors.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every integer option of every subcommand: an optional sign and decimal
// digits, leading zeros allowed, from lo to hi. Anything else (hexadecimal,
// blanks, exponents) is a usage error naming the option and the text.
CLI::Option* addIntOption(CLI::App& sub, const std::string& name, std::int32_t& value,
                          const std::string& description, std::int32_t lo, std::int32_t hi);
// An option that names a file or folder to write: an empty name is a usage
// error.
CLI::Option* addPathOption(CLI::App& sub, const std::string& name, std::string& value,
                           const std::string& description);

// --quiet: no summary line on success, and no line of progress while the
// subcommand works.
CLI::Option* addQuietFlag(CLI::App& sub, bool& quiet);

// The rules every subcommand's --help ends with.
extern const char* const kHelpFooter;

// The folder a file is to be written in, and every folder missing above
// it, made when missing (makeFolder). Every output path of every
// subcommand goes through this or a SequenceWriter before it is written.
void makeFolderOf(const std::string& file);

// The frame settings the window starts with, and what its fields allow.
struct FrameOptions {
    std::int32_t lineWidth = 2;       // SpinEdit3, 1..3
    std::int32_t width = kFrameWidth; // SpinEdit1; the height follows it
    std::string timing = "linear";
    std::string motion = "linear";
    std::int32_t turns = 0;
};
// --line-width, --width and, unless a sheet gives them, --timing, --motion and
// --turns with their ranges.
void addFrameOptions(CLI::App& sub, FrameOptions& options, bool withMotion = true);
// The frame size, timing and motion of the options, everything else as a run
// starts; whole turns without a turning motion are a UsageError.
FrameRunSettings frameSettingsOf(const FrameOptions& options);
// A canvas of the settings' size drawing with the options' line width.
RasterCanvas frameCanvas(const FrameRunSettings& settings, const FrameOptions& options);
// What the summary adds for the motion: ", rigid motion" (", turns K" when
// there are any); nothing at linear motion.
std::string motionSummary(const FrameRunSettings& settings);
// One line on err naming the strokes that did not move by the motion, if any.
void warnFallbacks(std::ostream& err, const std::string& command, const FrameRunSettings& settings,
                   const std::vector<StrokeFallback>& fallbacks);

// One line "vellumo-cli <command>: <notice>" for each of the files that has
// the copy of a cut-short rewrite beside it, so the user learns where its
// earlier bytes are; nothing otherwise.
void tellOldCopies(std::ostream& out, const std::string& command,
                   const std::vector<std::filesystem::path>& files);
// Where a sequence writer's notices go: the same lines on out.
Notice noticeTo(std::ostream& out, const std::string& command);
// A usage error when the timing cannot be used with a run of N frames (a
// spacing chart with the wrong count).
void checkTimingFits(const Timing& timing, std::int32_t N);

// How frames are written: the format and the look.
struct FormatOptions {
    std::string format = "bmp";
    std::int32_t scale = 1;
    bool smooth = false;
};
// --format, --scale and --smooth with their ranges; returns --format, so a
// subcommand can tell whether it was given.
CLI::Option* addFormatOptions(CLI::App& sub, FormatOptions& options);
// The look for frames of width x height; UsageError when the scaled frame
// would be too large.
FrameLook lookOf(const FormatOptions& options, std::int32_t width, std::int32_t height);
// "W x H" of the written frame, and ", smooth" when it is.
std::string lookSize(const FrameLook& look, std::int32_t width, std::int32_t height);

// The file as an outline: MissingFileError with the window's message when it
// is not there, FileError when it cannot be read or has more than 200 lines,
// ConversionError naming the file and the line.
Outline readNamedOutline(const std::string& file, std::string_view missing,
                         OutlineExtent extent = OutlineExtent::WholeFile);
// The begin file, then the end file, as "Work" reads them, each with its
// message when it is not there.
struct OutlinePair {
    Outline begin;
    Outline end;
};
OutlinePair readPair(const std::string& begin, const std::string& end);

} // namespace vellumo::cli
