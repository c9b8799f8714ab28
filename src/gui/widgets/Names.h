#pragma once
// Between the core's texts and the controls' strings. File names are used
// exactly as a text box holds them, relative to the working directory, and
// never taken as patterns.
#include <QString>
#include <filesystem>
#include <string_view>

namespace vellumo {

inline std::filesystem::path fileName(const QString& text) {
    return text.toStdString();
}

// A text of the core (a message, a name), shown as it is spelt there.
inline QString qtext(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace vellumo
