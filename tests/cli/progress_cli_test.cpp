// vellumo-cli watched on a terminal: a long run keeps one line of progress
// on stderr, written over in place a few times a second and blanked at the
// end; nothing of it when stderr is a file or --quiet is given, which also
// drops the summary line; Ctrl+C typed on the terminal at any moment stops
// the run with exit 130 and one line, the earlier files whole and nothing of
// the commit left. The built binary runs on a pseudo-terminal of its own.
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ProgressLine.h"
#include "RunCli.h"
#include "TestSupport.h"

namespace vellumo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using test::catches;
using test::crlf;
using test::readFile;
using test::snapshot;
using test::writeFile;

constexpr unsigned short kColumns = 100;

// What a run showed: the bytes on its terminal (stderr), its stdout, how it
// ended and how long it took.
struct Shown {
    std::string terminal;
    std::string out;
    int status = -1;
    Clock::duration took{};
};

// vellumo-cli run in `cwd` with stderr on a terminal kColumns wide and
// stdout to a file. With `interruptAfter`, Ctrl+C is typed on the terminal
// that long after the program has its handler for it. With `errToFile`,
// stderr goes to a file instead, returned as `terminal`.
Shown runOnTerminal(const std::vector<std::string>& args, const fs::path& cwd,
                    std::optional<Clock::duration> interruptAfter = {}, bool errToFile = false) {
    termios mode{};
    mode.c_iflag = ICRNL;
    mode.c_oflag = OPOST | ONLCR;
    mode.c_cflag = CS8 | CREAD;
    // Ctrl+C signals, no echo of it, and what was written before it is not
    // thrown away.
    mode.c_lflag = ISIG | ICANON | NOFLSH;
    mode.c_cc[VINTR] = 3;
    mode.c_cc[VMIN] = 1;
    cfsetspeed(&mode, B38400);
    winsize size{};
    size.ws_col = kColumns;
    size.ws_row = 24;

    const fs::path outFile = cwd / ".." / "stdout";
    const fs::path errFile = cwd / ".." / "stderr";
    std::vector<std::string> words{VELLUMO_CLI};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    int master = -1;
    const Clock::time_point start = Clock::now();
    const pid_t pid = ::forkpty(&master, nullptr, &mode, &size);
    if (pid == 0) {
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || ::dup2(out, 1) < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(127);
        if (errToFile) {
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err < 0 || ::dup2(err, 2) < 0) ::_exit(127);
        }
        // The terminal's own width, not one the test runs with.
        ::unsetenv("COLUMNS");
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        ::execv(VELLUMO_CLI, argv.data());
        ::_exit(127);
    }
    Shown shown;
    if (pid < 0) return shown;
    // The run counts from when the program has its handler for Ctrl+C.
    Clock::time_point ready = start;
    std::thread interrupt([&] {
        if (!catches(pid, SIGINT)) return;
        ready = Clock::now();
        if (!interruptAfter) return;
        std::this_thread::sleep_for(*interruptAfter);
        const char ctrlC = 3;
        if (::write(master, &ctrlC, 1) != 1) ADD_FAILURE() << "Ctrl+C not typed";
    });
    // Until the last of the terminal is closed (EIO).
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0) {
            shown.terminal.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    const Clock::time_point end = Clock::now();
    interrupt.join();
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    shown.took = end - ready;
    ::close(master);
    shown.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    shown.out = readFile(outFile);
    if (errToFile) shown.terminal = readFile(errFile);
    return shown;
}

// The lines a terminal shows after the bytes: a carriage return goes back
// to the start of the line, a line feed to the next one.
std::vector<std::string> screen(const std::string& bytes) {
    std::vector<std::string> lines(1);
    std::size_t column = 0;
    for (const char c : bytes) {
        if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            lines.emplace_back();
            column = 0;
        } else {
            std::string& line = lines.back();
            if (line.size() <= column) line.resize(column + 1, ' ');
            line[column++] = c;
        }
    }
    for (std::string& line : lines)
        line.erase(line.find_last_not_of(' ') + 1);
    return lines;
}

