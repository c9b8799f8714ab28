// The careful writer against plain writes, on 100 files of a frame's size:
// what replacing by rename costs, and what waiting for the disk costs. The
// frame run saves without the wait; outline files the user saves wait.
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "PlainWrite.h"
#include "frames/FrameRun.h"
#include "outline/FileIo.h"

namespace {

using namespace vellumo;
namespace fs = std::filesystem;

constexpr int kFiles = 100;
// A 160 x 120 frame at 24 bits per pixel with its two headers.
const std::string kFrame(54 + 160 * 3 * 120, 'x');

struct Folder {
    fs::path path;
    Folder() {
        std::string tmpl = (fs::temp_directory_path() / "vellumo-save-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        path = tmpl;
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void plainWrites(const fs::path& folder) {
    for (int i = 0; i < kFiles; ++i)
        bench::plainWrite(folder / frameName(i), kFrame);
}

void PlainWrites(benchmark::State& state) {
    const Folder folder;
    for (auto _ : state)
        plainWrites(folder.path);
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(PlainWrites)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

void SaveWithoutWaiting(benchmark::State& state) {
    const Folder folder;
    for (auto _ : state) {
        for (int i = 0; i < kFiles; ++i)
            saveFile(folder.path / frameName(i), kFrame, {SaveMode::Replace, false});
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(SaveWithoutWaiting)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

// Each file flushed before its rename and the folder after: the cost the
// frame run does not pay.
void SaveFlushed(benchmark::State& state) {
    const Folder folder;
    for (auto _ : state) {
        for (int i = 0; i < kFiles; ++i)
            saveFile(folder.path / frameName(i), kFrame);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(SaveFlushed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);

// The two taken in turns within each iteration, so that both see the same
// load on the machine: "ratio" is the writer's time over the plain writes'.
void SaveOverPlain(benchmark::State& state) {
    const Folder plain, saved;
    using Clock = std::chrono::steady_clock;
    Clock::duration p{}, s{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        plainWrites(plain.path);
        const auto t1 = Clock::now();
        for (int i = 0; i < kFiles; ++i)
            saveFile(saved.path / frameName(i), kFrame, {SaveMode::Replace, false});
        const auto t2 = Clock::now();
        p += t1 - t0;
        s += t2 - t1;
    }
    const auto ms = [&](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() /
               static_cast<double>(state.iterations());
    };
    state.counters["plain_ms"] = ms(p);
    state.counters["save_ms"] = ms(s);
    state.counters["ratio"] = ms(s) / ms(p);
}
BENCHMARK(SaveOverPlain)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace
