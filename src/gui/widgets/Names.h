#pragma once
// File names are used exactly as a text box holds them, relative to the
// working directory, and never taken as patterns.
#include <QString>
#include <filesystem>

namespace vellumo {

inline std::filesystem::path fileName(const QString& text) {
    return text.toStdString();
}

} // namespace vellumo
