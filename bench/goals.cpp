// The speed goals of the command line and of the window, each beside its
// baseline, as whole processes or whole runs taken in turns, so that both
// sides of a ratio meet the same load and the same state of the disk:
// - vellumo-cli frames, N = 99 over 200 entries, pens 1 and 3, into a new
//   folder, against plain_writer writing the same bytes into a new folder
//   from memory it does not pay to fill (goal: within 1.15 times); the same
//   with --gif (1.3); both again on one processor (1.3 and 1.6);
// - vellumo-cli --version against a bare C++ program linked to the same
//   libraries (1.1);
// - smooth frames (--scale 4 --smooth --format png) of that run and of a
//   sheet of 50 keys against a single-threaded pycairo script drawing the
//   same strokes and writing the same PNGs (0.6: the frames are drawn on
//   two processors);
// - nanoseconds per pixel of a run at widths 640, 1600 and 4096 (the
//   largest within 1.3 times the smallest);
// - the window's first paint on an X server against a bare Qt window with
//   the same font, and the resident memory of both (1.15 and 1.5). Without a
//   display the bench starts Xvfb, and says which server it used.
// Each figure is the median over the rounds; the ratio is the median of the
// ratios taken round by round.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "OutlineText.h"
#include "frames/FrameRun.h"
#include "frames/SequenceWriter.h"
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

// Debian's Python, which python3-cairo is installed for.
constexpr const char* kPython = "/usr/bin/python3";

// The command measured: this build's, or another build's given as the
// program's argument, to set figures of two builds side by side.
std::string cliPath = VELLUMO_CLI;

// Variables the processes started get besides the bench's own.
std::vector<std::string> extraEnv;

// One processor, the first this process may use: set while a pinned
// process is started, which keeps it.
class PinnedWhileStarting {
public:
    explicit PinnedWhileStarting(bool pin) : pin_(pin) {
        if (!pin_) return;
        ::sched_getaffinity(0, sizeof saved_, &saved_);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &one);
                break;
            }
        ::sched_setaffinity(0, sizeof one, &one);
    }
    ~PinnedWhileStarting() {
        if (pin_) ::sched_setaffinity(0, sizeof saved_, &saved_);
    }
    PinnedWhileStarting(const PinnedWhileStarting&) = delete;
    PinnedWhileStarting& operator=(const PinnedWhileStarting&) = delete;

private:
    bool pin_;
    cpu_set_t saved_{};
};

