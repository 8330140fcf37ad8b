// SPDX-License-Identifier: MIT
#include "TerminalText.h"

#include <ostream>

namespace yotsubane::cli {

// Names pass through unchanged unless they are bound for a terminal, where they are rebuilt byte
// by byte with escapes; WriteText builds that copy only in the terminal case.
std::string TerminalText(std::string_view text, bool terminal) {
    if (!terminal) return std::string(text);
#ifdef _WIN32
    constexpr bool kEscapeBackslash = false;
#else
    constexpr bool kEscapeBackslash = true;
#endif
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes of UTF-8 characters are negative and would pass the test for
        // control characters. As unsigned they are copied whole, while 0x1B becomes \x1B.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t')
            shown += "\\t";
        else if (c == '\n')
            shown += "\\n";
        else if (c == '\r')
            shown += "\\r";
        else if (c == '\\' && kEscapeBackslash)
            shown += "\\\\";
        else if (byte < 0x20 || byte == 0x7F)
            shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
        else
            shown += c;
    }
    return shown;
}

void WriteText(std::ostream& out, std::string_view text, bool terminal) {
    if (terminal)
        out << TerminalText(text, true);
    else
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

} // namespace yotsubane::cli
