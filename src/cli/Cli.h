#pragma once
// vellumo-cli: the frame run and its neighbours without the window.
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace vellumo::cli {

// Exit statuses, as diff has them: 0 done (and, for check, nothing wrong),
// 1 the check found error rows, 2 trouble (usage, a file, a conversion).
inline constexpr int kExitOk = 0;
inline constexpr int kExitFound = 1;
inline constexpr int kExitTrouble = 2;

// The width help is wrapped to when it is not written to a terminal (a
// pipe, a file, help2man).
inline constexpr std::size_t kHelpWidth = 80;

// Runs one command line (args without the program name), writing the
// summary and help to out and each failure as one line to err. Returns the
// exit status. Files are named relative to the working directory. Help is
// wrapped to helpWidth columns. With progressColumns, err is a terminal that
// wide: a long subcommand keeps one line of progress on it while it works.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        std::size_t helpWidth = kHelpWidth, std::size_t progressColumns = 0);

} // namespace vellumo::cli
