// SPDX-License-Identifier: MIT
#pragma once
// $VISUAL and $EDITOR may hold a program with its arguments ("code --wait",
// "'/opt/my editor/bin/ed'"). They are split into words as a POSIX shell
// splits a command, but without running one: blanks separate words; '…'
// keeps everything as it is; "…" keeps everything but \" \\ \$ \` ; outside
// quotes a backslash keeps the next character (on Windows it is an ordinary
// character there, for paths such as C:\Tools\edit.exe). Nothing is
// expanded: no $variables, ~, globs or command substitution.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yotsubane::cli {

// The words; nothing when a quote is not closed or a backslash ends the text.
std::optional<std::vector<std::string>> SplitShellWords(std::string_view text, bool backslashEscapes);

} // namespace yotsubane::cli
