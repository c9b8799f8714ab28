#pragma once
// Whole-file reading and writing. Names are used exactly as given, relative
// to the working directory, and never taken as patterns.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace vellumo {

// No outline file is anywhere near this; it keeps a file of noise from being
// pulled into memory and the window.
inline constexpr std::size_t kMaxReadBytes = 1024 * 1024;

// True when something that is not a directory has exactly this name.
bool FileExists(const std::filesystem::path& name);

// The whole file. Throws FileError when it cannot be read or is larger than
// kMaxReadBytes.
std::string readFileBytes(const std::filesystem::path& name);

// Replaces (or creates) the file only once the new content is written whole:
// a temporary file beside it is written, then renamed over it. On failure the
// earlier file is left as it was and FileError names the file and the reason.
void writeFileAtomic(const std::filesystem::path& name, std::string_view bytes);

} // namespace vellumo
