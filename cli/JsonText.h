// SPDX-License-Identifier: MIT
#pragma once
// Names as JSON strings.

#include <iosfwd>
#include <string_view>

namespace yotsubane::cli {

// `text` as a quoted JSON string: quotes, backslashes and control characters
// escaped (\n, \t … or \u00XX), each byte that is not valid UTF-8 as U+FFFD.
void WriteJsonString(std::ostream& out, std::string_view text);
// The bytes of `text` in lowercase hex, quoted: what a name that is not valid
// UTF-8 really is.
void WriteJsonHex(std::ostream& out, std::string_view text);

} // namespace yotsubane::cli
