#pragma once
// The progress of a long subcommand as one line on the terminal that stderr
// is: written over in place at each telling, and blanked at the end, so that
// what the command prints next starts a clean line. Nothing but blanks and
// carriage returns move it, so it works on any terminal.
#include <cstddef>
#include <iosfwd>
#include <string>

#include "outline/Progress.h"

namespace vellumo::cli {

class ProgressLine {
public:
    // "vellumo-cli sheet" as `command`; the line is kept within `columns`.
    ProgressLine(std::ostream& err, std::string command, std::size_t columns);
    // Blanks what is shown, if anything.
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Shows the progress; an end blanks the line.
    void tell(const Progress& progress);
    // The sink a sequence writer tells.
    ProgressSink sink();

private:
    void blank();

    std::ostream& err_;
    std::string command_;
    std::size_t columns_;
    std::size_t shown_ = 0; // the columns the line now takes
};

} // namespace vellumo::cli
