#include "ProgressLine.h"

#include <ostream>
#include <utility>

namespace vellumo::cli {

ProgressLine::ProgressLine(std::ostream& err, std::string command, std::size_t columns)
    : err_(err), command_(std::move(command)), columns_(columns) {}

ProgressLine::~ProgressLine() {
    blank();
}

void ProgressLine::tell(const Progress& progress) {
    if (progress.ended) {
        blank();
        return;
    }
    std::string text = command_ + ": " + progressText(progress);
    // The last column left free: a line that filled it would wrap on some
    // terminals, and the carriage return would then go back only to the
    // second line.
    if (columns_ > 0 && text.size() >= columns_) text.resize(columns_ - 1);
    const std::size_t width = text.size();
    if (width < shown_) text.append(shown_ - width, ' ');
    err_ << '\r' << text << std::flush;
    shown_ = width;
}

ProgressSink ProgressLine::sink() {
    return [this](const Progress& progress) { tell(progress); };
}

void ProgressLine::blank() {
    if (shown_ == 0) return;
    err_ << '\r' << std::string(shown_, ' ') << '\r' << std::flush;
    shown_ = 0;
}

} // namespace vellumo::cli
