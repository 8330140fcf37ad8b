// SPDX-License-Identifier: MIT
#include "IntegerText.h"

#include <charconv>
#include <cstdint>

namespace yotsubane::settingsfile {

// The sign comes before the prefix, so "-$10" is -16 and "$-10" is refused.
std::optional<int> ParseInteger(std::string_view text, HexPrefix prefixes) {
    const bool negative = text.starts_with('-');
    if (negative) text.remove_prefix(1);
    int base = 10;
    if (text.starts_with('$')) {
        base = 16;
        text.remove_prefix(1);
    } else if (prefixes == HexPrefix::DollarOrZeroX && (text.starts_with("0x") || text.starts_with("0X"))) {
        base = 16;
        text.remove_prefix(2);
    }
    // Unsigned parsing takes digits only: a second sign or a blank is refused.
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    // The end test refuses trailing text such as "12px"; the error code catches digits beyond 64
    // bits.
    if (text.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
    // The negative side reaches one further. "$FFFFFFFF" is 4294967295 and is refused, not wrapped
    // to -1.
    const std::uint64_t limit = negative ? 2147483648ULL : 2147483647ULL;
    if (value > limit) return std::nullopt;
    // Negated in 64 bits, as 2147483648 does not fit an int.
    const auto signedValue = static_cast<std::int64_t>(value);
    return static_cast<int>(negative ? -signedValue : signedValue);
}

} // namespace yotsubane::settingsfile
