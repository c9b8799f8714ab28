// The speed goals of a frame run and of the window, each beside its
// baseline, as whole processes or whole runs taken in turns, so that both
// sides of a ratio meet the same load and the same state of the disk:
// - vellumo-cli frames, N = 99 over 200 entries, pens 1 and 3, into a new
//   folder on the disk and on a RAM disk, against plain_writer writing the
//   same bytes into a new folder (goal: within 1.2 times);
// - the same with --gif against plain_writer writing the same frames and
//   the same GIF (goal: within 1.3 times);
// - nanoseconds per pixel of a run at widths 640, 1600 and 4096 (goal: the
//   largest within 1.3 times the smallest);
// - the window's first paint against a bare window with the same font, and
//   the resident memory of both (goals: 1.2 and 1.5 times).
// Each figure is the median over the rounds; the ratio is the median of the
// ratios taken round by round.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "OutlineText.h"
#include "frames/FrameRun.h"
#include "outline/FileIo.h"
#include "outline/LineList.h"
#include "outline/PointTables.h"
#include "raster/RasterCanvas.h"

extern char** environ;

namespace {

using namespace vellumo;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 11;

// The command measured: this build's, or another build's given as the
// program's argument, to set figures of two builds side by side.
std::string cliPath = VELLUMO_CLI;

struct Timed {
    double ms = 0;
};

// One whole process, its output thrown away: its wall time.
Timed runProcess(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e)
        envStrings.emplace_back(*e);
    envStrings.insert(envStrings.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (const std::string& e : envStrings)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto t0 = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const auto t1 = Clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", argv[0], status);
        std::exit(1);
    }
    return {std::chrono::duration<double, std::milli>(t1 - t0).count()};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void row(const std::string& what, double measured, double baseline, double ratio, const char* unit,
         double goal) {
    std::printf("%-52s %9.2f %9.2f %s  ratio %5.2f  (goal <= %.1f)\n", what.c_str(), measured,
                baseline, unit, ratio, goal);
}

using bench::outlineText;

fs::path freshFolder(const fs::path& under, const char* name) {
    std::string tmpl = (under / (std::string(name) + "-XXXXXX")).string();
    if (::mkdtemp(tmpl.data()) == nullptr) {
        std::perror(tmpl.c_str());
        std::exit(1);
    }
    return tmpl;
}

// Every file of a folder, name and bytes, packed for plain_writer.
void pack(const fs::path& folder, const fs::path& to) {
    std::vector<fs::path> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path());
    std::sort(names.begin(), names.end());
    std::string bytes;
    for (const fs::path& n : names) {
        const std::string content = readFileBytes(n);
        bytes += n.filename().string();
        bytes += '\0';
        std::uint64_t size = content.size();
        for (int i = 0; i < 8; ++i, size >>= 8)
            bytes += static_cast<char>(size & 0xFF);
        bytes += content;
    }
    saveFile(to, bytes, {SaveMode::Replace, false});
}

// The command and plain_writer in turns, each into a new folder.
void framesGoal(const fs::path& place, const char* placeName, int pen, bool gif) {
    const fs::path base = freshFolder(place, "vellumo-goals");
    saveFile(base / "begin.dat", outlineText(1));
    saveFile(base / "end.dat", outlineText(2));
    const auto cliArgs = [&](const fs::path& out) {
        std::vector<std::string> a = {cliPath,
                                      "frames",
                                      (base / "begin.dat").string(),
                                      (base / "end.dat").string(),
                                      "--frames",
                                      "99",
                                      "--line-width",
                                      std::to_string(pen),
                                      "--out",
                                      out.string()};
        if (gif) {
            a.emplace_back("--gif");
            a.push_back((out / "run.gif").string());
        }
        return a;
    };
    runProcess(cliArgs(base / "reference"));
    pack(base / "reference", base / "pack");
    std::vector<double> a, b, r;
    for (int i = 0; i < kRounds + 1; ++i) {
        const fs::path round = base / std::to_string(i);
        const fs::path outA = round / "cli", outB = round / "plain";
        fs::create_directory(round);
        const Timed ta = runProcess(cliArgs(outA));
        const Timed tb = runProcess({PLAIN_WRITER, (base / "pack").string(), outB.string()});
        fs::remove_all(round);
        if (i == 0) continue; // the warm-up
        a.push_back(ta.ms);
        b.push_back(tb.ms);
        r.push_back(ta.ms / tb.ms);
    }
    fs::remove_all(base);
    row(std::string("frames N=99 pen ") + std::to_string(pen) + (gif ? " --gif" : "") + ", " +
            placeName + " vs plain writer",
        median(a), median(b), median(r), "ms", gif ? 1.3 : 1.2);
}

