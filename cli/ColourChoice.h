// SPDX-License-Identifier: MIT
#pragma once
// Whether output is coloured: --color, NO_COLOR and the terminal's kind.

#include <functional>

namespace yotsubane::cli {

enum class ColourWhen { Auto, Always, Never };

// For `auto`: a terminal, NO_COLOR unset or empty (an empty value asks for
// nothing), and a TERM that is set and not "dumb". `environment` gives null
// for an unset variable.
bool ColourWanted(ColourWhen when, bool outIsTerminal,
                  const std::function<const char*(const char*)>& environment);

// --color over what `auto` found.
bool ColourAfterOption(ColourWhen when, bool automatic);

} // namespace yotsubane::cli