std::vector<char*> cStrings(const std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (const std::string& s : strings)
        out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

// Starts a process, its output thrown away.
pid_t start(const std::vector<std::string>& args, bool pinned = false) {
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e)
        envStrings.emplace_back(*e);
    envStrings.insert(envStrings.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> argv = cStrings(args), envp = cStrings(envStrings);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const PinnedWhileStarting pin(pinned);
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    return pid;
}

// One whole process, its output thrown away: its wall time in ms.
double runProcess(const std::vector<std::string>& args, bool pinned = false) {
    const auto t0 = Clock::now();
    const pid_t pid = start(args, pinned);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const auto t1 = Clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", args[0].c_str(), status);
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void row(const std::string& what, double measured, double baseline, double ratio, const char* unit,
         double goal) {
    std::printf("%-56s %9.2f %9.2f %s  ratio %5.2f  (goal <= %.2f)\n", what.c_str(), measured,
                baseline, unit, ratio, goal);
    std::fflush(stdout);
}

// The measured side and its baseline taken in turns, `rounds` times after
// one round not counted; `between` runs after each round, untimed. Each
// side goes first in every other round, so that neither always meets what
// the other left the system to finish (the disk's work after a run).
void inTurns(const std::string& what, double goal, int rounds, const std::function<double()>& a,
             const std::function<double()>& b, const std::function<void()>& between = {}) {
    std::vector<double> ta, tb, r;
    for (int i = 0; i < rounds + 1; ++i) {
        double x = 0, y = 0;
        if (i % 2 == 0) {
            x = a();
            y = b();
        } else {
            y = b();
            x = a();
        }
        if (between) between();
        if (i == 0) continue;
        ta.push_back(x);
        tb.push_back(y);
        r.push_back(x / y);
    }
    row(what, median(ta), median(tb), median(r), "ms", goal);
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

// The pair every run of the bench draws: 200 entries each.
void writePair(const fs::path& base) {
    saveFile(base / "begin.dat", outlineText(1));
    saveFile(base / "end.dat", outlineText(2));
}

std::vector<std::string> framesArgs(const fs::path& base, const fs::path& out,
                                    std::vector<std::string> more) {
    std::vector<std::string> a = {cliPath,
                                  "frames",
                                  (base / "begin.dat").string(),
                                  (base / "end.dat").string(),
                                  "--frames",
                                  "99",
                                  "--out",
                                  out.string()};
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

// The command and plain_writer in turns, each into a new folder.
void framesGoal(int pen, bool gif, bool pinned) {
    const fs::path base = freshFolder(fs::temp_directory_path(), "vellumo-goals");
    writePair(base);
    const auto args = [&](const fs::path& out) {
        std::vector<std::string> more = {"--line-width", std::to_string(pen)};
        if (gif) {
            more.emplace_back("--gif");
            more.push_back((out / "run.gif").string());
        }
        return framesArgs(base, out, more);
    };
    runProcess(args(base / "reference"));
    pack(base / "reference", base / "pack");
    int round = 0;
    // The round's folder, made by whichever side goes first; each side
    // writes a new folder in it.
    const auto folder = [&](const char* side) {
        fs::create_directories(base / std::to_string(round));
        return base / std::to_string(round) / side;
    };
    inTurns(
        std::string("frames N=99 pen ") + std::to_string(pen) + (gif ? " --gif" : "") +
            (pinned ? ", one processor" : "") + " vs plain writer",
        pinned ? (gif ? 1.6 : 1.3) : (gif ? 1.3 : 1.15), kRounds,
        [&] { return runProcess(args(folder("cli")), pinned); },
        [&] {
            return runProcess({PLAIN_WRITER, (base / "pack").string(), folder("plain").string()},
                              pinned);
        },
        [&] { ++round; });
    fs::remove_all(base);
}

// The start-up alone, against a program that only prints its line.
void versionGoal() {
    const auto cli = [] { return runProcess({cliPath, "--version"}); };
    const auto bare = [] { return runProcess({BARE_VERSION, "--version"}); };
    inTurns("vellumo-cli --version vs bare C++ program", 1.1, 31, cli, bare);
}

// Smooth frames at scale 4 against the pycairo script, each into a new
// folder: the pair's run, or a sheet of 50 keys of 10 steps a way.
void smoothGoal(bool sheet) {
    const fs::path base = freshFolder(fs::temp_directory_path(), "vellumo-smooth");
    std::vector<std::string> keys;
    if (sheet) {
        std::string text;
        for (unsigned k = 0; k < 50; ++k) {
            const std::string name = "key" + std::to_string(k) + ".dat";
            saveFile(base / name, outlineText(k + 1));
            keys.push_back((base / name).string());
            text += name + "\n";
        }
        saveFile(base / "keys.sheet", text);
    } else {
        writePair(base);
        keys = {(base / "begin.dat").string(), (base / "end.dat").string()};
    }
    const std::vector<std::string> look = {"--scale", "4", "--smooth", "--format", "png"};
    int round = 0;
    // The round's folder, made by whichever side goes first; each side
    // writes a new folder in it.
    const auto folder = [&](const char* side) {
        fs::create_directories(base / std::to_string(round));
        return base / std::to_string(round) / side;
    };
    inTurns(
        sheet ? "sheet of 50 keys, smooth x4 PNG vs pycairo script"
              : "frames N=99, smooth x4 PNG vs pycairo script",
        0.6, sheet ? 5 : kRounds,
        [&] {
            std::vector<std::string> a =
                sheet ? std::vector<std::string>{cliPath, "sheet", (base / "keys.sheet").string(),
                                                 "--out", folder("cli").string()}
                      : framesArgs(base, folder("cli"), {});
            a.insert(a.end(), look.begin(), look.end());
            return runProcess(a);
        },
        [&] {
            std::vector<std::string> a = {kPython, SMOOTH_PEER, folder("peer").string()};
            for (const char* word : {"4", "2", sheet ? "10" : "99"})
                a.emplace_back(word); // scale, pen, steps
            a.insert(a.end(), keys.begin(), keys.end());
            return runProcess(a);
        },
        [&] { ++round; });
    fs::remove_all(base);
}

// A run of N = 10 at width W over 200 random entries, in process, into a
// new folder on the RAM disk each time.
class PixelRun {
public:
    explicit PixelRun(int W) : probe_(frameSettingsForWidth(W)), width_(W) {
        std::mt19937 rng(5);
        for (Table* t : {&tables_.BeginX, &tables_.EndX})
            for (int i = 0; i < kTableSize - 1; ++i)
                (*t)[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(rng() % W);
        for (Table* t : {&tables_.BeginY, &tables_.EndY})
            for (int i = 0; i < kTableSize - 1; ++i)
                (*t)[static_cast<std::size_t>(i)] =
                    static_cast<std::int32_t>(rng() % probe_.height);
        tables_.BeginX[kTableSize - 1] = tables_.EndX[kTableSize - 1] = kEndX;
        tables_.BeginY[kTableSize - 1] = tables_.EndY[kTableSize - 1] = -3;
    }
    int width() const { return width_; }
    // Nanoseconds per pixel written, through the sequence writer every face
    // writes with, into `folder`, which is new.
    double nsPerPixel(const fs::path& folder) const {
        FrameRunSettings s = probe_;
        s.frames = 10;
        s.folder = folder;
        PointTables t = tables_;
        RasterCanvas preview(width_, s.height);
        preview.setPenWidth(1);
        LineList exportLines;
        const auto t0 = Clock::now();
        SequenceWriter writer(runOutput(s), static_cast<std::size_t>(s.frames) + 1, {});
        writeRun(writer, t, s, preview, exportLines);
        const auto t1 = Clock::now();
        fs::remove_all(s.folder);
        return std::chrono::duration<double, std::nano>(t1 - t0).count() /
               (11.0 * width_ * s.height);
    }

private:
    FrameRunSettings probe_;
    PointTables tables_;
    int width_;
};

// The three widths in turns, round by round: the spread of each round, so
// that a burst of load on the machine meets all three.
void pixelsGoal() {
    const std::vector<PixelRun> runs = {PixelRun(640), PixelRun(1600), PixelRun(4096)};
    const fs::path base = freshFolder("/dev/shm", "vellumo-pixels");
    std::vector<std::vector<double>> ns(runs.size());
    std::vector<double> lows, highs, spreads;
    for (int round = 0; round < kRounds + 1; ++round) {
        double lo = 1e300, hi = 0;
        for (std::size_t w = 0; w < runs.size(); ++w) {
            const double x = runs[w].nsPerPixel(base / std::to_string(w));
            lo = std::min(lo, x);
            hi = std::max(hi, x);
            if (round > 0) ns[w].push_back(x);
        }
        if (round == 0) continue;
        lows.push_back(lo);
        highs.push_back(hi);
        spreads.push_back(hi / lo);
    }
    fs::remove_all(base);
    for (std::size_t w = 0; w < runs.size(); ++w)
        std::printf(
            "%-56s %9.3f ns/pixel\n",
            ("frame run at width " + std::to_string(runs[w].width()) + ", RAM disk").c_str(),
            median(ns[w]));
    row("ns/pixel: largest of the three vs smallest", median(highs), median(lows), median(spreads),
        "ns", 1.3);
}

#ifdef VELLUMO_WINDOW_PROBE
// An X server of the bench's own, started when there is no display, and
// stopped with the bench.
class OwnXServer {
public:
    OwnXServer() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"/usr/bin/Xvfb", "-displayfd", fd};
        for (const char* word : {"-screen", "0", "1280x1024x24", "-nolisten", "tcp"})
            args.emplace_back(word);
        std::vector<char*> argv = cStrings(args);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
        ::close(fds[1]);
        char number[16] = {};
        ssize_t got = 0;
        if (pid_ > 0) got = ::read(fds[0], number, sizeof number - 1);
        ::close(fds[0]);
        if (got > 0) display_ = ":" + std::to_string(std::atoi(number));
    }
    ~OwnXServer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;
    // Empty when it could not be started.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

// The probe's own peak resident memory, which it wrote to `file`, in MB.
double probePeakMb(const fs::path& file) {
    const std::string text = readFileBytes(file);
    return std::strtod(text.c_str(), nullptr) / 1024;
}

void windowGoal() {
    std::optional<OwnXServer> own;
    std::string display;
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
        display = d;
        std::printf("window: the X server of DISPLAY=%s\n", d);
    } else {
        own.emplace();
        display = own->display();
        if (display.empty()) {
            std::printf("window: no display, and Xvfb could not be started: not measured\n");
            return;
        }
        std::printf("window: no display; Xvfb started on %s\n", display.c_str());
    }
    extraEnv = {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"};
    const fs::path base = freshFolder(fs::temp_directory_path(), "vellumo-window");
    const std::string rss = (base / "rss").string();
    std::vector<double> ra, rb, rr;
    double formMb = 0, bareMb = 0;
    inTurns(
        "window first paint on X vs bare Qt window", 1.15, kRounds,
        [&] {
            const double ms = runProcess({VELLUMO_WINDOW_PROBE, rss});
            formMb = probePeakMb(rss);
            return ms;
        },
        [&] {
            const double ms = runProcess({VELLUMO_BARE_WINDOW, rss});
            bareMb = probePeakMb(rss);
            return ms;
        },
        [&] {
            ra.push_back(formMb);
            rb.push_back(bareMb);
            rr.push_back(formMb / bareMb);
        });
    extraEnv.clear();
    fs::remove_all(base);
    // The first round is the warm-up.
    ra.erase(ra.begin());
    rb.erase(rb.begin());
    rr.erase(rr.begin());
    row("window peak resident memory vs bare Qt window", median(ra), median(rb), median(rr), "MB",
        1.5);
}
#endif

} // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: vellumo_goals [VELLUMO-CLI]\n");
        return 2;
    }
    if (argc == 2) cliPath = argv[1];
    // VELLUMO_GOALS=frames,version,... measures only those (frames,
    // version, smooth, pixels, window); unset, all of them.
    const char* only = std::getenv("VELLUMO_GOALS");
    const auto wanted = [only](const std::string& name) {
        if (!only || !*only) return true;
        const std::string list = std::string(",") + only + ",";
        return list.find("," + name + ",") != std::string::npos;
    };
    std::printf("%-56s %9s %9s\n", "goal", "measured", "baseline");
    if (wanted("frames"))
        for (const bool pinned : {false, true}) {
            framesGoal(1, false, pinned);
            framesGoal(3, false, pinned);
            framesGoal(1, true, pinned);
        }
    if (wanted("version")) versionGoal();
    if (wanted("smooth")) {
        smoothGoal(false);
        smoothGoal(true);
    }
    if (wanted("pixels")) pixelsGoal();
#ifdef VELLUMO_WINDOW_PROBE
    if (wanted("window")) windowGoal();
#endif
    return 0;
}
