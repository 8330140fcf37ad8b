// SPDX-License-Identifier: MIT
#include "NaturalOrder.h"

#include "platform/Utf8.h"

namespace yotsubane {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digit run at `i` with its leading zeros skipped; `i` moves past it.
std::string_view DigitRun(std::string_view text, std::size_t& i) {
    while (i < text.size() && text[i] == '0') ++i;
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    return text.substr(start, i - start);
}

// Numbers of any length: a longer run without leading zeros is larger,
// runs of one length compare digit by digit.
int CompareNumbers(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

int CompareNatural(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            if (const int c = CompareNumbers(DigitRun(a, i), DigitRun(b, j)); c != 0) return c;
            continue;
        }
        const auto x = static_cast<unsigned char>(AsciiUpper(a[i++]));
        const auto y = static_cast<unsigned char>(AsciiUpper(b[j++]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (i < a.size()) return 1;
    return j < b.size() ? -1 : 0;
}

} // namespace yotsubane