// Each state of the progress line: the texts written after a carriage
// return that start with the command's name.
std::vector<std::string> updates(const std::string& bytes, const std::string& command) {
    std::vector<std::string> texts;
    std::stringstream in(bytes);
    std::string piece;
    while (std::getline(in, piece, '\r'))
        if (piece.rfind(command, 0) == 0) texts.push_back(piece);
    return texts;
}

class ProgressCli : public test::TempDirTest {
protected:
    fs::path w;
    std::vector<std::string> args;
    std::size_t frames = 0;
    void SetUp() override {
        w = dir / "work";
        fs::create_directory(w);
        writeFile(w / "cat.dat", crlf({"40,30", "120,30", "120,90", "40,90", "40,30", "-3,-3"}));
        writeFile(w / "dog.dat", crlf({"80,10", "150,60", "80,110", "10,60", "80,10", "-3,-3"}));
        // Six ways of 99 frames, small files: a second or two.
        std::string sheet;
        for (int i = 0; i < 6; ++i)
            sheet += std::string(i % 2 ? "dog.dat" : "cat.dat") + " frames=99 motion=rigid\n";
        writeFile(w / "long.sheet", sheet + "cat.dat\n");
        frames = 6 * 99 + 1;
        args = {"sheet", "long.sheet", "--out", "seq", "--gif", "seq.gif", "--format", "png"};
    }
};

TEST_F(ProgressCli, ALongRunShowsOneLineThatItWritesOverAndBlanks) {
    const Shown s = runOnTerminal(args, w);
    ASSERT_EQ(s.status, 0) << s.terminal;
    EXPECT_EQ(s.out, "vellumo-cli sheet: 7 keys, 6 ways, wrote 595 frames 000.png to 594.png in "
                     "seq, the GIF seq.gif\n");
    const std::vector<std::string> texts = updates(s.terminal, "vellumo-cli sheet: ");
    EXPECT_GE(texts.size(), 3u) << s.terminal;
    // At most ten a second.
    const double seconds = std::chrono::duration<double>(s.took).count();
    EXPECT_LE(static_cast<double>(texts.size()), 10 * seconds + 1) << seconds << " s";
    const std::regex said("vellumo-cli sheet: ([0-9]+) of 595 frames(, [0-9.]+ files a second, "
                          "([0-9]+ (s|min [0-9]+ s|h [0-9]+ min) left|finishing))? *");
    std::size_t done = 0;
    for (const std::string& text : texts) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(text, m, said)) << text;
        EXPECT_LT(text.size(), kColumns);
        const std::size_t now = std::stoul(m[1]);
        EXPECT_GE(now, done) << text;
        done = now;
    }
    // Nothing else on the terminal, and the line is blank at the end.
    EXPECT_EQ(s.terminal.find('\n'), std::string::npos) << s.terminal;
    EXPECT_EQ(screen(s.terminal), std::vector<std::string>{""});
    EXPECT_EQ(test::listFolder(w / "seq").size(), frames);
}

TEST_F(ProgressCli, NoLineWhenStderrIsAFileAndNoneAndNoSummaryWhenQuiet) {
    const Shown file = runOnTerminal(args, w, {}, true);
    ASSERT_EQ(file.status, 0) << file.terminal;
    EXPECT_EQ(file.terminal, "");
    EXPECT_NE(file.out, "");
    std::vector<std::string> quietArgs = args;
    quietArgs.push_back("--quiet");
    const Shown quiet = runOnTerminal(quietArgs, w);
    ASSERT_EQ(quiet.status, 0) << quiet.terminal;
    EXPECT_EQ(quiet.terminal, "");
    EXPECT_EQ(quiet.out, "");
}

