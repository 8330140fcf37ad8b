// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>

#include "engine/ComposeNewName.h"

namespace yotsubane {
namespace {

// One row of a table test. Compose hands the settings from Off() to `set`, so a row states just
// what differs from them.
struct Case {
    const char* label;
    const char* listed;
    std::function<void(TRenameSettings&)> set;
    const char* expected;
};

// Rows lean on what the cleared settings hold: Sequence switched on alone appends a number to the
// name, starts at 0 and pads to six digits, which is how "photo.jpg" becomes "photo000000.jpg".
TRenameSettings Off() {
    TRenameSettings s = ClearedRenameSettings();
    s.TimestampHour = -9;
    return s;
}

// Each call starts its own counter, so a row sees the first number of a run and rows cannot
// influence one another.
std::string Compose(const Case& c) {
    TRenameSettings s = Off();
    c.set(s);
    // Must follow `set`: the counter takes its number, width and converter from the settings.
    // Started earlier, the row with StartNumber 123 and NumberLength 2 would give "a000000.txt"
    // instead of "a123.txt".
    TSequenceCounter counter = StartCounter(s);
    return ComposeNewName(c.listed, s, counter);
}

// Together the rows fix the order. The listed name is split at its last dot, the case conversion
// runs before the replacement, both work on each half apart, and the new extension, prefix, number
// and suffix are put on afterwards as typed. Swapping two steps shows in the rows that combine
// options.
TEST(ComposeNewName, FollowsTheOrderOfTheSteps) {
    // The dot between the halves belongs to neither, so replacing "." in "a.b.c" changes the one
    // inside "a.b" and gives "a_b.c". With Replace on, the halves are joined by a dot even if the
    // extension is empty or nothing was found, hence "README.".
    const Case cases[] = {
        {"new extension without dot", "archive.tar.gz",
         [](auto& s) { s.Extension = true, s.Extention_Value = "zip"; }, "archive.tar.zip"},
        {"new extension with dot", "archive.tar.gz",
         [](auto& s) { s.Extension = true, s.Extention_Value = ".zip"; }, "archive.tar.zip"},
        {"empty extension leaves a dot", "archive.tar.gz", [](auto& s) { s.Extension = true; },
         "archive.tar."},
        {"prefix before a leading-dot name", ".profile",
         [](auto& s) { s.Prefix = true, s.Prefix_Value = "x_"; }, "x_.profile"},
        {"replace gives a dotless name a dot", "README",
         [](auto& s) { s.Replace = true, s.Replace_Before = "E", s.Replace_After = "e"; }, "ReADMe."},
        {"parts searched apart", "a.b.c",
         [](auto& s) { s.Replace = true, s.Replace_Before = ".", s.Replace_After = "_"; }, "a_b.c"},
        {"extension replaced without case", "Memo.txt",
         [](auto& s) { s.Replace = true, s.Replace_Before = "TXT", s.Replace_After = "doc"; }, "Memo.doc"},
        {"upper case", "photo.jpg", [](auto& s) { s.UpperLower = true; }, "PHOTO.JPG"},
        {"new extension not converted", "photo.jpg",
         [](auto& s) { s.UpperLower = true, s.Extension = true, s.Extention_Value = "png"; }, "PHOTO.png"},
        {"inserted text not scanned again", "banana",
         [](auto& s) { s.Replace = true, s.Replace_Before = "a", s.Replace_After = "aa"; }, "baanaanaa."},
        {"base-name mode ignores prefix", "photo.jpg",
         [](auto& s) {
             // With AppendSeq off the base name takes the place of the listed one and the prefix
             // is dropped, but the suffix still goes behind the number.
             s.Sequence = true, s.AppendSeq = false, s.BaseFileName = "img";
             s.Prefix = true, s.Prefix_Value = "p_", s.Suffix = true, s.Suffix_Value = "_s";
         },
         "img000000_s.jpg"},
        {"base-name mode still converts the extension", "photo.jpg",
         [](auto& s) {
             // "jpg" first becomes "JPG"; the search ignores ASCII case, so "p" finds the "P" and
             // puts in a small "q". Replacing before converting would give "JQG". The base name
             // "img" passes through neither step.
             s.Sequence = true, s.AppendSeq = false, s.BaseFileName = "img";
             s.UpperLower = true, s.Replace = true, s.Replace_Before = "p", s.Replace_After = "q";
         },
         "img000000.JqG"},
        {"number appended", "photo.jpg", [](auto& s) { s.Sequence = true; }, "photo000000.jpg"},
        {"prefix and number", "photo.jpg",
         [](auto& s) { s.Sequence = true, s.Prefix = true, s.Prefix_Value = "x_"; }, "x_photo000000.jpg"},
        {"number never cut", "a.txt",
         [](auto& s) { s.Sequence = true, s.NumberLength = 2, s.StartNumber = 123; }, "a123.txt"},
        {"lower case leaves multi-byte characters", "写真ABCＡ.JPG",
         [](auto& s) { s.UpperLower = true, s.UpperLowerIndex = 1; }, "写真abcＡ.jpg"},
        {"empty search text changes nothing but the dot", "README",
         [](auto& s) { s.Replace = true, s.Replace_After = "x"; }, "README."},
        {"case index -1 converts nothing", "Photo.Jpg",
         [](auto& s) { s.UpperLower = true, s.UpperLowerIndex = -1; }, "Photo.Jpg"},
        {"empty replacement deletes", "a-b-c.txt", [](auto& s) { s.Replace = true, s.Replace_Before = "-"; },
         "abc.txt"},
        {"replacement inserted as typed", "abc.txt",
         [](auto& s) { s.Replace = true, s.Replace_Before = "B", s.Replace_After = "XyZ"; }, "aXyZc.txt"},
        {"suffix behind the number", "a.txt",
         [](auto& s) { s.Sequence = true, s.NumberLength = 2, s.Suffix = true, s.Suffix_Value = "_s"; },
         "a00_s.txt"},
        {"no option: the same name", "a.txt", [](auto&) {}, "a.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(Compose(c), c.expected) << c.label;
}

// Outside Windows the leading dots belong to the name; Windows reads the last
// dot wherever it stands.
TEST(ComposeNewName, ALeadingDotStartsNoExtensionOutsideWindows) {
    const auto seq = [](TRenameSettings& s) { s.Sequence = true, s.NumberLength = 1; };
    const struct {
        const char* listed;
        std::function<void(TRenameSettings&)> set;
        const char* posix;
        const char* windows;
    } cases[] = {
        {".hidden", seq, ".hidden0", "0.hidden"},
        {".hidden.txt", seq, ".hidden0.txt", ".hidden0.txt"},
        {"..x", seq, "..x0", ".0.x"},
        {"...", seq, "...0", "..0."},
        {"a.", seq, "a0.", "a0."},
        {".bashrc", [](auto& s) { s.Extension = true, s.Extention_Value = "txt"; }, ".bashrc.txt", ".txt"},
        {".directory",
         [](auto& s) {
             s.Sequence = true, s.AppendSeq = false, s.BaseFileName = "photo_", s.NumberLength = 3;
             s.StartNumber = 1;
         },
         "photo_001", "photo_001.directory"},
        {".profile", [](auto& s) { s.UpperLower = true; }, ".PROFILE", ".PROFILE"},
        {".profile",
         [](auto& s) {
             s.Replace = true, s.Replace_Regex = true, s.Replace_Before = "^", s.Replace_After = "x_";
         },
         "x_.profile", "x_.x_profile"},
        {".profile", [](auto& s) { s.Replace = true, s.Replace_Before = "o", s.Replace_After = "0"; },
         ".pr0file.", ".pr0file"},
    };
    for (const auto& c : cases)
        for (const auto& [rule, expected] :
             {std::pair{TDotRule::Posix, c.posix}, {TDotRule::Windows, c.windows}}) {
            TRenameSettings s = Off();
            c.set(s);
            TSequenceCounter counter = StartCounter(s);
            counter.Dots = rule;
            EXPECT_EQ(ComposeNewName(c.listed, s, counter), expected)
                << c.listed << (rule == TDotRule::Posix ? " (posix)" : " (windows)");
        }
}

// Where the case conversion goes, in the order normal form, width, kana, case;
// the extension with ConvertExtension.
TEST(ComposeNewName, ConvertsTextWhereTheCaseConversionGoes) {
    const Case cases[] = {
        {"normal form, then width, name and extension", "カ\u3099ﾃﾞ.ＴＸＴ",
         [](auto& s) { s.Normalization = 1, s.WidthConversion = 2, s.ConvertExtension = true; }, "ｶﾞﾃﾞ.TXT"},
        {"the extension's dot stays", "ab 1.txt",
         [](auto& s) { s.WidthConversion = 1, s.ConvertExtension = true; }, "ａｂ　１.ｔｘｔ"},
        {"decomposed for NFD", "ガ.txt", [](auto& s) { s.Normalization = 2; }, "カ\u3099.txt"},
        {"width before kana", "ｶﾞぱ.txt",
         [](auto& s) { s.WidthConversion = 1, s.KanaConversion = 1, s.ConvertExtension = true; },
         "がぱ.ｔｘｔ"},
        {"to katakana", "ひらがな.txt", [](auto& s) { s.KanaConversion = 2; }, "ヒラガナ.txt"},
        {"Unicode case", "über σ ａ.jpg", [](auto& s) { s.UpperLower = true, s.UnicodeCase = true; },
         "ÜBER Σ Ａ.JPG"},
        {"written case after the width: full-width letters stay", "abc.txt",
         [](auto& s) { s.WidthConversion = 1, s.UpperLower = true, s.ConvertExtension = true; },
         "ａｂｃ.ｔｘｔ"},
        {"Unicode case after the width", "abc.txt",
         [](auto& s) {
             s.WidthConversion = 1, s.UpperLower = true, s.UnicodeCase = true, s.ConvertExtension = true;
         },
         "ＡＢＣ.ＴＸＴ"},
        {"Unicode case without a case conversion", "über.txt", [](auto& s) { s.UnicodeCase = true; },
         "über.txt"},
        {"before replace", "ＡＢ.txt",
         [](auto& s) {
             s.WidthConversion = 2, s.Replace = true, s.Replace_Before = "AB", s.Replace_After = "x";
         },
         "x.txt"},
        {"prefix, suffix and new extension as typed", "ｱ.txt",
         [](auto& s) {
             s.WidthConversion = 1, s.Prefix = true, s.Prefix_Value = "ｶ", s.Suffix = true,
             s.Suffix_Value = "ｷ";
             s.Extension = true, s.Extention_Value = "ｸ";
         },
         "ｶアｷ.ｸ"},
        {"base-name mode converts the extension only", "x.ｊｐｇ",
         [](auto& s) {
             s.Sequence = true, s.AppendSeq = false, s.BaseFileName = "ｶ", s.NumberLength = 1;
             s.WidthConversion = 2, s.ConvertExtension = true;
         },
         "ｶ0.jpg"},
        {"not UTF-8: the written case only",
         "\xFF\xE3"
         "ab.Txt",
         [](auto& s) {
             s.Normalization = 1, s.WidthConversion = 1, s.UpperLower = true, s.UnicodeCase = true;
             s.ConvertExtension = true;
         },
         "\xFF\xE3"
         "AB.ＴＸＴ"},
    };
    for (const auto& c : cases) EXPECT_EQ(Compose(c), c.expected) << c.label;
}

// Without ConvertExtension no conversion touches the extension, each alone or
// all at once; the written rules still do: the ASCII case and a new extension.
TEST(ComposeNewName, ConversionsLeaveTheExtensionAlone) {
    using Set = void (*)(TRenameSettings&);
    const Set conversions[] = {
        [](TRenameSettings& s) { s.Normalization = 1; },
        [](TRenameSettings& s) { s.Normalization = 2; },
        [](TRenameSettings& s) { s.WidthConversion = 1; },
        [](TRenameSettings& s) { s.WidthConversion = 2; },
        [](TRenameSettings& s) { s.KanaConversion = 1; },
        [](TRenameSettings& s) { s.KanaConversion = 2; },
        [](TRenameSettings& s) { s.Transliteration = 1; },
        [](TRenameSettings& s) { s.Transliteration = 2; },
        [](TRenameSettings& s) { s.UpperLower = true, s.UpperLowerIndex = 2; },
        [](TRenameSettings& s) { s.UpperLower = true, s.UpperLowerIndex = 3; },
        [](TRenameSettings& s) {
            s.Normalization = 1, s.WidthConversion = 1, s.KanaConversion = 2, s.Transliteration = 1;
            s.UpperLower = true, s.UpperLowerIndex = 2, s.TitleSmallWords = true;
        },
    };
    [[maybe_unused]] constexpr std::size_t kRomaji = 7;
    const char* const extensions[] = {".jpg", ".ｔｘｔ", ".ｶﾞ", ".が", ".e\u0301", ".é", ".Tar", ".写真", ""};
    for (std::size_t k = 0; k < std::size(conversions); ++k)
        for (const char* ext : extensions) {
            TRenameSettings s = Off();
            conversions[k](s);
            TSequenceCounter counter = StartCounter(s);
            // A name part that each conversion changes.
            const std::string listed = std::string("photo ｶﾞカいど Ａｂ cafe\u0301") + ext;
            const std::string name = ComposeNewName(listed, s, counter);
            EXPECT_TRUE(name.ends_with(ext)) << name << " by conversion " << k;
#ifdef _WIN32
            if (k == kRomaji) continue; // nothing without the system's ICU, as under wine
#endif
            EXPECT_NE(name, listed) << "conversion " << k << " did nothing";
        }
    TRenameSettings s = Off();
    s.WidthConversion = 1, s.UpperLower = true, s.UnicodeCase = true;
    TSequenceCounter counter = StartCounter(s);
    EXPECT_EQ(ComposeNewName("ab.jpg", s, counter), "ＡＢ.JPG"); // the written ASCII case
    s.Extension = true, s.Extention_Value = "ｐｎｇ";
    EXPECT_EQ(ComposeNewName("ab.jpg", s, counter), "ＡＢ.ｐｎｇ"); // the new extension as typed
}

// Settings that ask for none, or for values out of range, prepare nothing.
TEST(ComposeNewName, PreparesConversionsOnlyWhenAsked) {
    TRenameSettings s = Off();
    // Upper case alone is the ASCII conversion, which works without a Converter.
    s.UpperLower = true;
    EXPECT_EQ(StartCounter(s).Converter, nullptr);
    s.WidthConversion = 3;
    s.KanaConversion = -1;
    EXPECT_EQ(StartCounter(s).Converter, nullptr);
    // UpperLower is still on from above, so UnicodeCase now has a case conversion to act on. The
    // out-of-range values stay set and do not prevent the Converter.
    s.UnicodeCase = true;
    EXPECT_NE(StartCounter(s).Converter, nullptr);
}

TEST(ComposeNewName, RunningNumberAndWidth) {
    TRenameSettings s = Off();
    s.Sequence = true;
    s.AutoUpDigit = true;
    s.NumberLength = 2;
    TSequenceCounter counter = StartCounter(s);
    std::vector<std::string> names;
    // One counter serves all 150 calls, since ComposeNewName advances it; a new one for each call
    // would give "f00" every time.
    for (int i = 0; i < 150; ++i) names.push_back(ComposeNewName("f", s, counter));
    EXPECT_EQ(names[0], "f00");
    EXPECT_EQ(names[99], "f99");
    EXPECT_EQ(names[100], "f100");
    EXPECT_EQ(names[149], "f149");
    // The number 100 no longer fits two digits, so AutoUpDigit raised the counter's width to 3.
    EXPECT_EQ(counter.Width, 3);
    // Number holds the next number to give out: 0 to 149 are used, 150 is due.
    EXPECT_EQ(counter.Number, 150);
    EXPECT_EQ(s.NumberLength, 2) << "the width is never written back";

    // Without AutoUpDigit the width stays, and numbers are still never cut.
    s.AutoUpDigit = false;
    // Starting at 99 reaches the overflow with the second call.
    counter = {99, 2};
    EXPECT_EQ(ComposeNewName("f", s, counter), "f99");
    EXPECT_EQ(ComposeNewName("f", s, counter), "f100");
    EXPECT_EQ(counter.Width, 2);

    // A counter made by hand with a width below zero pads nothing.
    counter = {7, -3};
    // The width comes from the counter and not from the settings, where NumberLength is still 2
    // and would give "f07".
    EXPECT_EQ(ComposeNewName("f", s, counter), "f7");
}

TEST(ComposeNewName, StepAndPlaceOfTheNumber) {
    struct StepCase {
        const char* label;
        bool append, prefix, first;
        int start, step;
        std::vector<std::string> expected; // for "a.txt", "b.txt", "c.txt"
    };
    // The number stands behind the prefix in "p01a.txt", but in the base-name row the prefix is
    // dropped and the number opens the name. Below zero the sign comes before the padding and does
    // not count towards the width, so -1 at width 2 is "-01".
    const StepCase cases[] = {
        {"step 10", true, false, false, 0, 10, {"a00.txt", "b10.txt", "c20.txt"}},
        {"down to 0", true, false, false, 2, -1, {"a02.txt", "b01.txt", "c00.txt"}},
        {"first", true, false, true, 1, 1, {"01a.txt", "02b.txt", "03c.txt"}},
        {"first after the prefix", true, true, true, 1, 1, {"p01a.txt", "p02b.txt", "p03c.txt"}},
        {"base name first", false, true, true, 0, 5, {"00x.txt", "05x.txt", "10x.txt"}},
        {"past zero keeps the sign", true, false, false, 0, -1, {"a00.txt", "b-01.txt", "c-02.txt"}},
    };
    for (const auto& c : cases) {
        TRenameSettings s = Off();
        s.Sequence = true;
        s.AppendSeq = c.append;
        // Set for each row, but it shows in the name only where AppendSeq is off, just as
        // Prefix_Value needs Prefix.
        s.BaseFileName = "x";
        s.Prefix = c.prefix;
        s.Prefix_Value = "p";
        s.NumberLength = 2;
        s.StartNumber = c.start;
        s.NumberStep = c.step;
        s.NumberFirst = c.first;
        // Started once per row and shared by its three names, so that the step between them can be
        // seen.
        TSequenceCounter counter = StartCounter(s);
        std::vector<std::string> names;
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            names.push_back(ComposeNewName(name, s, counter));
        EXPECT_EQ(names, c.expected) << c.label;
    }
}

// Only a name that uses a number may advance the counter; here it must still stand at 5 after the
// call.
TEST(ComposeNewName, NoSequenceUsesNoNumber) {
    TRenameSettings s = Off();
    s.Prefix = true;
    s.Prefix_Value = "p";
    TSequenceCounter counter{5, 3};
    ComposeNewName("a", s, counter);
    EXPECT_EQ(counter.Number, 5);
}

TEST(ReplaceText, NeverSplitsACharacter) {
    // "あ" is E3 81 82, "い" is E3 81 84: a search for the bytes of one must
    // not match inside another, nor a partial sequence at a character's start.
    EXPECT_EQ(ReplaceText("あいあ", "あ", "a"), "aいa");
    // Compared byte by byte, the last two bytes of "い" would match and leave a lone E3 in front of
    // the "x".
    EXPECT_EQ(ReplaceText("あい", "\x81\x84", "x"), "あい");
    // These two bytes open both characters; replacing them would leave 82 and 84 behind as invalid
    // text.
    EXPECT_EQ(ReplaceText("あい", "\xE3\x81", "x"), "あい");
    EXPECT_EQ(ReplaceText("ａＡa", "A", "b"), "ａＡb") << "full-width letters are not folded";
    // Invalid bytes are characters of their own and can be matched.
    EXPECT_EQ(ReplaceText("a\xFF"
                          "b",
                          "\xFF", "_"),
              "a_b");
    // The search goes on behind the first pair, where a single "a" is left.
    EXPECT_EQ(ReplaceText("aaa", "aa", "b"), "ba") << "matches do not overlap";
}

// Index 0 converts to upper case, 1 to lower case, and another value returns the text unchanged.
TEST(ConvertCase, OnlyAsciiLettersChange) {
    EXPECT_EQ(ConvertCase("aZ1_ä漢", 0), "AZ1_ä漢");
    EXPECT_EQ(ConvertCase("aZ1_Ä漢", 1), "az1_Ä漢");
    EXPECT_EQ(ConvertCase("aZ", 2), "aZ");
}

} // namespace
} // namespace yotsubane
