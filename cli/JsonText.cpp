// SPDX-License-Identifier: MIT
#include "JsonText.h"

#include <ostream>

#include "platform/Utf8.h"

namespace yotsubane::cli {
namespace {

// Both writers send their quoted string straight to the stream: one goes through the text
// character by character and escapes or replaces where needed, the other turns each byte into two
// digits.
constexpr char kHex[] = "0123456789abcdef";

void WriteEscaped(std::ostream& out, unsigned char byte) {
    switch (byte) {
    case '"': out << "\\\""; return;
    case '\\': out << "\\\\"; return;
    case '\b': out << "\\b"; return;
    case '\f': out << "\\f"; return;
    case '\n': out << "\\n"; return;
    case '\r': out << "\\r"; return;
    case '\t': out << "\\t"; return;
    default: out << "\\u00" << kHex[byte >> 4] << kHex[byte & 0xF];
    }
}

} // namespace

void WriteJsonString(std::ostream& out, std::string_view text) {
    out << '"';
    for (std::size_t pos = 0; pos < text.size();) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        // A valid character outside ASCII takes at least two bytes, so length 1 on a byte from
        // 0x80 up marks an invalid one. It is replaced alone, and the next byte is examined
        // afresh.
        const std::size_t length = Utf8CharLength(text, pos);
        if (byte < 0x20 || byte == '"' || byte == '\\' || byte == 0x7F)
            WriteEscaped(out, byte);
        else if (byte >= 0x80 && length == 1)
            out << "\xEF\xBF\xBD"; // U+FFFD: the byte starts no valid character
        else
            out.write(text.data() + pos, static_cast<std::streamsize>(length));
        pos += length;
    }
    out << '"';
}

void WriteJsonHex(std::ostream& out, std::string_view text) {
    out << '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        out << kHex[byte >> 4] << kHex[byte & 0xF];
    }
    out << '"';
}

} // namespace yotsubane::cli