// Ctrl+C typed at random moments of the run: 130 and one line, the line of
// progress blanked before it; the earlier sequence whole, or, once the files
// were being replaced, the new one; nothing of the commit left.
TEST_F(ProgressCli, CtrlCTypedOnTheTerminalStopsTheRunAndLeavesTheEarlierFilesWhole) {
    std::vector<std::string> earlierArgs = args;
    earlierArgs.insert(earlierArgs.end(), {"--line-width", "1", "--quiet"});
    ASSERT_EQ(runOnTerminal(earlierArgs, w).status, 0);
    const auto earlier = snapshot(w);
    const Shown whole = runOnTerminal(args, w);
    ASSERT_EQ(whole.status, 0);
    const auto made = snapshot(w);
    std::mt19937 random(20240602);
    std::uniform_real_distribution<double> share(0.05, 0.8);
    int stopped = 0;
    for (int attempt = 0; attempt < 12 && stopped < 5; ++attempt) {
        // The earlier sequence back, as it was.
        if (snapshot(w) != earlier) test::restore(w, earlier);
        const double at = share(random);
        SCOPED_TRACE("Ctrl+C after " + std::to_string(at) + " of a run");
        const Shown s =
            runOnTerminal(args, w, std::chrono::duration_cast<Clock::duration>(whole.took * at));
        // Done before the key came, on a machine faster than it was.
        if (s.status == 0) continue;
        ++stopped;
        EXPECT_EQ(s.status, 130) << s.terminal;
        const std::vector<std::string> lines = screen(s.terminal);
        ASSERT_EQ(lines.size(), 2u) << s.terminal;
        EXPECT_EQ(lines.back(), "");
        if (lines.front() == "vellumo-cli sheet: interrupted (SIGINT): nothing was written.") {
            EXPECT_EQ(s.out, "");
            EXPECT_EQ(snapshot(w), earlier);
        } else {
            EXPECT_EQ(lines.front(),
                      "vellumo-cli sheet: interrupted (SIGINT) too late to stop: the run was "
                      "finished.");
            EXPECT_EQ(snapshot(w), made);
        }
        EXPECT_EQ(test::temporaries(w), std::vector<std::string>{});
    }
    EXPECT_EQ(stopped, 5);
}

// The line itself: written over with blanks where a longer one stood, kept
// within the terminal, and blanked by the end.
TEST(ProgressLine, WritesOverItselfWithinItsColumnsAndBlanksAtTheEnd) {
    std::ostringstream err;
    {
        cli::ProgressLine line(err, "vellumo-cli frames", 44);
        Progress p;
        p.total = 100;
        p.done = 10;
        p.elapsed = std::chrono::seconds(2);
        line.tell(p); // cut to 43 characters
        p.done = 20;
        p.elapsed = std::chrono::seconds(0);
        line.tell(p);
        p.ended = true;
        line.tell(p);
        line.tell(p);
    }
    const std::string blanked = "\r" + std::string(36, ' ') + "\r";
    EXPECT_EQ(err.str(), "\rvellumo-cli frames: 10 of 100 frames, 5.0 f"
                         "\rvellumo-cli frames: 20 of 100 frames       " +
                             blanked);
}

// --quiet drops every subcommand's summary (match's report of what it did
// too); the files are written.
TEST_F(ProgressCli, QuietDropsTheSummaryOfEverySubcommand) {
    writeFile(w / "d.svg", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 160 120'>"
                           "<path fill='none' d='M10 10 L100 100'/></svg>");
    writeFile(w / "two.sheet", "cat.dat\ndog.dat\n");
    struct InFolder {
        fs::path old = fs::current_path();
        explicit InFolder(const fs::path& to) { fs::current_path(to); }
        ~InFolder() { fs::current_path(old); }
    } in(w);
    const std::vector<std::vector<std::string>> commands = {
        {"frames", "cat.dat", "dog.dat", "--out", "f", "--export", "3"},
        {"step", "cat.dat", "dog.dat", "--at", "0.5", "--out", "s.dat"},
        {"match", "cat.dat", "dog.dat", "--out-begin", "m1.dat", "--out-end", "m2.dat"},
        {"sheet", "two.sheet", "--out", "t"},
        {"import", "d.svg", "--out", "i.dat"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.front());
        const test::Result said = test::runLib(command);
        ASSERT_EQ(said.status, 0) << said.err;
        EXPECT_NE(said.out, "");
        std::vector<std::string> quiet = command;
        for (const char* flag : {"--quiet", "-q"}) {
            quiet.push_back(flag);
            const test::Result r = test::runLib(quiet);
            quiet.pop_back();
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, "") << flag;
            EXPECT_EQ(r.err, "") << flag;
        }
    }
    EXPECT_TRUE(fs::exists("f/cat-dog003.dat"));
}

} // namespace
} // namespace vellumo
