// SPDX-License-Identifier: MIT
#pragma once
// Integers as the settings file writes them by hand or by program.

#include <optional>
#include <string_view>

namespace yotsubane::settingsfile {

enum class HexPrefix { Dollar, DollarOrZeroX };

// A whole 32-bit integer: an optional "-", then decimal digits, or hexadecimal
// digits after "$" (or "0x"/"0X" when allowed). Empty for any other text and
// for values out of range.
std::optional<int> ParseInteger(std::string_view text, HexPrefix prefixes);

} // namespace yotsubane::settingsfile
