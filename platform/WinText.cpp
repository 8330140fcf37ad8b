// SPDX-License-Identifier: MIT
#include "WinText.h"

#include <windows.h>

#include <climits>

namespace yotsubane {

// Converts text between UTF-8 and UTF-16 and upper-cases names for comparison. Both conversions
// call the Win32 function twice, first for the length and then to fill a string of just that size.
// Widening refuses invalid input, while narrowing replaces what it cannot express. The Win32
// lengths are ints, hence the checks against INT_MAX.
std::optional<std::wstring> Widen(std::string_view utf8) {
    if (utf8.empty()) return std::wstring();
    if (utf8.size() > INT_MAX) return std::nullopt;
    const int length = static_cast<int>(utf8.size());
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    if (units <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(), units);
    return wide;
}

// Empty input, input beyond INT_MAX units and a failed conversion all give an empty string, so a
// caller cannot tell them apart.
std::string Narrow(std::wstring_view wide) {
    if (wide.empty() || wide.size() > INT_MAX) return std::string();
    const int length = static_cast<int>(wide.size());
    // With flags of 0 an unpaired surrogate is replaced and does not make the call fail.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::string();
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

// The invariant locale maps unit for unit, as the ordinal comparison does;
// a name it cannot map keeps its units, which then compare exactly.
std::wstring UpperOrdinal(std::wstring_view wide) {
    std::wstring upper(wide);
    if (upper.empty() || upper.size() > INT_MAX) return upper;
    const int length = static_cast<int>(upper.size());
    std::wstring mapped(upper.size(), L'\0');
    // The output buffer is exactly as long as the input, so a longer mapping fails and the
    // original units are returned.
    const int units = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, upper.data(), length,
                                    mapped.data(), length, nullptr, nullptr, 0);
    return units == length ? mapped : upper;
}

std::optional<std::string> UpperOrdinal(std::string_view utf8) {
    const auto wide = Widen(utf8);
    if (!wide) return std::nullopt;
    // Widened text has no unpaired surrogates, so narrowing it again loses nothing.
    return Narrow(UpperOrdinal(*wide));
}

} // namespace yotsubane
