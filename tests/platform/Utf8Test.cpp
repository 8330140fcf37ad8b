// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/Utf8.h"

namespace yotsubane {
namespace {

TEST(Utf8, CharactersAreValidSequencesOrSingleBytes) {
    struct Case {
        std::string text;
        std::size_t count;
    };
    const Case cases[] = {
        {"abc", 3},
        {"あい", 2},             // three bytes each
        {"\xF0\x9F\x98\x80", 1}, // four bytes
        {"\xE3\x81", 2},         // cut short: two characters of their own
        {"\xC0\xAF", 2},         // overlong
        {"\xED\xA0\x80", 3},     // surrogate
        {"\xF4\x90\x80\x80", 4}, // past U+10FFFF
        {"\x82\xA0", 2},         // Shift-JIS bytes are no UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8CharCount(c.text), c.count) << c.text;
    EXPECT_TRUE(IsCharBoundary("aあb", 4));
    EXPECT_FALSE(IsCharBoundary("aあb", 2));
}

} // namespace
} // namespace yotsubane
