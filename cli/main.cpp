// yotsubane-cli: the renaming engine from a terminal.

#include <unistd.h>

#include <fstream>
#include <iostream>

#include "CliRun.h"
#include "platform/FileSystem.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::ifstream terminal;
    yotsubane::cli::CliIo io{std::cin, std::cout, std::cerr, nullptr, isatty(STDERR_FILENO) == 1};
    io.answers = [&terminal](bool inTakenByOrder) -> std::istream* {
        if (!inTakenByOrder && isatty(STDIN_FILENO) == 1) return &std::cin;
        terminal.open("/dev/tty");
        return terminal.is_open() ? &terminal : nullptr;
    };
    const auto fs = yotsubane::MakeNativeFileSystem();
    const int status = yotsubane::cli::RunCli(args, io, *fs);
    std::cout.flush();
    return status;
}
