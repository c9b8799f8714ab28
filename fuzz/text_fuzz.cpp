// Feeds arbitrary bytes through what a frame run does with an outline file:
// the integer conversion, the line list, the loading into the tables with its
// entry limit, then a run of N = 10 on whatever got stored.
//
// Input: the begin outline, optionally a NUL byte and the end outline (the
// begin outline again when there is none).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "frames/FrameRun.h"
#include "outline/Entry.h"
#include "outline/Errors.h"
#include "outline/IntText.h"
#include "outline/LineList.h"
#include "outline/PointTables.h"
#include "raster/RasterCanvas.h"

namespace {

using namespace vellumo;

// The run's files go to a folder of our own, in memory when the system has
// one: the fuzzer runs thousands of frame runs.
struct Folder {
    std::filesystem::path path;
    Folder() {
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string tmpl = (base / "vellumo-fuzz-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        path = tmpl;
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::filesystem::path& folder() {
    static const Folder f;
    return f.path;
}

void check(bool ok) {
    if (!ok) std::abort();
}

// The conversion agrees with itself and reads back its own written form.
void checkConversion(std::string_view text) {
    std::int32_t v = 0;
    const bool ok = TryStrToInt(text, v);
    try {
        check(StrToInt(text) == v && ok);
        check(StrToInt(IntToStr(v)) == v);
    } catch (const ConversionError& e) {
        check(!ok && e.text() == text);
    }
}

// Loads as "Work" does; a failure ends the loading with what was stored.
void load(LineList& scratch, std::string_view text, Table& X, Table& Y) {
    scratch.load(text);
    LineList again;
    again.load(scratch.text());
    check(again.text() == scratch.text() && again.count() == scratch.count());
    for (int i = 0; i < scratch.count() && i < 8; ++i)
        checkConversion(scratch.line(i));
    try {
        storeOutline(scratch, "fuzz.dat", X, Y);
    } catch (const Error&) {
    }
}

} // namespace

// Every input writes eleven frames; a small quarantine keeps freed frame
// buffers from being replaced by fresh pages each time, which tripled the
// rate of inputs. Recent frees are still caught.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=2";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkConversion(bytes);

    const std::size_t nul = bytes.find('\0');
    const std::string_view begin = bytes.substr(0, nul);
    const std::string_view end = nul == std::string_view::npos ? begin : bytes.substr(nul + 1);

    PointTables tables;
    LineList scratch;
    load(scratch, begin, tables.BeginX, tables.BeginY);
    load(scratch, end, tables.EndX, tables.EndY);

    LineList cleaned = scratch;
    cleanLines(cleaned);
    for (int i = 0; i < cleaned.count(); ++i)
        check(!cleaned.line(i).empty() && cleaned.line(i).find(' ') == std::string::npos);

    FrameRunSettings settings;
    settings.frames = 10;
    settings.exportStep = 5;
    settings.exportPrefix = "fuzz";
    settings.folder = folder();
    RasterCanvas preview(settings.width, settings.height);
    preview.setPenWidth(1 + static_cast<int>(size % 3));
    LineList exportLines;
    try {
        runFrames(tables, settings, preview, exportLines);
    } catch (const Error&) {
        std::abort(); // the folder is ours: writing there must not fail
    }
    return 0;
}
