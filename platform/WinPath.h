// SPDX-License-Identifier: MIT
#pragma once
// UTF-8 paths as the wide Win32 API takes them, long ones included.

#include <optional>
#include <string>
#include <string_view>

namespace yotsubane {

// The full path with the "\\?\" prefix whatever its length, made without
// Windows' normalisation of names: every name in it is taken literally, final
// dots and blanks, device names (CON.txt) and all. Only the root of a relative,
// drive-relative or root-relative path comes from the current folder; "/"
// becomes "\", and ".", ".." and repeated or final separators are resolved
// lexically. Empty for an empty path or invalid UTF-8.
std::optional<std::wstring> ToLiteralPath(std::string_view path);

// The path for any call of the wide API: the literal form, so that a name
// means the entry of exactly that name at every length.
std::optional<std::wstring> ToWinPath(std::string_view path);

// The last name of a path with either separator, and what comes before it.
std::string_view FinalNameOf(std::string_view path);
std::string_view ParentPathOf(std::string_view path);

} // namespace yotsubane
