// SPDX-License-Identifier: MIT
#pragma once
// Text saved as the editors of Windows save it, made from UTF-8 for tests.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace yotsubane::test {

// Re-encodes UTF-8 test text into the bytes of a file in one of four encodings. SavedAs either
// copies the bytes or decodes them with CodePoints and emits 16-bit units through AppendUnit. Line
// ends are a separate step, WithCrLf, which works on UTF-8 and so has to run before the encoding.
enum class Saved { Utf8, Utf8Mark, Utf16Le, Utf16Be };

// A sequence cut off by the end of the text ends it.
inline std::vector<std::uint32_t> CodePoints(std::string_view utf8) {
    std::vector<std::uint32_t> codes;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // Capping at the bytes left keeps the inner loop inside the text.
        const int length = static_cast<int>(std::min<std::size_t>(lead < 0x80   ? 1
                                                                  : lead < 0xE0 ? 2
                                                                  : lead < 0xF0 ? 3
                                                                                : 4,
                                                                  utf8.size() - i));
        // The shift leaves the lead's payload bits: length 3 gives mask 0x0F, so E5 86 99 becomes
        // 5, 0x146, then 0x5199.
        std::uint32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
        for (int k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3Fu);
        codes.push_back(code);
        i += static_cast<std::size_t>(length);
    }
    return codes;
}

inline void AppendUnit(std::string& out, std::uint32_t unit, bool bigEndian) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? std::string{high, low} : std::string{low, high};
}

// `utf8` must be valid UTF-8; UTF-16 comes with its mark.
inline std::string SavedAs(Saved as, std::string_view utf8) {
    if (as == Saved::Utf8) return std::string(utf8);
    if (as == Saved::Utf8Mark) return "\xEF\xBB\xBF" + std::string(utf8);
    const bool big = as == Saved::Utf16Be;
    std::string out;
    AppendUnit(out, 0xFEFF, big);
    for (const std::uint32_t code : CodePoints(utf8)) {
        if (code < 0x10000) {
            AppendUnit(out, code, big);
        } else {
            // Codes past 0xFFFF need a surrogate pair, high half first: U+20BB7 leaves 0x10BB7,
            // giving D842 and DFB7.
            AppendUnit(out, 0xD800 + ((code - 0x10000) >> 10), big);
            AppendUnit(out, 0xDC00 + ((code - 0x10000) & 0x3FF), big);
        }
    }
    return out;
}

inline std::string WithCrLf(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

} // namespace yotsubane::test
