#pragma once
// The --help of vellumo-cli wrapped to the width of the terminal it is read
// on: CLI11's layout (names in a column, descriptions beside them) with every
// text broken between words.
#include <CLI/CLI.hpp>

#include <cstddef>
#include <string>
#include <string_view>

#include "Cli.h"

namespace vellumo::cli {

// The columns of the terminal on fd: COLUMNS when it holds a positive whole
// number, else what the terminal reports; kHelpWidth when fd is no terminal
// or neither says.
std::size_t terminalWidth(int fd);

// The text broken between words into lines of at most width columns: the
// first line starts at column `used` (what stands before it on its line),
// every further one with `indent` blanks. A word longer than a line stands
// alone on its own. Each newline of the text starts a new line; runs of
// blanks count as one.
std::string wrapText(std::string_view text, std::size_t width, std::size_t indent,
                     std::size_t used = 0);

// CLI11's help laid out for a width.
class WrappedHelp : public CLI::Formatter {
public:
    explicit WrappedHelp(std::size_t width);

    std::string make_description(const CLI::App* app) const override;
    std::string make_usage(const CLI::App* app, std::string name) const override;
    std::string make_option(const CLI::Option* opt, bool positional) const override;
    std::string make_subcommand(const CLI::App* sub) const override;
    std::string make_footer(const CLI::App* app) const override;

private:
    // A name in the left column and its description beside it, or below it
    // when the name fills the column.
    std::string entry(const std::string& name, const std::string& description) const;
    // Text that CLI11 ends with a newline, wrapped, keeping that newline.
    std::string paragraph(const std::string& text, std::size_t indent) const;

    std::size_t width_;
};

} // namespace vellumo::cli
