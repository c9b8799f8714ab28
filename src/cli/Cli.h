#pragma once
// vellumo-cli: the frame run and its neighbours without the window.
#include <iosfwd>
#include <string>
#include <vector>

namespace vellumo::cli {

// Exit statuses, as diff has them: 0 done (and, for check, nothing wrong),
// 1 the check found error rows, 2 trouble (usage, a file, a conversion).
inline constexpr int kExitOk = 0;
inline constexpr int kExitFound = 1;
inline constexpr int kExitTrouble = 2;

// Runs one command line (args without the program name), writing the
// summary and help to out and each failure as one line to err. Returns the
// exit status. Files are named relative to the working directory.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace vellumo::cli
