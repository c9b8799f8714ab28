// vellumo-cli: the command line on the same core as the window.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "Cli.h"
#include "HelpFormat.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return vellumo::cli::run(args, std::cout, std::cerr,
                             vellumo::cli::terminalWidth(STDOUT_FILENO));
}
