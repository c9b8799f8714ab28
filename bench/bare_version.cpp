// The least a C++ command that answers --version does: the baseline of
// vellumo-cli's start-up, built and linked as it is (the same libraries,
// the C++ runtime linked in), so that what is left is the command's own.
#include <iostream>

int main() {
    std::cout << "vellumo-cli 0.0.0\n";
    return 0;
}
