// SPDX-License-Identifier: MIT
#pragma once
// File names as a terminal should show them.

#include <iosfwd>
#include <string>
#include <string_view>

namespace yotsubane::cli {

// `text` as it is for a file or a pipe. For a terminal, its control
// characters (bytes 0x00-0x1F and 0x7F) are written as \t, \n, \r or \xHH and
// a backslash as \\, so that no name moves the cursor, breaks a line or
// passes for another; on Windows, where a backslash only separates folders,
// it stays as it is.
std::string TerminalText(std::string_view text, bool terminal);
// The same written to `out`, with no copy for a file or a pipe.
void WriteText(std::ostream& out, std::string_view text, bool terminal);

} // namespace yotsubane::cli
