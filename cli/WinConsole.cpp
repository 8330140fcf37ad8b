// SPDX-License-Identifier: MIT
#include "WinConsole.h"

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>
#include <memory>

#include "platform/WinText.h"

namespace yotsubane::cli {
namespace {

struct LocalFreer {
    void operator()(void* p) const { LocalFree(p); }
};

} // namespace

WinConsole::WinConsole()
    : outBuf_(STD_OUTPUT_HANDLE), errBuf_(STD_ERROR_HANDLE), out_(&outBuf_), err_(&errBuf_) {
    err_.setf(std::ios::unitbuf); // as std::cerr: nothing waits behind a question
    // A list piped in is read byte for byte (no end at Ctrl-Z); a console is
    // left in text mode, where a typed line ends without its "\r".
    if (!IsConsoleHandle(GetStdHandle(STD_INPUT_HANDLE))) _setmode(_fileno(stdin), _O_BINARY);
}

std::vector<std::string> WinConsole::Arguments() {
    int count = 0;
    const std::unique_ptr<LPWSTR, LocalFreer> argv(CommandLineToArgvW(GetCommandLineW(), &count));
    std::vector<std::string> args;
    for (int i = 1; argv && i < count; ++i) args.push_back(Narrow(argv.get()[i]));
    return args;
}

std::istream* WinConsole::Answers(bool inTakenByOrder) {
    if (!inTakenByOrder && IsConsoleHandle(GetStdHandle(STD_INPUT_HANDLE))) return &std::cin;
    console_.open("CONIN$");
    return console_.is_open() ? &console_ : nullptr;
}

} // namespace yotsubane::cli
