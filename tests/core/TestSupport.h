#pragma once
// Helpers shared by the core tests: a temporary folder, plain file access
// that does not go through the core, and a small BMP reader of our own.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace vellumo::test {

// A fresh folder of its own, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A test with a temporary folder in `dir`.
class TempDirTest : public ::testing::Test {
protected:
    TempDir dir;
};

std::string readFile(const std::filesystem::path& name);
void writeFile(const std::filesystem::path& name, std::string_view bytes);
// The names in a folder, sorted.
std::vector<std::string> listFolder(const std::filesystem::path& folder);

// Everything under a folder by its name there: a file's bytes, "folder",
// or "-> target" for a link.
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshot(const std::filesystem::path& folder);
// The folder made what the snapshot took again (files and folders).
void restore(const std::filesystem::path& folder, const Snapshot& taken);
// This program's temporaries anywhere under the folder, by name.
std::vector<std::string> temporaries(const std::filesystem::path& folder);

// Waits until the process has its own handler for the signal; false when
// it has ended first, or not within ten seconds.
bool catches(pid_t pid, int signal);

// The text as one word of a shell command line.
std::string shellQuoted(const std::string& s);
// The number of "\n" in the text.
int lineCount(const std::string& s);

// Each line followed by CR LF.
std::string crlf(std::initializer_list<std::string_view> lines);

// A decoded bitmap: pixels as 0xRRGGBB, top row first.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// Reads an uncompressed 24-bit BMP and checks its headers on the way;
// throws std::runtime_error naming the first thing that is wrong.
Bitmap decodeBmp(std::string_view bytes);

} // namespace vellumo::test
