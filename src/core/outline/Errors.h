#pragma once
// The failures a command of the core can end with: a text that is no integer,
// a file that cannot be read or written (or is not there), and a value that a
// routine refuses. The window shows them in its error box, the command line
// as its one line of trouble.
#include <stdexcept>
#include <string>
#include <string_view>

namespace vellumo {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text handed to the integer conversion that is not an integer. The
// message names the text; where the text came from a file, it names the
// file, the line (counted from 1) and what the line reads first. Characters
// that cannot be seen are shown by their bytes ("\xEF\xBB\xBF10").
class ConversionError : public Error {
public:
    explicit ConversionError(const std::string& text);
    // The same failure, placed on a line of a file.
    ConversionError(const ConversionError& cause, const std::string& file, int line,
                    const std::string& lineText);
    const std::string& text() const { return text_; }
    // Empty and 0 for a text that did not come from a file.
    const std::string& file() const { return file_; }
    int line() const { return line_; }

private:
    std::string text_;
    std::string file_;
    int line_ = 0;
};

// A file that cannot be read, created or written, or that is refused
// (too large, too many entries). The message names the file and the reason.
class FileError : public Error {
public:
    FileError(const std::string& file, const std::string& reason);
    const std::string& file() const { return file_; }

protected:
    struct Worded {};
    // The message as given, already naming the file.
    FileError(Worded, const std::string& file, const std::string& message);

private:
    std::string file_;
};

// A file that was to be read and is not there, reported as "name: message"
// with the window's own message for it ("Begining data file is not found.").
class MissingFileError : public FileError {
public:
    MissingFileError(const std::string& file, std::string_view message);
};

} // namespace vellumo
