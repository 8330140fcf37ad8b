// SPDX-License-Identifier: MIT
#pragma once
// A folder as a command the program tells the user to type: quoted when the
// shell would split or expand it.

#include <string>
#include <string_view>

namespace yotsubane::cli {

// `word` as it is when it holds nothing a shell reads specially; else in
// single quotes (POSIX) or double quotes (Windows).
std::string ShellWord(std::string_view word);

// "yotsubane-cli OPTION FOLDER", ready to paste.
std::string CliCommand(std::string_view option, std::string_view folder);

} // namespace yotsubane::cli
