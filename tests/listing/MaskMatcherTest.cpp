// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "listing/MaskMatcher.h"

namespace yotsubane {
namespace {

TEST(MatchesMask, Rules) {
    struct Case {
        const char* piece;
        const char* name;
        bool expected;
    };
    const Case cases[] = {
        // the whole name, extension included
        {"*.*", "README", false},
        {"*.*", "a.txt", true},
        {"*", "README", true},
        {"ab", "abc", false},
        {"", "a", false},
        // ASCII letters fold, nothing else does
        {"*.TXT", "a.txt", true},
        {"*.ｔｘｔ", "a.txt", false},
        {"*.ｔｘｔ", "a.ｔｘｔ", true},
        {"*.ｔｘｔ", "a.ＴＸＴ", false},
        {"é", "É", false},
        // "?" is one byte, and dropped after a star
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"?", "あ", false},
        {"???", "あ", true},
        {"*?.txt", ".txt", true},
        {"*??.txt", ".txt", true},
        {"a*?", "a", true},
        {"a?*", "a", false},
        {"*?*?x", "x", true},
        // stars: leftmost middles, anchored ends, no overlap
        {"*a*b*", "xaybz", true},
        {"*a*b", "aba", false},
        {"*ab*ab", "abab", true},
        {"*ab*ab", "aba", false},
        {"*c", "ab", false},
        {"a*", "A", true},
        {"**", "", true},
        {"*aa", "aaa", true},
        {"a*a", "a", false},
        // sets: upper-cased members and byte, ranges, inversion
        {"[a-c]x", "Bx", true},
        {"[A-C]", "b", true},
        {"[!a-c]x", "dx", true},
        {"[!a-c]x", "bx", false},
        {"[_]", "_", true},
        {"[a-]", "-", true},
        {"[a-]", "A", true},
        {"[a-]", "b", false},
        {"[Z-a]", "a", false},
        {"[ｚa]", "a", true},
        {"[ｚ]??", "ｚ", false},
        {"[!ｚ]", "a", true},
        {"[!ｚ]??", "ｚ", true},
        {"[!a]", "\xE3", true},
        // everything else stands for itself
        {"]", "]", true},
        {"!", "!", true},
        {"a-b", "a-b", true},
        {"写真*", "写真1.jpg", true},
        {"写?*", "写真", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesMask(c.name, c.piece), c.expected) << c.piece << " vs " << c.name;
}

std::string Repeat(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

TEST(MatchesMask, RejectsMalformedPiecesAtTheFaultyCharacter) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"*.[ab", 3},
        {"[", 1},
        {"[a-c", 1},
        {"a[]", 3},
        {"[!]", 3},
        {"[-a]", 2},
        {"[!-a]", 3},
        {"[a-c-e]", 5},
        {"写真[", 3},
        {"写真[]", 4},
        {"写[-]", 3},
        {"ｚ[!]", 4},
        {"[-", 2},
        {Repeat("*a", 31), 61},         // the star that starts the 31st run
        {"写" + Repeat("**a", 31), 92}, // a run of stars counts once
    };
    for (const auto& [piece, position] : cases) {
        try {
            MatchesMask("a", piece);
            ADD_FAILURE() << piece << " accepted";
        } catch (const TMaskError& e) {
            EXPECT_EQ(e.Position(), position) << piece;
            EXPECT_EQ(e.what(),
                      std::to_string(position) + " 番目の文字（'" + piece + "'）は正しくないマスク文字です");
        }
    }
}

TEST(MatchesMask, AcceptsThirtyStarRuns) {
    EXPECT_TRUE(MatchesMask(std::string(29, 'a'), Repeat("*a", 30).substr(0, 59)));
    // The question marks after a star are dropped, so "*?*" is one run.
    EXPECT_TRUE(MatchesMask("x", Repeat("*?*", 40) + "x"));
}

TEST(MatchesMask, MessageText) {
    try {
        MatchesMask("a", "*.[ab");
        FAIL();
    } catch (const TMaskError& e) {
        EXPECT_STREQ(e.what(), "3 番目の文字（'*.[ab'）は正しくないマスク文字です");
    }
}

// A pattern that does not compile is refused as a bad mask piece, with the
// pattern's own message, every time.
TEST(TMask, ARegularExpressionIsCheckedAsThePatternItIs) {
    const TMask bad("re:IMG_(\\d");
    for (int round = 0; round < 2; ++round) try {
            bad.Matches("IMG_1");
            FAIL();
        } catch (const TMaskError& e) {
            EXPECT_STREQ(e.what(), "正規表現が正しくありません（7 文字目）: 閉じる ) がありません");
        }
    const TMask good("re:^(?:a|b)\\d{2}$");
    EXPECT_TRUE(good.Matches("a12"));
    EXPECT_FALSE(good.Matches("a123"));
    EXPECT_FALSE(good.Matches("c12"));
    EXPECT_FALSE(good.Matches("a1\xFF")); // not UTF-8
}

TEST(TMask, CheckedOnFirstTestAndRejectedEveryTime) {
    const TMask mask("写["); // constructing it does not check it
    EXPECT_THROW(mask.Matches("a"), TMaskError);
    EXPECT_THROW(mask.Matches("b"), TMaskError);
    TMask moved(TMask("*.txt"));
    EXPECT_TRUE(moved.Matches("a.txt"));
    EXPECT_EQ(moved.Piece(), "*.txt");
}

// Thirty stars with many "a?" between them against 10,000 bytes: a
// backtracking matcher would not finish.
TEST(TMask, LongNamesAgainstManyStarsComplete) {
    const std::string many = "*" + Repeat("a?a?a?*", 29);
    const std::string name(10'000, 'a');
    EXPECT_TRUE(TMask(many).Matches(name));
    EXPECT_FALSE(TMask(many + "b").Matches(name));
    EXPECT_TRUE(TMask(many + "b").Matches(name.substr(1) + "b"));
    EXPECT_FALSE(TMask(many.substr(0, many.size() - 1)).Matches(name + "bb"));
}

} // namespace
} // namespace yotsubane
