#include "outline/Errors.h"

namespace vellumo {

namespace {

// Characters that show as nothing, or as a blank that is not the blank
// (char 32) the integer rules allow: the byte-order mark, other spaces,
// joiners, direction marks, variation selectors and tags.
bool invisible(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || c == 0x34F || c == 0x61C ||
           c == 0x115F || c == 0x1160 || c == 0x1680 || c == 0x17B4 || c == 0x17B5 ||
           (c >= 0x180B && c <= 0x180F) || (c >= 0x2000 && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202F) || (c >= 0x205F && c <= 0x206F) || c == 0x3000 ||
           c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 ||
           (c >= 0xFFF0 && c <= 0xFFFB) || (c >= 0xE0000 && c <= 0xE0FFF);
}

// The length of the well-formed UTF-8 sequence at s[i] and its character,
// or 0 when the bytes there are none.
std::size_t utf8At(const std::string& s, std::size_t i, char32_t& c) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char lead = b(0);
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF;
    if (lead < 0x80) {
        c = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        c = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        c = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char cont = b(k);
        if (cont < (k == 1 ? lo : 0x80) || cont > (k == 1 ? hi : 0xBF)) return 0;
        c = c << 6 | (cont & 0x3F);
    }
    return n;
}

// The error box shows the text; a line of noise or of 100,000 digits must
// still give a readable message, so long texts are cut, and characters that
// cannot be seen, or bytes that are no character, are shown by their codes.
std::string shownText(const std::string& text) {
    constexpr std::size_t kShown = 60;
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    std::size_t i = 0;
    while (i < text.size() && i < kShown) {
        char32_t c = 0;
        std::size_t n = utf8At(text, i, c);
        const bool escaped = n == 0 || invisible(c);
        if (n == 0) n = 1;
        for (std::size_t k = i; k < i + n; ++k) {
            const auto byte = static_cast<unsigned char>(text[k]);
            if (escaped) {
                out += "\\x";
                out += hex[byte >> 4];
                out += hex[byte & 15];
            } else {
                out += static_cast<char>(byte);
            }
        }
        i += n;
    }
    if (i < text.size()) out += "... (" + std::to_string(text.size()) + " characters)";
    return out;
}

// "text" then the rest; built by appending, which GCC 12 does not
// mistake for an overlapping copy as it does `"..." + std::string&&`.
std::string quoted(const std::string& text, const std::string& rest) {
    std::string out = "\"";
    out.append(text).append("\" ").append(rest);
    return out;
}

// "begin.dat", line 3 ("7 ,8"): "7 " is not an integer.
std::string placed(const std::string& file, int line, const std::string& lineText,
                   const std::string& text) {
    std::string out = "\"";
    out.append(file)
        .append("\", line ")
        .append(std::to_string(line))
        .append(" (\"")
        .append(shownText(lineText))
        .append("\"): ")
        .append(quoted(shownText(text), "is not an integer."));
    return out;
}

} // namespace

ConversionError::ConversionError(const std::string& text)
    : Error(quoted(shownText(text), "is not an integer.")), text_(text) {}

ConversionError::ConversionError(const ConversionError& cause, const std::string& file, int line,
                                 const std::string& lineText)
    : Error(placed(file, line, lineText, cause.text())), text_(cause.text()), file_(file),
      line_(line) {}

FileError::FileError(const std::string& file, const std::string& reason)
    : Error(quoted(file, reason)), file_(file) {}

FileError::FileError(Worded, const std::string& file, const std::string& message)
    : Error(message), file_(file) {}

MissingFileError::MissingFileError(const std::string& file, std::string_view message)
    : FileError(Worded{}, file, file + ": " + std::string(message)) {}

} // namespace vellumo
