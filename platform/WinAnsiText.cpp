// SPDX-License-Identifier: MIT
// The ANSI code page of the system's locale through MultiByteToWideChar,
// strictly. Not GetACP(): the programs' manifest makes their own code page
// UTF-8, while Notepad's "ANSI" is the locale's. The whole text is converted
// in one call; only a text that fails is walked character by character (a
// lead byte and its trail byte, as the code page tells them) to find where.

#include <windows.h>

#include <climits>
#include <optional>

#include "AnsiText.h"
#include "WinText.h"

namespace yotsubane {
namespace {

std::optional<std::wstring> Converted(UINT codePage, std::string_view bytes) {
    if (bytes.empty()) return std::wstring();
    if (bytes.size() > INT_MAX) return std::nullopt;
    const int size = static_cast<int>(bytes.size());
    const int units = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (units <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), units);
    for (const wchar_t unit : wide)
        if (IsAnsiStandIn(static_cast<char32_t>(unit))) return std::nullopt;
    return wide;
}

std::size_t FirstBadByte(UINT codePage, std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const bool lead = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(bytes[i])) != 0;
        const std::size_t length = lead && i + 1 < bytes.size() ? 2 : 1;
        if (!Converted(codePage, bytes.substr(i, length))) return i;
        i += length;
    }
    return bytes.size(); // only a text too long for one call
}

// CP_UTF8 where the locale has no ANSI code page of its own.
UINT SystemAnsiCodePage() {
    DWORD codePage = 0;
    const int read = GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                                    reinterpret_cast<LPWSTR>(&codePage), sizeof(codePage) / sizeof(wchar_t));
    return read == 0 || codePage == 0 ? CP_UTF8 : codePage;
}

} // namespace

std::string AnsiCodePageName() {
    const UINT codePage = SystemAnsiCodePage();
    if (codePage == CP_UTF8) return {};
    if (codePage == 932) return "Shift-JIS (CP932)";
    return "CP" + std::to_string(codePage);
}

TAnsiDecoded DecodeAnsiText(std::string_view bytes) {
    const UINT codePage = SystemAnsiCodePage();
    if (codePage == CP_UTF8) return {{}, 0};
    if (const auto wide = Converted(codePage, bytes)) return {Narrow(*wide), std::string_view::npos};
    return {{}, FirstBadByte(codePage, bytes)};
}

} // namespace yotsubane
