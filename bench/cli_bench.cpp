// vellumo-cli frames with N = 99 and a GIF, against the plain writes of the
// same bytes (100 frames, the export and the GIF) as new files. The
// difference is what loading, drawing and the two encodings cost.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Cli.h"
#include "OutlineText.h"
#include "PlainWrite.h"
#include "frames/FrameRun.h"
#include "outline/FileIo.h"

namespace {

using namespace vellumo;
namespace fs = std::filesystem;

using bench::outlineText;

struct CliSetup {
    fs::path folder;
    std::vector<std::string> args;

    CliSetup() {
        std::string tmpl = (fs::temp_directory_path() / "vellumo-clibench-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        folder = tmpl;
        saveFile(folder / "begin.dat", outlineText(1));
        saveFile(folder / "end.dat", outlineText(2));
        args = {"frames",
                (folder / "begin.dat").string(),
                (folder / "end.dat").string(),
                "--frames",
                "99",
                "--export",
                "50",
                "--out",
                (folder / "out").string(),
                "--gif",
                (folder / "out" / "run.gif").string()};
    }
    ~CliSetup() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    void run() const {
        std::ostringstream out, err;
        if (cli::run(args, out, err) != 0) std::abort();
    }
    // Every file one run writes, with its bytes.
    std::vector<std::pair<fs::path, std::string>> filesOfRun() const {
        run();
        std::vector<std::pair<fs::path, std::string>> files;
        for (const auto& e : fs::directory_iterator(folder / "out"))
            files.emplace_back(e.path(), readFileBytes(e.path()));
        return files;
    }
};

CliSetup& cliSetup() {
    static CliSetup s;
    return s;
}

void CliFramesN99Gif(benchmark::State& state) {
    for (auto _ : state)
        cliSetup().run();
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(CliFramesN99Gif)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void CliBareWrites(benchmark::State& state) {
    const auto files = cliSetup().filesOfRun();
    for (auto _ : state)
        for (const auto& [name, bytes] : files)
            bench::plainWrite(name, bytes);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(CliBareWrites)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The two in turns within each iteration, so that both meet the same load
// and disk; "ratio" is the command's time over the bare writes'.
void CliOverBare(benchmark::State& state) {
    const auto files = cliSetup().filesOfRun();
    using Clock = std::chrono::steady_clock;
    Clock::duration run{}, bare{};
    // Both write new files into a new folder each round, which is removed
    // untimed afterwards: rewriting files that are there is another cost.
    const fs::path out = cliSetup().folder / "out", plain = cliSetup().folder / "plain";
    for (auto _ : state) {
        const auto t0 = Clock::now();
        cliSetup().run();
        const auto t1 = Clock::now();
        fs::create_directory(plain);
        for (const auto& [name, bytes] : files)
            bench::plainWrite(plain / name.filename(), bytes, true);
        const auto t2 = Clock::now();
        run += t1 - t0;
        bare += t2 - t1;
        state.PauseTiming();
        fs::remove_all(out);
        fs::remove_all(plain);
        state.ResumeTiming();
    }
    const auto ms = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() /
               static_cast<double>(state.iterations());
    };
    state.counters["cli_ms"] = ms(run);
    state.counters["bare_ms"] = ms(bare);
    state.counters["ratio"] = ms(run) / ms(bare);
}
BENCHMARK(CliOverBare)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace
