/*
 * Wraps CLI11's help text to the width of the terminal it is read on. terminalWidth picks that
 * width, and wrapText breaks a text between words, counting one column per UTF-8 character.
 * WrappedHelp overrides CLI11's formatter pieces. Each passes CLI11's own text through either
 * paragraph (a whole block) or entry (name column plus description). Both of these call wrapText
 * with the width given at construction and with the name column that the constructor sets.
 */
#include "HelpFormat.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "outline/IntText.h"

namespace vellumo::cli {

namespace {

// The columns a UTF-8 text takes: one for each character.
std::size_t columns(std::string_view text) {
    // Counts every byte that is not a continuation byte (10xxxxxx), so "é", two bytes, counts as
    // one column.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// CLI11's left column is 30 wide; a narrow terminal gives it less, so that
// the descriptions keep most of the line.
std::size_t nameColumn(std::size_t width) {
    // Three eighths of the width, capped at 30: for 80 columns that is 30, for 40 columns it is 15
    // (the division truncates).
    return std::min<std::size_t>(30, width * 3 / 8);
}

} // namespace

std::size_t terminalWidth(int fd) {
    // Output that is not a terminal, such as a pipe or file, gets the fixed width, and COLUMNS is
    // not consulted then.
    if (isatty(fd) == 0) return kHelpWidth;
    std::int32_t columns = 0;
    const char* given = std::getenv("COLUMNS");
    // A COLUMNS that is unset, unreadable or not above zero falls through to what the terminal
    // itself reports.
    if (given != nullptr && TryDecimalToInt(given, columns) && columns > 0)
        return static_cast<std::size_t>(columns);
    winsize size{};
    // A terminal that reports zero columns is treated as one that reports nothing.
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return kHelpWidth;
}

std::string wrapText(std::string_view text, std::size_t width, std::size_t indent,
                     std::size_t used) {
    std::string out;
    std::size_t column = used;
    bool lineHasWord = false;
    // The blanks of a new line are written with its first word, so that an
    // empty line stays empty.
    bool blanksDue = false;
    auto newLine = [&] {
        out += '\n';
        column = indent;
        lineHasWord = false;
        blanksDue = true;
    };
    std::size_t at = 0;
    // The test is <= so that a text ending in a newline still yields that last, empty line. It
    // gets its newline but no blanks, since no word follows.
    while (at <= text.size()) {
        // With no further newline, find gives npos and the minimum makes the rest of the text the
        // last line.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        std::size_t w = 0;
        // Runs of blanks are skipped here; a single blank is written between words below.
        while (w < line.size()) {
            if (line[w] == ' ') {
                ++w;
                continue;
            }
            const std::size_t wordEnd = std::min(line.find(' ', w), line.size());
            const std::string_view word = line.substr(w, wordEnd - w);
            const std::size_t wide = columns(word);
            // A line breaks only when it already holds a word, so a word wider than the line
            // stands alone. Example: width 20, column 15, a 5-column word needs 15+1+5 = 21 > 20,
            // so it goes to a new line.
            if (lineHasWord && column + 1 + wide > width) newLine();
            if (lineHasWord) {
                out += ' ';
                ++column;
            } else if (blanksDue) {
                out.append(indent, ' ');
                blanksDue = false;
            }
            out += word;
            column += wide;
            lineHasWord = true;
            w = wordEnd;
        }
        // The last piece of text ends the output without a newline of its own.
        if (end == text.size()) break;
        newLine();
        at = end + 1;
    }
    return out;
}

WrappedHelp::WrappedHelp(std::size_t width) : width_(width) {
    column_width(nameColumn(width));
}

std::string WrappedHelp::paragraph(const std::string& text, std::size_t indent) const {
    // An empty section stays empty, so CLI11's absent parts add no blank line.
    if (text.empty()) return text;
    std::string_view body = text;
    // CLI11's closing newline is taken off before wrapping and put back after, so it does not turn
    // into an extra empty line.
    if (body.back() == '\n') body.remove_suffix(1);
    return wrapText(body, width_, indent) + "\n";
}

std::string WrappedHelp::make_description(const CLI::App* app) const {
    return paragraph(CLI::Formatter::make_description(app), 0);
}

std::string WrappedHelp::make_usage(const CLI::App* app, std::string name) const {
    // A long usage line goes on under its own words, past "Usage: ".
    return paragraph(CLI::Formatter::make_usage(app, std::move(name)),
                     get_label("Usage").size() + 2);
}

// The left column holds the option's names followed by what CLI11 adds after them, such as the
// type name and default.
std::string WrappedHelp::make_option(const CLI::Option* opt, bool positional) const {
    return entry(make_option_name(opt, positional) + make_option_opts(opt), make_option_desc(opt));
}

std::string WrappedHelp::make_subcommand(const CLI::App* sub) const {
    return entry(sub->get_display_name(true), sub->get_description());
}

std::string WrappedHelp::make_footer(const CLI::App* app) const {
    return paragraph(CLI::Formatter::make_footer(app), 0);
}

// Example with a 30-column name column: "  --out FILE" takes 12 columns and is padded with 18
// blanks. A name of 30 columns or more goes alone on its line, and the description starts on the
// next line at column 30. Either way wrapText continues from column 30 and indents every further
// line to it.
std::string WrappedHelp::entry(const std::string& name, const std::string& description) const {
    std::string out = "  " + name;
    if (!description.empty()) {
        const std::size_t used = columns(out);
        if (used >= column_width_)
            out += "\n" + std::string(column_width_, ' ');
        else
            out.append(column_width_ - used, ' ');
        out += wrapText(description, width_, column_width_, column_width_);
    }
    return out + "\n";
}

} // namespace vellumo::cli
