#pragma once
// open, write, close: the least any writer of these bytes has to do. The
// benchmarks set the project's writers beside it.
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <unistd.h>

namespace vellumo::bench {

// `fresh`: the name must be new (a file there is an error, not rewritten).
inline void plainWrite(const std::filesystem::path& name, std::string_view bytes,
                       bool fresh = false) {
    const int fd =
        ::open(name.c_str(), O_WRONLY | O_CREAT | (fresh ? O_EXCL : O_TRUNC) | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) std::abort();
}

} // namespace vellumo::bench
