/*
 * Test helpers that work on files, processes and bitmaps directly. TempDir makes a fresh folder
 * with mkdtemp and removes it whole when destroyed. snapshot and restore share the Snapshot map,
 * in which the value "folder" marks a folder and any other value is written back as a file's
 * bytes. catches polls a process's Linux /proc status file. decodeBmp checks each header field of
 * an uncompressed 24-bit BMP through the bounds-checked le reader, then turns its rows into
 * top-row-first 0xRRGGBB pixels.
 */
#include "TestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace vellumo::test {

TempDir::TempDir() {
    // mkdtemp overwrites the trailing XXXXXX in place, so it needs the string's own writable
    // buffer; on success tmpl holds the name of the folder it made.
    std::string tmpl = (std::filesystem::temp_directory_path() / "vellumo-test-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    path_ = tmpl;
}

TempDir::~TempDir() {
    // The error_code overload keeps the destructor from throwing when the folder is already gone
    // or cannot be removed.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

Snapshot snapshot(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    Snapshot files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        // Keys are paths relative to the folder, so snapshots of two folders with the same
        // contents compare equal. Because a std::map orders a name before every name it prefixes,
        // restore reaches a folder before the files inside it.
        const std::string name = fs::relative(e.path(), folder).string();
        if (e.is_symlink())
            files[name] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_directory())
            files[name] = "folder";
        else
            files[name] = readFile(e.path());
    }
    return files;
}

void restore(const std::filesystem::path& folder, const Snapshot& taken) {
    // Everything under the folder goes first, so names added since the snapshot do not survive;
    // these overloads throw filesystem_error on failure.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    for (const auto& [name, bytes] : taken) {
        if (bytes == "folder")
            std::filesystem::create_directories(folder / name);
        else
            writeFile(folder / name, bytes);
    }
}

std::vector<std::string> temporaries(const std::filesystem::path& folder) {
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        if (e.path().filename().string().starts_with(".vellumo-"))
            left.push_back(e.path().filename().string());
    }
    return left;
}

bool catches(pid_t pid, int signal) {
    const std::string status = "/proc/" + std::to_string(pid) + "/status";
    // Up to 10000 reads with a 1 ms sleep between them, which gives the ten seconds the header
    // names; a missing status file means the process is gone.
    for (int i = 0; i < 10000; ++i) {
        std::FILE* f = std::fopen(status.c_str(), "r");
        if (!f) return false;
        char line[256];
        char state = 0;
        unsigned long long caught = 0;
        while (std::fgets(line, sizeof line, f)) {
            std::sscanf(line, "State: %c", &state);
            // The loop stops at the SigCgt line, so state is set only from a State line met before
            // it, and stays 0 when there was none.
            if (std::sscanf(line, "SigCgt: %llx", &caught) == 1) break;
        }
        std::fclose(f);
        // SigCgt is a hex mask with signal n at bit n-1: SIGINT, which is 2, is bit 1, mask 0x2. A
        // zombie ('Z') cannot install a handler any more, so the wait ends.
        if (caught & (1ULL << (signal - 1))) return true;
        if (state == 'Z') return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

int lineCount(const std::string& s) {
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

std::string readFile(const std::filesystem::path& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + name.string());
    // In one piece: a character at a time is slow under the sanitizers.
    std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(name)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // gcount trims the string if the file got shorter between file_size and the read.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

void writeFile(const std::filesystem::path& name, std::string_view bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + name.string());
}

std::vector<std::string> listFolder(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // directory_iterator gives no fixed order, so the names are sorted to make them comparable as
    // a list.
    std::sort(names.begin(), names.end());
    return names;
}

std::string crlf(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (auto l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

namespace {

// Reads `bytes` bytes at `at` as a little-endian unsigned number, shifting in the highest byte
// first: 36 00 00 00 gives 54. It throws before reading when the span runs past the end.
std::uint32_t le(std::string_view b, std::size_t at, int bytes) {
    if (at + static_cast<std::size_t>(bytes) > b.size())
        throw std::runtime_error("truncated at offset " + std::to_string(at));
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

void expect(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error("bad BMP: " + what);
}

} // namespace

Bitmap decodeBmp(std::string_view b) {
    expect(b.substr(0, 2) == "BM", "signature");
    expect(le(b, 2, 4) == b.size(), "file size field");
    expect(le(b, 6, 4) == 0, "reserved fields");
    const std::uint32_t dataAt = le(b, 10, 4);
    expect(le(b, 14, 4) == 40, "information header size");
    const auto width = static_cast<std::int32_t>(le(b, 18, 4));
    const auto height = static_cast<std::int32_t>(le(b, 22, 4));
    expect(width > 0 && height > 0, "bottom-up rows of positive size");
    expect(le(b, 26, 2) == 1, "planes");
    expect(le(b, 28, 2) == 24, "bits per pixel");
    expect(le(b, 30, 4) == 0, "compression");
    // Each row is padded to a multiple of 4 bytes: width 5 needs 15 bytes, and (15 + 3) / 4 * 4 =
    // 16.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    const std::uint32_t imageSize = le(b, 34, 4);
    expect(imageSize == 0 || imageSize == stride * static_cast<std::size_t>(height),
           "image size field");
    // 54 is the 14-byte file header plus the 40-byte information header; the pixel rows must end
    // exactly at the buffer's end.
    expect(dataAt >= 54 && dataAt + stride * static_cast<std::size_t>(height) == b.size(),
           "pixel data offset and length");

    Bitmap bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        const std::size_t rowAt = dataAt + static_cast<std::size_t>(row) * stride;
        const int y = height - 1 - row; // bottom row first
        for (int x = 0; x < width; ++x) {
            const std::size_t p = rowAt + static_cast<std::size_t>(x) * 3;
            const std::uint32_t blue = le(b, p, 1), green = le(b, p + 1, 1), red = le(b, p + 2, 1);
            bmp.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)] = red << 16 | green << 8 | blue;
        }
        // Padding bytes from width * 3 up to the stride must all be zero: at width 5 only offset
        // 15 of each row is checked.
        for (std::size_t pad = static_cast<std::size_t>(width) * 3; pad < stride; ++pad)
            expect(b[rowAt + pad] == 0, "row padding is not zero");
    }
    return bmp;
}

} // namespace vellumo::test
