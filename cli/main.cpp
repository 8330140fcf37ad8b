// SPDX-License-Identifier: MIT
// yotsubane-cli: the renaming engine from a terminal.

#ifdef _WIN32
#include "WinConsole.h"
#else
#include <unistd.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "CliRun.h"
#include "ColourChoice.h"
#include "StopSignals.h"
#include "platform/FileSystem.h"
#include "platform/JournalFile.h"
#include "platform/Messages.h"
#include "platform/Trash.h"

#ifdef _WIN32
int main() {
    std::ios::sync_with_stdio(false);
    yotsubane::UseUserLanguage();
    // First made, last gone: a closing console waits for everything below.
    const yotsubane::cli::StopSignals signals;
    yotsubane::cli::WinConsole console;
    yotsubane::cli::CliIo io{std::cin, console.Out(),          console.Err(),
                             nullptr,  console.ErrIsConsole(), console.OutIsConsole()};
    io.stop = signals.Flag();
    io.stopSignal = [&signals] { return signals.Signal(); };
    io.answers = [&console](bool inTakenByOrder) { return console.Answers(inTakenByOrder); };
    const auto fs = yotsubane::MakeNativeFileSystem();
    const auto trash = yotsubane::MakeNativeTrash();
    io.stateFolder = yotsubane::DefaultStateFolder();
    io.trash = trash.get();
    const int status = yotsubane::cli::RunCli(console.Arguments(), io, *fs);
    console.Out().flush();
    return status;
}
#else
int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
#ifdef __GLIBC__
    // A batch of a million files makes and drops tables of megabytes one
    // after another. glibc would raise its threshold for such blocks after
    // the first is freed and then keep their room in its heap once they go:
    // held at 256 KiB, every large block comes from the system and goes back.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    yotsubane::UseUserLanguage();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const yotsubane::cli::StopSignals signals;
    std::ifstream terminal;
    yotsubane::cli::CliIo io{
        std::cin, std::cout, std::cerr, nullptr, isatty(STDERR_FILENO) == 1, isatty(STDOUT_FILENO) == 1};
    io.outColour = yotsubane::cli::ColourWanted(yotsubane::cli::ColourWhen::Auto, io.outIsTerminal,
                                                [](const char* name) { return std::getenv(name); });
    io.stop = signals.Flag();
    io.stopSignal = [&signals] { return signals.Signal(); };
    io.answers = [&terminal](bool inTakenByOrder) -> std::istream* {
        if (!inTakenByOrder && isatty(STDIN_FILENO) == 1) return &std::cin;
        terminal.open("/dev/tty");
        return terminal.is_open() ? &terminal : nullptr;
    };
    const auto fs = yotsubane::MakeNativeFileSystem();
    const auto trash = yotsubane::MakeNativeTrash();
    io.stateFolder = yotsubane::DefaultStateFolder();
    io.trash = trash.get();
    const int status = yotsubane::cli::RunCli(args, io, *fs);
    std::cout.flush();
    // Out without unwinding, so that the handlers stay to the end: a stop that
    // comes once the work is done must not end the process by default.
    std::exit(status);
}
#endif
