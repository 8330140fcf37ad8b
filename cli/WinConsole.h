// SPDX-License-Identifier: MIT
#pragma once
// The Windows side of yotsubane-cli's terminal: arguments as UTF-16 from the
// command line, UTF-8 output that a console shows as such, and the console
// itself for answers when standard input carries the order list.

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "WinConsoleBuf.h"

namespace yotsubane::cli {

class WinConsole {
public:
    WinConsole();

    // The arguments without the program name, in UTF-8.
    static std::vector<std::string> Arguments();
    std::ostream& Out() { return out_; }
    std::ostream& Err() { return err_; }
    bool ErrIsConsole() const { return errBuf_.IsConsole(); }
    bool OutIsConsole() const { return outBuf_.IsConsole(); }
    // Standard input when it is a console not taken by the order list, else
    // the console itself; null when there is none.
    std::istream* Answers(bool inTakenByOrder);

private:
    ConsoleBuf outBuf_;
    ConsoleBuf errBuf_;
    std::ostream out_;
    std::ostream err_;
    std::ifstream console_;
};

} // namespace yotsubane::cli