// A run of N = 10 at width W, in process, into a new folder on the RAM disk
// each round: nanoseconds per pixel written.
double nsPerPixel(int W) {
    PointTables tables;
    std::mt19937 rng(5);
    const FrameRunSettings probe = frameSettingsForWidth(W);
    for (Table* t : {&tables.BeginX, &tables.EndX})
        for (int i = 0; i < kTableSize - 1; ++i)
            (*t)[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(rng() % W);
    for (Table* t : {&tables.BeginY, &tables.EndY})
        for (int i = 0; i < kTableSize - 1; ++i)
            (*t)[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(rng() % probe.height);
    tables.BeginX[kTableSize - 1] = tables.EndX[kTableSize - 1] = kEndX;
    tables.BeginY[kTableSize - 1] = tables.EndY[kTableSize - 1] = -3;
    const fs::path base = freshFolder("/dev/shm", "vellumo-pixels");
    std::vector<double> ns;
    for (int i = 0; i < 6; ++i) {
        FrameRunSettings s = probe;
        s.frames = 10;
        s.folder = base / std::to_string(i);
        fs::create_directory(s.folder);
        PointTables t = tables;
        RasterCanvas preview(W, s.height);
        preview.setPenWidth(1);
        LineList exportLines;
        const auto t0 = Clock::now();
        runFrames(t, s, preview, exportLines);
        const auto t1 = Clock::now();
        fs::remove_all(s.folder);
        if (i == 0) continue;
        ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() /
                     (11.0 * W * s.height));
    }
    fs::remove_all(base);
    return median(ns);
}

// The probe's own peak resident memory, which it wrote to `file`, in MB.
double probePeakMb(const fs::path& file) {
    const std::string text = readFileBytes(file);
    return std::strtod(text.c_str(), nullptr) / 1024;
}

void windowGoal() {
#ifdef VELLUMO_WINDOW_PROBE
    const std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen"};
    const fs::path base = freshFolder(fs::temp_directory_path(), "vellumo-window");
    const std::string rss = (base / "rss").string();
    std::vector<double> a, b, r, ra, rb, rr;
    for (int i = 0; i < kRounds + 1; ++i) {
        const Timed form = runProcess({VELLUMO_WINDOW_PROBE, "form", rss}, env);
        const double formMb = probePeakMb(rss);
        const Timed bare = runProcess({VELLUMO_WINDOW_PROBE, "bare", rss}, env);
        const double bareMb = probePeakMb(rss);
        if (i == 0) continue;
        a.push_back(form.ms);
        b.push_back(bare.ms);
        r.push_back(form.ms / bare.ms);
        ra.push_back(formMb);
        rb.push_back(bareMb);
        rr.push_back(formMb / bareMb);
    }
    fs::remove_all(base);
    row("window first paint (offscreen) vs bare window", median(a), median(b), median(r), "ms",
        1.2);
    row("window peak resident memory vs bare window", median(ra), median(rb), median(rr), "MB",
        1.5);
#endif
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: vellumo_goals [VELLUMO-CLI]\n");
        return 2;
    }
    if (argc == 2) cliPath = argv[1];
    std::printf("%-52s %9s %9s\n", "goal", "measured", "baseline");
    const fs::path disk = fs::temp_directory_path();
    for (const auto& [place, name] :
         {std::pair<fs::path, const char*>{disk, "disk"}, {"/dev/shm", "RAM disk"}}) {
        framesGoal(place, name, 1, false);
        framesGoal(place, name, 3, false);
        framesGoal(place, name, 1, true);
    }
    const int widths[] = {640, 1600, 4096};
    double lo = 1e300, hi = 0;
    for (int W : widths) {
        const double ns = nsPerPixel(W);
        lo = std::min(lo, ns);
        hi = std::max(hi, ns);
        std::printf("%-52s %9.3f ns/pixel\n",
                    ("frame run at width " + std::to_string(W) + ", RAM disk").c_str(), ns);
    }
    row("ns/pixel: largest of the three vs smallest", hi, lo, hi / lo, "ns", 1.3);
    windowGoal();
    return 0;
}
