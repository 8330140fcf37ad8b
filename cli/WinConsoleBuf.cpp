// SPDX-License-Identifier: MIT
#include "WinConsoleBuf.h"

#include <algorithm>
#include <string>

namespace yotsubane::cli {
namespace {

constexpr std::size_t kBufferSize = 4096;

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t SequenceLength(char lead) {
    const auto b = static_cast<unsigned char>(lead);
    if (b >= 0xF0) return 4;
    if (b >= 0xE0) return 3;
    if (b >= 0xC0) return 2;
    return 1;
}

// The length of the bytes up to the last character that has all its bytes;
// a character cut by the end of the buffer waits for the rest.
std::size_t CompletePrefix(const char* bytes, std::size_t size) {
    std::size_t start = size;
    for (std::size_t back = 0; back < 3 && start > 0 && IsContinuation(bytes[start - 1]); ++back) --start;
    if (start == 0) return size;
    const std::size_t lead = start - 1;
    return lead + SequenceLength(bytes[lead]) > size ? lead : size;
}

// Invalid bytes are shown as U+FFFD rather than lost.
std::wstring ForConsole(const char* bytes, std::size_t size) {
    const int length = static_cast<int>(size);
    const int units = MultiByteToWideChar(CP_UTF8, 0, bytes, length, nullptr, 0);
    if (units <= 0) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes, length, wide.data(), units);
    return wide;
}

} // namespace

bool IsConsoleHandle(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle && GetConsoleMode(handle, &mode);
}

ConsoleBuf::ConsoleBuf(DWORD stdHandle)
    : handle_(GetStdHandle(stdHandle)), isConsole_(IsConsoleHandle(handle_)), buffer_(kBufferSize) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

ConsoleBuf::~ConsoleBuf() { Flush(); }

ConsoleBuf::int_type ConsoleBuf::overflow(int_type c) {
    if (!Flush()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (pptr() == epptr()) return traits_type::eof();
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int ConsoleBuf::sync() { return Flush() ? 0 : -1; }

bool ConsoleBuf::Flush() {
    const auto size = static_cast<std::size_t>(pptr() - pbase());
    const std::size_t done = isConsole_ ? CompletePrefix(pbase(), size) : size;
    bool ok = true;
    if (isConsole_) {
        const std::wstring wide = ForConsole(pbase(), done);
        DWORD written = 0;
        ok = wide.empty() ||
             WriteConsoleW(handle_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else if (done > 0) {
        DWORD written = 0;
        ok = WriteFile(handle_, pbase(), static_cast<DWORD>(done), &written, nullptr) && written == done;
    }
    // What is kept is the start of a character, at most three bytes.
    const std::size_t kept = size - done;
    std::copy(pbase() + done, pptr(), buffer_.data());
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    pbump(static_cast<int>(kept));
    return ok;
}

} // namespace yotsubane::cli
