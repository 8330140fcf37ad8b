// SPDX-License-Identifier: MIT
#include "WindowsNames.h"

#include <array>

#include "Utf8.h"

namespace yotsubane {
namespace {

constexpr std::string_view kRefusedChars = "\\/:*?\"<>|";

// The digits Windows takes after COM and LPT: 1 to 9 and the superscripts
// one to three (U+00B9, U+00B2, U+00B3, two bytes each in UTF-8).
bool IsPortNumber(std::string_view digit) {
    if (digit.size() == 1) return digit[0] >= '1' && digit[0] <= '9';
    return digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

} // namespace

bool IsWindowsDeviceName(std::string_view name) {
    std::string_view base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    static constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN",    "AUX",
                                                                 "NUL", "CONIN$", "CONOUT$"};
    for (const auto device : kDevices)
        if (EqualsAsciiNoCase(base, device)) return true;
    if (base.size() < 4 || !IsPortNumber(base.substr(3))) return false;
    return EqualsAsciiNoCase(base.substr(0, 3), "COM") || EqualsAsciiNoCase(base.substr(0, 3), "LPT");
}

std::optional<char> FirstRefusedCharacter(std::string_view name) {
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || kRefusedChars.find(c) != std::string_view::npos) return c;
    return std::nullopt;
}

std::optional<std::size_t> Utf16Units(std::string_view name) {
    if (!IsValidUtf8(name)) return std::nullopt;
    std::size_t units = 0;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = Utf8CharLength(name, at);
        units += length == 4 ? 2 : 1; // past U+FFFF: a surrogate pair
        at += length;
    }
    return units;
}

std::string WindowsStoredName(std::string name) {
    const auto last = name.find_last_not_of(". ");
    name.erase(last == std::string::npos ? 0 : last + 1);
    if (IsWindowsDeviceName(name)) name.clear();
    return name;
}

bool IsValidWindowsName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || FirstRefusedCharacter(name)) return false;
    const auto units = Utf16Units(name);
    return units && *units <= kMaxWindowsNameUnits;
}

} // namespace yotsubane
