// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/AnsiText.h"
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
        // Not UTF-8, yet the mark says it is, and a name may be such bytes.
        {"\xEF\xBB\xBF\x80\xC3(\xED\xA0\x80", "\x80\xC3(\xED\xA0\x80"},
        {"\xEF\xBB\xBF\xEF\xBB\xBFx", "\xEF\xBB\xBFx"}, // one mark only
        {"\xEF\xBB\xBF\xEF\xBBx", "\xEF\xBBx"},
    };
    for (const auto& c : cases) {
        const TDecodedText decoded = DecodeText(c.bytes);
        EXPECT_EQ(decoded.text, c.text);
        EXPECT_EQ(decoded.error, "");
    }
}

// Names that a program listed are the file system's bytes, also unmarked.
TEST(TextEncodingTest, ListedBytesStayAsTheyAre) {
    for (const std::string bytes : {"\x80\xC3(\xED\xA0\x80", "\x82\xA0", "caf\xE9", "\xEF\xBBx"}) {
        const TDecodedText decoded = DecodeText(bytes, TUnmarked::Bytes);
        EXPECT_EQ(decoded.text, bytes);
        EXPECT_EQ(decoded.error, "");
    }
    EXPECT_EQ(DecodeText("\xEF\xBB\xBF\xE9", TUnmarked::Bytes).text, "\xE9");
    EXPECT_EQ(DecodeText(SavedAs(Saved::Utf16Le, "あ"), TUnmarked::Bytes).text, "あ");
}

// Unmarked bytes that are no UTF-8 are "ANSI": CP932 on Linux, the system's
// code page on Windows, which is CP932 under a Japanese locale.
bool AnsiIsCp932() { return AnsiCodePageName() == "Shift-JIS (CP932)"; }

TEST(TextEncodingTest, ReadsShiftJisAsWindowsDoes) {
    if (!AnsiIsCp932()) GTEST_SKIP() << "the ANSI code page is " << AnsiCodePageName();
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        // Kana, kanji, half-width katakana with its voicing mark.
        {"\x82\xA0\x83\x41\x8A\xBF\x8E\x9A\xB6\xDE", "あア漢字ｶﾞ"},
        // 0x5C and 0x7E are ASCII, not yen and overline; ～ and ￢ are the
        // full-width forms, as Windows maps them.
        {"a\x5C\x7E\x81\x60\x81\xCA", "a\\~～￢"},
        // The NEC extensions, the NEC-selected and the IBM extensions.
        {"\x87\x40\x87\x82\xEE\xE0\xED\x95\xFB\xFC\xFA\xB1", "①№髙﨑髙﨑"},
        // A trail byte that is an ASCII letter; line ends kept.
        {"[Settings]\r\nPrefix_Value=\x83\x5C\x83\x74\x83\x67\r\n", "[Settings]\r\nPrefix_Value=ソフト\r\n"},
    };
    for (const auto& c : cases) {
        const TDecodedText decoded = DecodeText(c.bytes);
        EXPECT_EQ(decoded.text, c.text) << testing::PrintToString(c.bytes);
        EXPECT_EQ(decoded.error, "") << testing::PrintToString(c.bytes);
    }
}

TEST(TextEncodingTest, RefusesWhatNeitherUtf8NorShiftJisReadsWithWhere) {
    if (!AnsiIsCp932()) GTEST_SKIP() << "the ANSI code page is " << AnsiCodePageName();
    const auto neither = [](int utf8, int ansi) {
        return "UTF-8 でも Shift-JIS (CP932) でもありません: UTF-8 としては " + std::to_string(utf8) +
               " バイト目、Shift-JIS (CP932) としては " + std::to_string(ansi) + " バイト目が読めません";
    };
    const struct {
        std::string bytes;
        std::string error;
    } cases[] = {
        // A lead byte before a line end, and one that ends the file.
        {"[S]\nA=\x82\xA0\x82\n", neither(7, 9)},
        {"a\x82", neither(2, 2)},
        // Latin-1: é before a line end; Größe, where ö leads the
        // user-defined area, which is no text.
        {"Prefix_Value=caf\xE9\n", neither(17, 17)},
        {"Gr\xF6\xDF"
         "e",
         neither(3, 3)},
        // UTF-8 cut short after Shift-JIS text that reads: the UTF-8 and
        // the Shift-JIS positions differ.
        {"\x82\xA0"
         "あ\xE3\x81",
         neither(1, 7)},
        // Bytes Windows maps only to a control or a private character.
        {"x\x80", neither(2, 2)},
        {"x\xA0", neither(2, 2)},
        {"x\xFD\xFE\xFF", neither(2, 2)},
        {"x\xF0\x40", neither(2, 2)},
        // A lead byte before a byte no trail byte is.
        {"\x81\x7F", neither(1, 1)},
    };
    for (const auto& c : cases) {
        const TDecodedText decoded = DecodeText(c.bytes);
        EXPECT_EQ(decoded.error, c.error) << testing::PrintToString(c.bytes);
        EXPECT_EQ(decoded.text, "");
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
        {"", false},
        {"[Settings]\r\nPrefix_Value=写真\r\n", false},
        {"\xFF\xFE[Settings]\n", true},
        {"\xFE\xFF", true},
        {"\xEF\xBB\xBF[Settings]\n", true},
        // Bytes that are no UTF-8, such as a folder's name on Linux: without
        // the mark they would read back as Shift-JIS or be refused.
        {"\xFF", true},
        {"LastOpenDir=/home/caf\xE9\n", true},
        {"\x82\xA0", true},
    };
    for (const auto& c : cases) {
        const std::string saved = SavedUtf8(c.text);
        EXPECT_EQ(saved, c.marked ? "\xEF\xBB\xBF" + c.text : c.text);
        EXPECT_EQ(DecodeText(saved).text, c.text);
    }
}

} // namespace
} // namespace yotsubane::test
