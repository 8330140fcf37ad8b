// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ComposeNewName.h"
#include "engine/RegexReplace.h"
#include "engine/RenamePlan.h"
#include "platform/FileSystem.h"
#include "platform/Messages.h"

namespace yotsubane {
namespace {

// Checks renaming by regular expression: what a pattern and its replacement make of a name, and
// how bad patterns, bad replacements and runaway matches are reported. Regex sets the replace
// fields on cleared settings, and Compose turns one listed name into its new name with them. A
// failure shows in two ways: RegexProblem returns it as a message, while StartCounter and
// PlanRenames throw TRegexError.
TRenameSettings Regex(const std::string& pattern, const std::string& replacement, bool first = false) {
    TRenameSettings s = ClearedRenameSettings();
    s.Replace = true;
    s.Replace_Regex = true;
    s.Replace_First = first;
    s.Replace_Before = pattern;
    s.Replace_After = replacement;
    return s;
}

// The parts as Windows splits them, so that ".profile" has an empty name part.
std::string Compose(const std::string& listed, const TRenameSettings& s) {
    TSequenceCounter counter = StartCounter(s);
    counter.Dots = TDotRule::Windows;
    return ComposeNewName(listed, s, counter);
}

struct Case {
    const char* label;
    const char* listed;
    const char* pattern;
    const char* replacement;
    bool first;
    const char* expected;
};

TEST(RegexReplace, ReplacesInTheNameAndTheExtensionApart) {
    // The last dot splits a name, and each part is replaced by itself: a.b.c gives a_b.c, since
    // only the first dot lies inside a part. With x* on abc there is an empty match before each
    // letter and one at the end, hence -a-b-c-. Eight x, each replaced by ten, give eighty. The
    // literal with \xff is cut in two because a hex escape would take the following b as another
    // digit.
    const Case cases[] = {
        {"numbered groups", "IMG_1234.jpg", "IMG_(\\d+)", "photo-$1", false, "photo-1234.jpg"},
        {"named groups", "2024-05 trip.txt", "(?<y>\\d{4})-(?<m>\\d\\d)", "${m}.${y}", false,
         "05.2024 trip.txt"},
        {"the whole match", "a1b22.txt", "\\d+", "[$0]", false, "a[1]b[22].txt"},
        {"a dollar", "x.jpg", "x", "$$", false, "$.jpg"},
        {"every match", "banana.txt", "a", "o", false, "bonono.txt"},
        {"the first match", "banana.txt", "a", "o", true, "bonana.txt"},
        {"first in each part", "a.a", "a", "b", true, "b.b"},
        {"case matters", "aA.TXT", "a", "x", false, "xA.TXT"},
        {"unless the pattern says", "aA.TXT", "(?i)a", "x", false, "xx.TXT"},
        {"the dot is not in either part", "a.b.c", "\\.", "_", false, "a_b.c"},
        {"end of the name part", "photo.jpg", "$", "_1", false, "photo_1.jpg_1"},
        {"start of each part", "photo.jpg", "^", "new_", false, "new_photo.new_jpg"},
        {"an empty name part", ".profile", "^", "x_", false, "x_.x_profile"},
        {"an empty name", "", "^", "x_", false, "x_"},
        {"no extension made for a name without one", "README", "^", "x_", false, "x_README"},
        {"empty matches between characters", "abc", "x*", "-", false, "-a-b-c-"},
        {"first empty match only", "abc", "x*", "-", true, "-abc"},
        {"empty matches never split a character", "日本", "x*", "-", false, "-日-本-"},
        {"a dot is a character", "日本.txt", ".", "[$0]", false, "[日][本].[t][x][t]"},
        {"classes know characters", "写真ａ１.jpg", "\\p{Han}+", "photo", false, "photoａ１.jpg"},
        {"more than the first room", "xxxxxxxx.a", "x", "$0$0$0$0$0$0$0$0$0$0", false,
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx.a"},
        {"no match keeps the name", "memo.txt", "zzz", "y", false, "memo.txt"},
        {"an empty pattern changes nothing", "memo.txt", "", "y", false, "memo.txt"},
        {"bytes that are not UTF-8 are kept",
         "a\xff"
         "b.txt",
         "b", "c", false,
         "a\xff"
         "c.txt"},
        {"and never match", "a\xff.txt", "[^a]", "_", false, "a\xff.___"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Compose(c.listed, Regex(c.pattern, c.replacement, c.first)), c.expected) << c.label;
}

TEST(RegexReplace, ThePlainReplaceTakesTheFirstMatchToo) {
    // The capital A finds the small a: the plain replace ignores case, where the regular
    // expression above does not.
    TRenameSettings s = Regex("A", "o", true);
    s.Replace_Regex = false;
    EXPECT_EQ(Compose("banana.txt", s), "bonana.txt");
    s.Replace_First = false;
    EXPECT_EQ(Compose("banana.txt", s), "bonono.txt");
}

// In Japanese by PCRE2's error code; the English program keeps PCRE2's
// own text, and a code the table lacks keeps it in Japanese too.
TEST(RegexReplace, ABadPatternSaysWhatAndWhere) {
    const struct {
        const char* pattern;
        const char* message;
        const char* english;
    } cases[] = {
        {"ab(", "正規表現が正しくありません（3 文字目）: 閉じる ) がありません",
         "Bad regular expression (character 3): missing closing parenthesis"},
        {"a)b", "正規表現が正しくありません（2 文字目）: 対応する ( のない ) があります",
         "Bad regular expression (character 2): unmatched closing parenthesis"},
        {"*a", "正規表現が正しくありません（1 文字目）: 繰り返しの前に繰り返せるものがありません",
         "Bad regular expression (character 1): quantifier does not follow a repeatable item"},
        {"日本[", "正規表現が正しくありません（3 文字目）: 文字クラスを閉じる ] がありません",
         "Bad regular expression (character 3): missing terminating ] for character class"},
        {"a{2,1}", "正規表現が正しくありません（6 文字目）: {} の中の数の順序が逆です",
         "Bad regular expression (character 6): numbers out of order in {} quantifier"},
        {"(?<n>a)(?<n>b)", "正規表現が正しくありません（13 文字目）: 同じ名前のグループが二つあります",
         "Bad regular expression (character 13): two named subpatterns have the same name (PCRE2_DUPNAMES "
         "not set)"},
        {"(?<=a+)b", "正規表現が正しくありません（1 文字目）: 後読みの長さが決まっていません",
         "Bad regular expression (character 1): lookbehind assertion is not fixed length"},
        {"a\\", "正規表現が正しくありません（2 文字目）: パターンが \\ で終わっています",
         "Bad regular expression (character 2): \\ at end of pattern"},
        {"(?z)", "正規表現が正しくありません（3 文字目）: unrecognized character after (? or (?-",
         nullptr}, // not in the table: PCRE2's text
    };
    for (const auto& c : cases) {
        const TRenameSettings s = Regex(c.pattern, "x");
        EXPECT_THROW(StartCounter(s), TRegexError) << c.pattern;
        const auto japanese = RegexProblem(s, {"a.txt"}).value_or("none");
        UseLanguage(Language::English);
        const auto english = RegexProblem(s, {"a.txt"}).value_or("none");
        UseLanguage(Language::Japanese);
        if (c.english) {
            EXPECT_EQ(japanese, c.message) << c.pattern;
            EXPECT_EQ(english, c.english) << c.pattern;
        } else {
            EXPECT_EQ(japanese, c.message) << english;
        }
    }
}

TEST(RegexReplace, ABadReplacementIsReportedWhenItIsUsed) {
    // The pattern compiles but has one group, so $2 fails only once a match is replaced: b.txt
    // passes and a.txt brings the error up.
    const TRenameSettings s = Regex("(a)", "$2");
    const auto problem = RegexProblem(s, {"b.txt", "a.txt"});
    ASSERT_TRUE(problem);
    // rfind from position 0 can match at the start alone, so this tests the beginning of the
    // message and leaves the rest open.
    EXPECT_EQ(problem->rfind("置換文字列が正しくありません", 0), 0u) << *problem;
    EXPECT_FALSE(RegexProblem(s, {"b.txt"})) << "no match, nothing to replace";
}

TEST(RegexReplace, ARunawayPatternIsStoppedAndReported) {
    const TRenameSettings s = Regex("(a+)+$", "x");
    // The nested repeats can divide 200 letters a in a huge number of ways, and each fails at the
    // b before the end of the name part. Trying them all would not finish in useful time, so a
    // limit has to end the match.
    const std::string name = std::string(200, 'a') + "b.txt";
    const auto problem = RegexProblem(s, {"short.txt", name});
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->rfind("正規表現の照合が限度を超えました", 0), 0u) << *problem;
    // The plan stops as a whole rather than giving the other names.
    const auto naming = MakeNativeFileSystem();
    const std::vector<std::string> listed{"short.txt", name};
    EXPECT_THROW(PlanRenames({{listed[0]}, {listed[1]}}, listed, s, *naming, false), TRegexError);
}

TEST(RegexReplace, IsOnlyUsedWhenTicked) {
    // A lone ( does not compile, so getting no problem below shows that the pattern is not looked
    // at when either option is off. The plain replace then takes it as an ordinary character.
    TRenameSettings s = Regex("(", "x");
    EXPECT_TRUE(ReplacesByRegex(s));
    s.Replace = false;
    EXPECT_FALSE(ReplacesByRegex(s));
    EXPECT_FALSE(RegexProblem(s, {"a(.txt"}));
    s.Replace = true;
    s.Replace_Regex = false;
    EXPECT_FALSE(RegexProblem(s, {"a(.txt"}));
    EXPECT_EQ(Compose("a(.txt", s), "ax.txt");
}

} // namespace
} // namespace yotsubane
