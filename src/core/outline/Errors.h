#pragma once
// The two failures a command can end with: a text that is no integer, and a
// file that cannot be read or written. The window shows both in its error box.
#include <stdexcept>
#include <string>

namespace vellumo {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text handed to the integer conversion that is not an integer.
class ConversionError : public Error {
public:
    explicit ConversionError(const std::string& text);
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// A file that cannot be read, created or written, or that is refused
// (too large, too many entries). The message names the file and the reason.
class FileError : public Error {
public:
    FileError(const std::string& file, const std::string& reason);
    const std::string& file() const { return file_; }

private:
    std::string file_;
};

} // namespace vellumo
