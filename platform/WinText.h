// SPDX-License-Identifier: MIT
#pragma once
// UTF-8 and UTF-16 at the edge of the wide Win32 API. The ANSI code page is
// never involved: it is not UTF-8 on most systems.

#include <optional>
#include <string>
#include <string_view>

namespace yotsubane {

// Empty when `utf8` is not valid UTF-8: such a name cannot exist on Windows,
// and a replacement character would point at another file.
std::optional<std::wstring> Widen(std::string_view utf8);

// Unpaired surrogates, which NTFS allows, become U+FFFD: such a name cannot be
// written in UTF-8 and is then reported but not found again.
std::string Narrow(std::wstring_view wide);

// Each UTF-16 unit upper-cased on its own, as the volume compares names
// (CompareStringOrdinal ignoring case): two names are one name exactly when
// these are equal.
std::wstring UpperOrdinal(std::wstring_view wide);
// The same for UTF-8 text; empty when it is not valid UTF-8.
std::optional<std::string> UpperOrdinal(std::string_view utf8);

} // namespace yotsubane
