// SPDX-License-Identifier: MIT
#pragma once
// Text saved in the "ANSI" code page, as Notepad on a Japanese Windows and
// older programs save it: the ANSI code page of the system's locale on
// Windows (whatever the program's own, which is UTF-8), CP932
// (Microsoft's Shift-JIS, with the NEC and IBM extensions) elsewhere. Read
// strictly, so that bytes of another encoding are never taken for text.

#include <cstddef>
#include <string>
#include <string_view>

namespace yotsubane {

// "Shift-JIS (CP932)", or "CP1252" and the like for another ANSI code page;
// empty on a Windows whose locale has no ANSI code page but UTF-8.
std::string AnsiCodePageName();

struct TAnsiDecoded {
    std::string text; // UTF-8
    // Where the first character that cannot be read starts; npos when none.
    std::size_t badByte = std::string_view::npos;
};

// A byte sequence that the code page does not map, or maps only to a C1
// control or a private-use character (Windows gives those to 0x80 and the
// user-defined area; they are no text anyone wrote), is a bad character.
TAnsiDecoded DecodeAnsiText(std::string_view bytes);

// The characters that count as bad although the code page maps them.
constexpr bool IsAnsiStandIn(char32_t code) {
    return (code >= 0x80 && code <= 0x9F) || (code >= 0xE000 && code <= 0xF8FF);
}

} // namespace yotsubane
