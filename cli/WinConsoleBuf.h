// SPDX-License-Identifier: MIT
#pragma once
// The output streams of yotsubane-cli on Windows.

#include <windows.h>

#include <streambuf>
#include <vector>

namespace yotsubane::cli {

// True for a console, false for a file, a pipe or no handle.
bool IsConsoleHandle(HANDLE handle);

// UTF-8 bytes to a standard handle: as UTF-16 through WriteConsoleW when the
// handle is a console, unchanged to a file or pipe.
class ConsoleBuf : public std::streambuf {
public:
    explicit ConsoleBuf(DWORD stdHandle);
    ~ConsoleBuf() override;
    ConsoleBuf(const ConsoleBuf&) = delete;
    ConsoleBuf& operator=(const ConsoleBuf&) = delete;
    bool IsConsole() const { return isConsole_; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool Flush();

    HANDLE handle_;
    bool isConsole_;
    std::vector<char> buffer_;
};

} // namespace yotsubane::cli
