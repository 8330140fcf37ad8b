// SPDX-License-Identifier: MIT
#pragma once
// What a leading dot means. On Windows it is an ordinary character: ".profile"
// is all extension, and hiding is the file's attribute. Elsewhere a leading
// dot marks a program's own file (".directory", ".DS_Store"): it belongs to
// the name, starts no extension, and keeps the file out of a listing unless
// the user asks for it.

#include <cstddef>
#include <string_view>

namespace yotsubane {

// WholeName: a folder's name, all of which is its base name.
enum class TDotRule { Windows, Posix, WholeName };

#ifdef _WIN32
inline constexpr TDotRule kPlatformDotRule = TDotRule::Windows;
#else
inline constexpr TDotRule kPlatformDotRule = TDotRule::Posix;
#endif

// Where the extension begins (at its dot), or npos for a name without one.
// Under the Posix rule the leading dots are part of the name: ".bashrc" and
// "..x" have none, ".hidden.txt" has ".txt".
std::size_t ExtensionStart(std::string_view name, TDotRule rule = kPlatformDotRule);

// The extension with its dot; empty when the name has none.
std::string_view ExtensionOf(std::string_view name, TDotRule rule = kPlatformDotRule);

// Whether a listing leaves the name out by default: a name that begins with
// a dot, under the Posix rule only.
bool IsDotFile(std::string_view name, TDotRule rule = kPlatformDotRule);

} // namespace yotsubane
