// SPDX-License-Identifier: MIT
#pragma once
// What the user gave (a line of an order list, an option's value, a folder),
// as messages repeat it: a 50 MB line is told by its start, not echoed whole.

#include <cstddef>
#include <string>
#include <string_view>

namespace yotsubane::cli {

// Up to this many characters a text is shown whole. Every file name of every
// volume fits (255 bytes, or 255 UTF-16 units), so a name is never cut.
constexpr std::size_t kEchoedCharacters = 255;

// `text` as it is when it fits; else its first kEchoedCharacters characters,
// never a character split, then "…" and its length in bytes.
std::string Echoed(std::string_view text);

} // namespace yotsubane::cli
