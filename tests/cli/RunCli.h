#pragma once
// The command line's work called in-process, as the command line tests see
// it: the exit status and everything written to stdout and stderr.
#include <sstream>
#include <string>
#include <vector>

#include "Cli.h"

namespace vellumo::test {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

inline Result runLib(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    Result r;
    r.status = cli::run(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

} // namespace vellumo::test
