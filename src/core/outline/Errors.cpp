#include "outline/Errors.h"

namespace vellumo {

namespace {

// The error box shows the text; a line of noise or of 100,000 digits must
// still give a readable message, so long texts are cut and control
// characters shown by their code.
std::string shownText(const std::string& text) {
    constexpr std::size_t kShown = 60;
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c == 127) {
            static const char* const hex = "0123456789ABCDEF";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > kShown) out += "... (" + std::to_string(text.size()) + " characters)";
    return out;
}

// "text" then the rest; built by appending, which GCC 12 does not
// mistake for an overlapping copy as it does `"..." + std::string&&`.
std::string quoted(const std::string& text, const std::string& rest) {
    std::string out = "\"";
    out.append(text).append("\" ").append(rest);
    return out;
}

} // namespace

ConversionError::ConversionError(const std::string& text)
    : Error(quoted(shownText(text), "is not an integer.")), text_(text) {}

FileError::FileError(const std::string& file, const std::string& reason)
    : Error(quoted(file, reason)), file_(file) {}

} // namespace vellumo
