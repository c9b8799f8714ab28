// vellumo-cli --help wrapped to the terminal: the wrapping itself, the width
// a terminal (or none) gives, every help at several widths (within the
// width, the same words in the same paragraphs as unwrapped), and the
// program on a pseudo-terminal and into a file.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Cli.h"
#include "HelpFormat.h"
#include "TestSupport.h"

namespace vellumo::cli {
namespace {

struct WrapCase {
    std::string text;
    std::size_t width, indent, used;
    std::string wrapped;
};

TEST(WrapText, BreaksBetweenWordsWithinTheWidth) {
    const std::vector<WrapCase> cases = {
        {"", 10, 0, 0, ""},
        {"one two three", 80, 0, 0, "one two three"},
        // Exactly full, then one column over.
        {"aaaa bbbb", 9, 0, 0, "aaaa bbbb"},
        {"aaaa bbbbb", 9, 0, 0, "aaaa\nbbbbb"},
        // Continuation lines indented; the first starts after what is before it.
        {"aa bb cc dd", 10, 4, 4, "aa bb\n    cc dd"},
        {"aa bb cc", 8, 2, 0, "aa bb cc"},
        {"aa bb cc", 7, 2, 0, "aa bb\n  cc"},
        // A word longer than the line stands alone, not cut.
        {"a verylongword b", 6, 0, 0, "a\nverylongword\nb"},
        {"verylongword", 6, 3, 3, "verylongword"},
        // Runs of blanks are one; the text's own newlines stay, an empty
        // line without the indent's blanks.
        {"a   b  ", 80, 0, 0, "a b"},
        {"first line\nsecond", 80, 4, 0, "first line\n    second"},
        {"a\n\nb", 80, 4, 0, "a\n\n    b"},
        // Columns are characters, not bytes.
        {"\xC3\xA9\xC3\xA9 ab", 5, 0, 0, "\xC3\xA9\xC3\xA9 ab"},
    };
    for (const WrapCase& c : cases)
        EXPECT_EQ(wrapText(c.text, c.width, c.indent, c.used), c.wrapped)
            << "\"" << c.text << "\" in " << c.width;
}

// COLUMNS for the life of the object, or unset.
class Columns {
public:
    explicit Columns(const char* value) {
        if (const char* was = std::getenv("COLUMNS")) was_ = was;
        if (value)
            setenv("COLUMNS", value, 1);
        else
            unsetenv("COLUMNS");
    }
    ~Columns() {
        if (was_)
            setenv("COLUMNS", was_->c_str(), 1);
        else
            unsetenv("COLUMNS");
    }

private:
    std::optional<std::string> was_;
};

// A pseudo-terminal whose far end reports `columns`.
class Terminal {
public:
    explicit Terminal(unsigned short columns) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
        winsize size{};
        size.ws_row = 24;
        size.ws_col = columns;
        ioctl(slave_, TIOCSWINSZ, &size);
    }
    ~Terminal() {
        if (slave_ >= 0) close(slave_);
        if (master_ >= 0) close(master_);
    }
    int fd() const { return slave_; }
    int master() const { return master_; }
    // The far end closed here, so that reading the master ends once every
    // other holder of it has closed it.
    void closeFar() {
        close(slave_);
        slave_ = -1;
    }

private:
    int master_ = -1;
    int slave_ = -1;
};

TEST(TerminalWidth, ColumnsThenTheTerminalAndEightyWithoutOne) {
    Terminal wide(100);
    ASSERT_GE(wide.fd(), 0) << "no pseudo-terminal";
    Terminal unsized(0);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    struct Case {
        const char* columns;
        int fd;
        std::size_t width;
    };
    const std::vector<Case> cases = {
        {nullptr, wide.fd(), 100},
        {"132", wide.fd(), 132},
        {"0", wide.fd(), 100},
        {"-5", wide.fd(), 100},
        {"wide", wide.fd(), 100},
        {"", wide.fd(), 100},
        {nullptr, unsized.fd(), 80},
        {"60", unsized.fd(), 60},
        // Not a terminal: 80, whatever COLUMNS says.
        {nullptr, pipeEnds[1], 80},
        {"132", pipeEnds[1], 80},
    };
    for (const Case& c : cases) {
        Columns columns(c.columns);
        EXPECT_EQ(terminalWidth(c.fd), c.width)
            << "COLUMNS=" << (c.columns ? c.columns : "(unset)") << " on fd " << c.fd;
    }
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

std::string helpAt(const std::vector<std::string>& args, std::size_t width) {
    std::ostringstream out, err;
    EXPECT_EQ(run(args, out, err, width), kExitOk);
    EXPECT_EQ(err.str(), "");
    return out.str();
}

// The words of each paragraph (the text between empty lines), in order.
std::vector<std::string> paragraphs(const std::string& text) {
    std::vector<std::string> all{""};
    std::istringstream lines(text);
    std::string line, word;
    while (std::getline(lines, line)) {
        if (line.empty()) all.emplace_back();
        std::istringstream words(line);
        while (words >> word)
            all.back() += word + " ";
    }
    return all;
}

TEST(Help, EveryHelpFitsItsWidthWithTheSameWords) {
    const std::vector<std::vector<std::string>> helps = {{"--help"},          {"frames", "--help"},
                                                         {"step", "--help"},  {"check", "--help"},
                                                         {"match", "--help"}, {"sheet", "--help"}};
    for (const auto& args : helps) {
        const std::string unbroken = helpAt(args, 100000);
        for (std::size_t width : {50u, 80u, 132u}) {
            const std::string help = helpAt(args, width);
            std::istringstream lines(help);
            std::string line;
            while (std::getline(lines, line)) {
                EXPECT_LE(line.size(), width) << args.front() << " at " << width << ":\n" << line;
                EXPECT_TRUE(line.empty() || line.back() != ' ') << "\"" << line << "\"";
            }
            EXPECT_EQ(paragraphs(help), paragraphs(unbroken)) << args.front() << " at " << width;
        }
    }
}

// At 80 columns a description goes on under itself, beside the names.
TEST(Help, DescriptionsGoOnInTheirColumn) {
    const std::string help = helpAt({"frames", "--help"}, 80);
    EXPECT_NE(help.find("  --width INT 1-4096=160      frame width in pixels, 1 to 4096; the "
                        "height is\n"
                        "                              width x 3/4, rounded half to even\n"),
              std::string::npos)
        << help;
    EXPECT_NE(help.find("  --motion TEXT:{linear,rigid,intrinsic}=linear\n"
                        "                              how each stroke moves:"),
              std::string::npos)
        << help;
}

// The program itself: wrapped to the terminal its output goes to, and to 80
// columns into a file whatever COLUMNS says.
TEST(Help, TheProgramWrapsToItsTerminal) {
    Columns unset(nullptr);
    Terminal terminal(60);
    ASSERT_GE(terminal.fd(), 0) << "no pseudo-terminal";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(terminal.fd(), STDOUT_FILENO);
        execl(VELLUMO_CLI, VELLUMO_CLI, "frames", "--help", static_cast<char*>(nullptr));
        _exit(127);
    }
    terminal.closeFar();
    std::string shown;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(terminal.master(), buffer, sizeof buffer)) > 0)
        shown.append(buffer, static_cast<std::size_t>(got));
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The terminal ends its lines with CR LF.
    std::string lines;
    for (char c : shown)
        if (c != '\r') lines += c;
    EXPECT_EQ(lines, helpAt({"frames", "--help"}, 60));

    test::TempDir dir;
    const std::string file = (dir / "help.txt").string();
    const std::string command = "COLUMNS=40 " + test::shellQuoted(VELLUMO_CLI) +
                                " frames --help >" + test::shellQuoted(file);
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(test::readFile(file), helpAt({"frames", "--help"}, 80));
}

} // namespace
} // namespace vellumo::cli
