#pragma once
// UTF-8 paths as the wide Win32 API takes them, long ones included.

#include <optional>
#include <string>
#include <string_view>

namespace yotsubane {

// The full wide path; from the old length limit on it carries the "\\?\"
// prefix. The full path is made by Windows' own rules (separators, "." and
// "..", final dots and blanks of a name dropped), so that a long path means
// the same file as a short one would. Empty for an empty path or invalid UTF-8.
std::optional<std::wstring> ToWinPath(std::string_view path);

// The full path with the "\\?\" prefix whatever its length: names appended to
// it are taken literally, final dots and all.
std::optional<std::wstring> ToLiteralPath(std::string_view path);

} // namespace yotsubane
