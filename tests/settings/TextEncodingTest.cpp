// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "settings/EncodedText.h"
#include "settings/TextEncoding.h"

namespace yotsubane::test {
namespace {

using namespace std::string_literals;

TEST(TextEncodingTest, DecodesEachSavedFormToTheSameUtf8) {
    // One character of each UTF-8 length, the ends of each range, a pair of
    // surrogates, line ends of both kinds.
    const std::string text = "a\x7F\u0080\u07FF\u0800あ\uFFFF\U00010000𠮷\U0010FFFF\r\nb\n";
    for (const Saved as : {Saved::Utf8, Saved::Utf8Mark, Saved::Utf16Le, Saved::Utf16Be}) {
        const TDecodedText decoded = DecodeText(SavedAs(as, text));
        EXPECT_EQ(decoded.text, text) << static_cast<int>(as);
        EXPECT_EQ(decoded.error, "") << static_cast<int>(as);
    }
}

TEST(TextEncodingTest, AMarkAloneIsNoTextAndUtf8IsTakenByteForByte) {
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"", ""},
        {"\xEF\xBB\xBF", ""},
        {"\xFF\xFE", ""},
        {"\xFE\xFF", ""},
        // Not UTF-8, yet a name may be such bytes.
        {"\x80\xC3(\xED\xA0\x80", "\x80\xC3(\xED\xA0\x80"},
        {"\xEF\xBB\xBF\xEF\xBB\xBFx", "\xEF\xBB\xBFx"}, // one mark only
        {"\xEF\xBBx", "\xEF\xBBx"},
    };
    for (const auto& c : cases) {
        const TDecodedText decoded = DecodeText(c.bytes);
        EXPECT_EQ(decoded.text, c.text);
        EXPECT_EQ(decoded.error, "");
    }
}

TEST(TextEncodingTest, RefusesBrokenUtf16) {
    const struct {
        std::string bytes;
        std::string error;
    } cases[] = {
        {"\xFF\xFE"
         "a",
         "UTF-16 のバイト数が奇数です"},
        {"\xFE\xFF\0a\0"s, "UTF-16 のバイト数が奇数です"},
        // A low surrogate first, a high one at the end or before no low one.
        {"\xFF\xFE\x00\xDC"s, "UTF-16 の 3 バイト目に対になっていないサロゲートがあります"},
        {"\xFF\xFE"
         "a\0\x3D\xD8"s,
         "UTF-16 の 5 バイト目に対になっていないサロゲートがあります"},
        {"\xFE\xFF\xD8\x3D\0a"s, "UTF-16 の 3 バイト目に対になっていないサロゲートがあります"},
        {"\xFE\xFF\xD8\x3D\xD8\x3D\xDE\x00"s, "UTF-16 の 3 バイト目に対になっていないサロゲートがあります"},
        {"\xFF\xFE\x3D\xD8\x00\xDE\x00\xDE"s, "UTF-16 の 7 バイト目に対になっていないサロゲートがあります"},
    };
    for (const auto& c : cases) {
        const TDecodedText decoded = DecodeText(c.bytes);
        EXPECT_EQ(decoded.error, c.error) << testing::PrintToString(c.bytes);
        EXPECT_EQ(decoded.text, "");
    }
}

// A mark is written only where the text would otherwise read back as
// something else.
TEST(TextEncodingTest, SavedUtf8ReadsBackAsItWas) {
    const struct {
        std::string text;
        bool marked;
    } cases[] = {
        {"", false},        {"[Settings]\r\nPrefix_Value=写真\r\n", false},
        {"\xFF", false},    {"\xFF\xFE[Settings]\n", true},
        {"\xFE\xFF", true}, {"\xEF\xBB\xBF[Settings]\n", true},
    };
    for (const auto& c : cases) {
        const std::string saved = SavedUtf8(c.text);
        EXPECT_EQ(saved, c.marked ? "\xEF\xBB\xBF" + c.text : c.text);
        EXPECT_EQ(DecodeText(saved).text, c.text);
    }
}

} // namespace
} // namespace yotsubane::test
