#pragma once
// What a subcommand of vellumo-cli is, and what the subcommands share.
// A new subcommand is a function `Subcommand fooCommand(CLI::App& app)` in
// its own file, listed in kSubcommands in Cli.cpp.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Cli.h"
#include "frames/FrameFormat.h"
#include "frames/FrameRun.h"
#include "outline/Outline.h"
#include "raster/RasterCanvas.h"

namespace vellumo::cli {

// Declares the subcommand with its options on the app; returns its work,
// which runs after a successful parse with the options filled in. The work
// returns the exit status, writes its summary to out, and throws on failure:
// UsageError for a bad combination of values, the core's errors
// (vellumo::Error: conversion, file, missing file) for trouble.
using Work = std::function<int(std::ostream& out)>;
struct Subcommand {
    CLI::App* app = nullptr;
    Work work;
};
using SubcommandMaker = Subcommand (*)(CLI::App& parent);

Subcommand framesCommand(CLI::App& parent);
Subcommand stepCommand(CLI::App& parent);
Subcommand checkCommand(CLI::App& parent);
Subcommand matchCommand(CLI::App& parent);

// A value the options allow one by one but not together (an export step
// at or past the frame count); reported like CLI11's own parse errors.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The frame settings the window starts with, and what its fields allow.
struct FrameOptions {
    std::int32_t lineWidth = 2;       // SpinEdit3, 1..3
    std::int32_t width = kFrameWidth; // SpinEdit1; the height follows it
    std::string timing = "linear";
};
// --line-width, --width and --timing with their ranges.
void addFrameOptions(CLI::App& sub, FrameOptions& options);
// The frame size and timing of the options, everything else as a run starts.
FrameRunSettings frameSettingsOf(const FrameOptions& options);
// A canvas of the settings' size drawing with the options' line width.
RasterCanvas frameCanvas(const FrameRunSettings& settings, const FrameOptions& options);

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
