// SPDX-License-Identifier: MIT
#pragma once
// Characters of UTF-8 text: a lead byte with its continuation bytes, or a
// byte that starts no valid sequence, which is a character of its own.

#include <cstddef>
#include <string>
#include <string_view>

namespace yotsubane {

// The byte length of the character that starts at `pos` (1 when `pos` is not
// the start of a valid multi-byte sequence). `pos` must be inside `text`.
std::size_t Utf8CharLength(std::string_view text, std::size_t pos);
// Valid UTF-8: no stray byte, overlong form, surrogate or code past U+10FFFF.
bool IsValidUtf8(std::string_view text);
// Where the first character that is no valid UTF-8 starts; npos when none.
std::size_t FirstInvalidUtf8(std::string_view text);

// True when `pos` is where a character starts, walking from the beginning.
bool IsCharBoundary(std::string_view text, std::size_t pos);

// The number of characters in `text`.
std::size_t Utf8CharCount(std::string_view text);

inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// The text with a-z as A-Z; every other byte as it is.
std::string AsciiUpperCopy(std::string_view text);
// Equal but for the case of ASCII letters.
inline bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

} // namespace yotsubane
