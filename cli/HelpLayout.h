// SPDX-License-Identifier: MIT
#pragma once
// The help's lines as a terminal shows them: widths in columns, text
// wrapped between words, or between the characters of Japanese text.

#include <string>
#include <string_view>
#include <vector>

namespace yotsubane::cli {

// Columns a terminal gives `text`: two for an East Asian wide or full-width
// character, one for every other (a stray byte too).
std::size_t DisplayWidth(std::string_view text);

// `text` in lines of at most `width` columns, broken at spaces and between
// two wide characters (never between a wide one and Latin text), never
// before a closing mark (、。）) nor after an opening one (（「). A word
// wider than `width` stands on a line of its own.
std::vector<std::string> WrapText(std::string_view text, std::size_t width);

// "  LABEL  text" with the text at column `column` and wrapped within
// `width`, its later lines indented to the column; a label that reaches the
// column puts the text on the next line, and a line end in the text starts
// a new line.
std::string TableEntry(std::string_view label, std::string_view text, std::size_t column, std::size_t width);

} // namespace yotsubane::cli
