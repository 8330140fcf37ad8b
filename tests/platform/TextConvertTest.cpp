// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include "platform/IcuTextSteps.h"
#endif

#include "platform/TextConvert.h"

namespace yotsubane {
namespace {

using C = TTextConversion;

struct Case {
    C conversion;
    const char* text;
    const char* want;
    // Where Windows itself maps otherwise: its result and why.
    const char* windowsWant = nullptr;
    const char* windowsWhy = nullptr;
    // Where wine's mapping is not what Windows does: the row is skipped there.
    const char* wineSkip = nullptr;
};

const char* const kOneToOne = "LCMapStringEx maps one character to one, without context";
const char* const kWineBackslash = "wine leaves the backslash out of the width pairs";

// One table for ICU and for the Win32 functions.
const Case kCases[] = {
    {C::FullWidth, "ABC xyz 019", "ＡＢＣ　ｘｙｚ　０１９"},
    {C::FullWidth, "!#$%&()*+,-./:;<=>?@[]^_{|}~",
     "！＃＄％＆（）＊＋，－．／：；＜＝＞？＠［］＾＿｛｜｝～"},
    {C::FullWidth, "'\"`", "＇＂｀"},
    {C::FullWidth, "\\", "＼", nullptr, nullptr, kWineBackslash},
    {C::FullWidth, "ｶﾞｷﾞﾊﾟﾋﾟｳﾞ", "ガギパピヴ"},
    {C::FullWidth, "ｱｲｳｴｵｧｯｬｰ｡｢｣､･", "アイウエオァッャー。「」、・"},
    {C::FullWidth, "ｱﾞﾟ", "ア゛゜", nullptr, nullptr, // marks that join no kana stand alone
     "wine makes a lone half-width mark the combining one"},
    {C::FullWidth, "かな漢字ガ", "かな漢字ガ"},
    {C::HalfWidth, "ＡＢＣ　ｘｙｚ　０１９", "ABC xyz 019"},
    {C::HalfWidth, "！＃（）＝～", "!#()=~"},
    {C::HalfWidth, "＼", "\\", nullptr, nullptr, kWineBackslash},
    {C::HalfWidth, "ガギパピヴ", "ｶﾞｷﾞﾊﾟﾋﾟｳﾞ"},
    {C::HalfWidth, "アァッー。「」、・", "ｱｧｯｰ｡｢｣､･"},
    {C::HalfWidth, "ひらがな漢字ヵヶ", "ひらがな漢字ヵヶ"}, // no half-width forms
    {C::Hiragana, "カタカナ", "かたかな"},
    {C::Hiragana, "ヴァッヵヶヽヾ", "ゔぁっゕゖゝゞ"},
    {C::Hiragana, "ーABC漢字ｶﾀ", "ーABC漢字ｶﾀ"}, // the width stays
    {C::Katakana, "ひらがな", "ヒラガナ"},
    {C::Katakana, "ゔぁっゕゖゝゞ", "ヴァッヵヶヽヾ"},
    {C::Katakana, "ー漢字カナ", "ー漢字カナ"},
    {C::Nfc, "カ\u3099ハ\u309A", "ガパ"}, // as names copied from macOS arrive
    {C::Nfc, "e\u0301", "é"},
    {C::Nfc, "ガ", "ガ"},
    {C::Nfd, "ガパ", "カ\u3099ハ\u309A"},
    {C::Nfd, "é", "e\u0301"},
    {C::Upper, "abc ü ａｂｃ", "ABC Ü ＡＢＣ"},
    {C::Upper, "σς", "ΣΣ"},
    {C::Upper, "straße", "STRASSE", "STRAßE", kOneToOne},
    {C::Upper, "ı i", "I I"}, // the root locale, not Turkish: no İ
    {C::Lower, "ÜＡＢＣ I", "üａｂｃ i"},
    {C::Lower, "ΟΔΟΣ", "οδος", "οδοσ", kOneToOne}, // final sigma
    {C::Lower, "かな", "かな"},
    {C::Title, "summer trip 2024", "Summer Trip 2024"},
    {C::Title, "don't stop me now", "Don't Stop Me Now"}, // not Don'T
    {C::Title, "it's the 3rd time", "It's The 3rd Time"},
    {C::Title, "NASA photos of MARS", "NASA Photos Of MARS"}, // acronyms kept
    {C::Title, "SUMMER TRIP", "Summer Trip"},                 // shouted, not acronyms
    {C::Title, "写真summer trip ｶﾀｶﾅ", "写真Summer Trip ｶﾀｶﾅ"},
    {C::Title, "summer_trip-day two", "Summer_Trip-Day Two"},
    {C::Title, "éLAN vital über", "Élan Vital Über"},
    {C::Sentence, "Summer Trip To NASA", "Summer trip to NASA"},
    {C::Sentence, "the Best Of 2024", "The best of 2024"},
    {C::Sentence, "2024 summer Trip", "2024 summer trip"},
    {C::Sentence, "写真 summer Trip", "写真 Summer trip"},
};

// Title case with the small words of English titles kept lower inside.
TEST(TextConvert, SmallWordsStayLowerInsideTitles) {
    const TTextOptions small{kAllWidthKinds, true};
    const std::pair<const char*, const char*> cases[] = {
        {"the lord of the rings", "The Lord of the Rings"},
        {"a tale of two cities", "A Tale of Two Cities"},
        {"what we came for", "What We Came For"}, // last word
        {"of mice and men", "Of Mice and Men"},   // first word
        {"in the NASA archive", "In the NASA Archive"},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(ConvertText(text, C::Title, small), want) << text;
    EXPECT_EQ(ConvertText("the lord of the rings", C::Title), "The Lord Of The Rings");
}

#ifdef _WIN32
// Wine's ntdll names its version; Windows' has no such function.
bool OnWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}
#endif

TEST(TextConvert, TableOfCases) {
    for (const auto& c : kCases) {
        std::string want = c.want;
#ifdef _WIN32
        if (c.wineSkip && OnWine()) continue;
        if (c.windowsWant) want = c.windowsWant;
#endif
        EXPECT_EQ(ConvertText(c.text, c.conversion), want)
            << c.text << " by conversion " << static_cast<int>(c.conversion);
    }
}

TEST(TextConvert, InvalidUtf8IsRefused) {
    const std::string invalid[] = {"\xFF",         "a\xC3",      "\xED\xA0\x80x", "\xC0\xAF",    "ｶ\x82\xA0",
                                   "\xE0\x9F\xBF", "か\xE3\x81", "\xEF\xBDｶ",     "\xF0\x9F\x98"};
    for (const auto& text : invalid)
        for (const auto conversion :
             {C::FullWidth, C::HalfWidth, C::Hiragana, C::Katakana, C::Nfc, C::Nfd, C::Upper, C::Lower}) {
            EXPECT_FALSE(IsValidUtf8(text));
            EXPECT_EQ(ConvertText(text, conversion), std::nullopt) << text;
        }
}

// Steps go in the order given, and every result is whole characters.
TEST(TextConvert, StepsInTurnKeepCharactersWhole) {
    const TTextConverter converter({C::Nfc, C::HalfWidth, C::Katakana, C::Upper});
    // ぱ turns katakana after the width step: it stays full-width.
    EXPECT_EQ(converter.Convert("カ\u3099ぱｘ"), "ｶﾞパX");
    const std::string names[] = {"ガパヴＡ　ü", "😀ｶﾞ", "あ", "", "abc"};
    for (const auto& name : names)
        for (const auto conversion : {C::FullWidth, C::HalfWidth, C::Hiragana, C::Nfd, C::Lower}) {
            const auto converted = ConvertText(name, conversion);
            ASSERT_TRUE(converted) << name;
            EXPECT_TRUE(IsValidUtf8(*converted)) << name;
        }
    const TTextConverter there({C::HalfWidth}), back({C::FullWidth});
    EXPECT_EQ(back.Convert(*there.Convert("ガパヴＡ　ア")), "ガパヴＡ　ア");
}

// Each kind alone, and the kinds left out untouched; the voicing marks stay
// with their kana both ways.
TEST(TextConvert, WidthByKind) {
    const struct {
        C conversion;
        unsigned kinds;
        const char* text;
        const char* want;
    } cases[] = {
        {C::FullWidth, kWidthKana, "ｶﾞｲﾄﾞ abc-1 ｡", "ガイド abc-1 ｡"},
        {C::FullWidth, kWidthAlnum, "ｶﾞｲﾄﾞ abc-1 ｡", "ｶﾞｲﾄﾞ ａｂｃ-１ ｡"},
        {C::FullWidth, kWidthSymbol, "ｶﾞｲﾄﾞ abc-1 ｡", "ｶﾞｲﾄﾞ abc－1 。"},
        {C::FullWidth, kWidthSpace, "ｶﾞｲﾄﾞ abc-1 ｡", "ｶﾞｲﾄﾞ　abc-1　｡"},
        {C::FullWidth, kWidthKana | kWidthSpace, "ﾊﾟﾝ ｱ", "パン　ア"},
        {C::HalfWidth, kWidthKana, "ガイド　ＡＢＣ－１。", "ｶﾞｲﾄﾞ　ＡＢＣ－１。"},
        {C::HalfWidth, kWidthAlnum, "ガイド　ＡＢＣ－１。", "ガイド　ABC－1。"},
        {C::HalfWidth, kWidthSymbol, "ガイド　ＡＢＣ－１。", "ガイド　ＡＢＣ-１｡"},
        {C::HalfWidth, kWidthSpace, "ガイド　ＡＢＣ－１。", "ガイド ＡＢＣ－１。"},
        {C::HalfWidth, kWidthKana | kWidthAlnum, "パー１", "ﾊﾟｰ1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertText(c.text, c.conversion, {c.kinds, false}), c.want)
            << c.text << " kinds " << c.kinds;
}

#ifdef _WIN32
// Windows transliterates through its own ICU (icu.dll, Windows 10 1903 and
// later); without it, as under wine, --ascii drops accents alone and
// --romaji leaves kana as they are.
TEST(TextConvert, TransliterationThroughTheSystemsIcu) {
    const HMODULE icu = LoadLibraryExW(L"icu.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    EXPECT_EQ(ConvertText("crème brûlée Tiếng Việt", C::Ascii), "creme brulee Tieng Viet");
    EXPECT_EQ(ConvertText("写真 しゃしん.jpg", C::Romaji), icu ? "写真 shashin.jpg" : "写真 しゃしん.jpg");
    EXPECT_EQ(ConvertText("ラーメン", C::Ascii), icu ? "ramen" : "ラーメン");
    if (icu) FreeLibrary(icu);
}
#endif

#ifndef _WIN32
// Transliteration: accents go, other scripts become Latin letters, kana
// Hepburn; --romaji leaves everything but kana. ー lengthens the vowel
// before it, which ASCII cannot show (ラーメン → ramen); a small っ doubles
// the consonant after it and stands as "tsu" at the end.
TEST(TextConvert, TransliterationTable) {
    const std::pair<const char*, const char*> ascii[] = {
        {"crème brûlée", "creme brulee"},
        {"Größe Straße", "Grosse Strasse"},
        {"Tiếng Việt", "Tieng Viet"},
        {"ÆØÅ æøå", "AEOA aeoa"},
        {"しゃしん", "shashin"},
        {"ラーメン", "ramen"},
        {"きって", "kitte"},
        {"きっ", "kitsu"},
        {"ｶﾞｲﾄﾞ", "gaido"},
        {"東京", "dong jing"},
        {"a~b ü", "a~b u"},
        {"plain_ascii-1.2", "plain_ascii-1.2"},
    };
    for (const auto& [text, want] : ascii) EXPECT_EQ(ConvertText(text, C::Ascii), want) << text;
    const std::pair<const char*, const char*> romaji[] = {
        {"写真 しゃしん", "写真 shashin"},  {"ジュース", "jusu"},           {"がっこう", "gakkou"},
        {"ラーメン店", "ramen店"},          {"crème カフェ", "crème kafe"}, {"こんいち", "kon'ichi"},
        {"しんぶん・ほん", "shinbun・hon"},
    };
    for (const auto& [text, want] : romaji) EXPECT_EQ(ConvertText(text, C::Romaji), want) << text;
}

// Title and sentence case go by a table of ICU's word rules for the common
// scripts: on names made at random of letters, digits, the signs words hold
// ("." "'" ":" ","), marks, kana and scripts it leaves to ICU, it must give
// what ICU's break iterator gives.
TEST(TextConvert, WordCaseShortcutAgreesWithIcu) {
    const char* const pieces[] = {
        "a",      "B", "é", "Ü", "1", "2", " ",   "_",    ".",    "'",   ":",  ",",   ";", "-",  "(",
        "ß",      "Σ", "σ", "İ", "ǅ", "ŉ", "Ａ",  "ｂ",   "１",   "写",  "か", "カ",  "ｶ", "ー", "\u3099",
        "\u0301", "ก", "א", "😀", "ⅷ", "ǈ", "don", "NASA", "ÉLAN", "the", "of", "3rd", "’", "·",  "\u200D"};
    std::mt19937 random(20270104);
    for (const bool sentence : {false, true})
        for (const bool small : {false, true}) {
            const TIcuTitleCase ours(sentence, small);
            int differences = 0;
            for (int n = 0; n < 20000; ++n) {
                std::string name;
                for (auto k = random() % 8; k > 0; --k) name += pieces[random() % std::size(pieces)];
                std::string quick = name, icu = name;
                ours.Apply(quick);
                ours.ApplyWithIcu(icu);
                if (quick != icu && ++differences < 5)
                    ADD_FAILURE() << name << ": " << quick << " vs " << icu;
            }
            EXPECT_EQ(differences, 0) << sentence << small;
        }
}

// Transliteration goes part by part between a name's ASCII signs and
// digits, each part made once: it must give what ICU gives on the whole
// (kanji and Thai aside, which ICU spaces from a sign before them).
TEST(TextConvert, TransliterationByPartsAgreesWithTheWhole) {
    const char* const pieces[] = {"a", "Z", "é",  "ß",  "Ǆ",      "ǅ",  "1",  "2",  " ",  "_",
                                  ".", "-", "~",  "'",  "し",     "ゃ", "っ", "ー", "カ", "ッ",
                                  "ｶ", "ﾞ", "ー", "ヴ", "ァ",     "ん", "あ", "Ａ", "１", "가",
                                  "Ж", "Ω", "א",  "😀",  "\u0301", "ŉ",  "½",  "ü",  "Ø"};
    std::mt19937 random(4242);
    for (const bool kanaOnly : {false, true}) {
        const TIcuTransliteration ours(kanaOnly);
        int differences = 0;
        for (int n = 0; n < 3000; ++n) {
            std::string name;
            for (auto k = random() % 8; k > 0; --k) name += pieces[random() % std::size(pieces)];
            std::string parts = name, whole = name;
            ours.Apply(parts);
            ours.ApplyWithIcu(whole);
            if (parts != whole && ++differences < 8)
                ADD_FAILURE() << name << ": " << parts << " vs " << whole;
        }
        EXPECT_EQ(differences, 0) << kanaOnly;
    }
}

std::string Transliterated(const icu::Transliterator& t, const icu::UnicodeString& text) {
    icu::UnicodeString copy = text;
    t.transliterate(copy);
    std::string out;
    return copy.toUTF8String(out);
}

// The width table is learnt from ICU's transforms on a few blocks: every
// other character of the BMP must be one they leave alone, and every kana
// with a mark must come out as ICU joins it.
TEST(TextConvert, WidthTablesAgreeWithIcuEverywhere) {
    for (const auto& [id, conversion] :
         {std::pair{"Halfwidth-Fullwidth", C::FullWidth}, std::pair{"Fullwidth-Halfwidth", C::HalfWidth}}) {
        UErrorCode status = U_ZERO_ERROR;
        const std::unique_ptr<icu::Transliterator> icu(
            icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
        ASSERT_TRUE(U_SUCCESS(status));
        const TTextConverter ours({conversion});
        int differences = 0;
        for (UChar32 c = 0x20; c < 0x10000; ++c) {
            if ((c >= 0xD800 && c <= 0xDFFF) || (conversion == C::FullWidth && (c == 0xFF9E || c == 0xFF9F)))
                continue;
            const icu::UnicodeString one(c);
            std::string utf8;
            one.toUTF8String(utf8);
            if (ours.Convert(utf8) != Transliterated(*icu, one) && ++differences < 5) {
                ADD_FAILURE() << id << " U+" << std::hex << c;
            }
        }
        EXPECT_EQ(differences, 0) << id;
        // Each kind alone converts ICU's result exactly where the character is of it.
        for (const unsigned kind : {kWidthKana, kWidthAlnum, kWidthSymbol, kWidthSpace}) {
            const TTextConverter ofKind({conversion}, {kind, false});
            int wrong = 0;
            for (UChar32 c = 0x20; c < 0x10000; ++c) {
                if ((c >= 0xD800 && c <= 0xDFFF) ||
                    (conversion == C::FullWidth && (c == 0xFF9E || c == 0xFF9F)))
                    continue;
                const icu::UnicodeString one(c);
                std::string utf8;
                one.toUTF8String(utf8);
                const std::string want =
                    (WidthKindOf(static_cast<char32_t>(c)) & kind) != 0 ? Transliterated(*icu, one) : utf8;
                if (ofKind.Convert(utf8) != want && ++wrong < 5)
                    ADD_FAILURE() << id << " kind " << kind << " U+" << std::hex << c;
            }
            EXPECT_EQ(wrong, 0) << id << " kind " << kind;
        }
        if (conversion != C::FullWidth) continue;
        for (UChar32 kana = 0xFF61; kana <= 0xFF9D; ++kana)
            for (const UChar32 mark : {0xFF9E, 0xFF9F}) {
                const icu::UnicodeString pair = icu::UnicodeString(kana).append(mark);
                const std::string icuResult = Transliterated(*icu, pair);
                std::string utf8;
                pair.toUTF8String(utf8);
                // ICU leaves a mark it cannot join as the combining one.
                if (icu::UnicodeString::fromUTF8(icuResult).length() == 1) {
                    EXPECT_EQ(ours.Convert(utf8), icuResult) << std::hex << kana;
                }
            }
    }
}

// ICU on the whole text, as the conversions did before any shortcut.
std::string IcuOnly(const std::string& text, C conversion) {
    UErrorCode status = U_ZERO_ERROR;
    std::string out;
    icu::StringByteSink<std::string> sink(&out);
    const icu::StringPiece piece(text.data(), static_cast<int32_t>(text.size()));
    if (conversion == C::Nfc)
        icu::Normalizer2::getNFCInstance(status)->normalizeUTF8(0, piece, sink, nullptr, status);
    else if (conversion == C::Nfd)
        icu::Normalizer2::getNFDInstance(status)->normalizeUTF8(0, piece, sink, nullptr, status);
    else if (conversion == C::Upper)
        icu::CaseMap::utf8ToUpper("", 0, piece, sink, nullptr, status);
    else
        icu::CaseMap::utf8ToLower("", 0, piece, sink, nullptr, status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return out;
}

// Names made at random (fixed seed) from kana, voicing marks in and out of
// place, other combining marks, Latin, Greek and Cyrillic with their special
// cases, full-width and half-width forms, and characters beyond the learnt
// blocks: every shortcut must give ICU's bytes.
TEST(TextConvert, ShortcutsAgreeWithIcuOnRandomNames) {
    const char* const pieces[] = {
        "か",     "は",     "ウ",     "う",     "ゝ",     "ヽ",     "ワ",     "ヰ",     "ん",     "ア", "が",
        "ヷ",     "\u3099", "\u309A", "\u3099", "\u309A", "e",      "a",      "Z",      "_",      "1",  " ",
        "\u0301", "\u0308", "\u0345", "ü",      "ß",      "σ",      "ς",      "Σ",      "ı",      "İ",  "ǅ",
        "ŉ",      "Ω",      "Ж",      "ɐ",      "ﬁ",      "Ａ",     "ｚ",     "ｶ",      "ﾞ",      "ﾟ",  "゛",
        "漢",     "字",     "　",     "😀",      "가",     "\u1161", "\u11A8", "\uF900", "\u0958", "ẞ",  "ᾳ"};
    std::mt19937 random(20261220);
    const std::size_t count = std::size(pieces);
    for (const C conversion : {C::Nfc, C::Upper, C::Lower}) {
        const TTextConverter ours({conversion});
        for (int n = 0; n < 20000; ++n) {
            std::string name;
            for (auto k = random() % 10; k > 0; --k) name += pieces[random() % count];
            EXPECT_EQ(ours.Convert(name), IcuOnly(name, conversion))
                << name << " by conversion " << static_cast<int>(conversion);
        }
    }
}

std::string Utf8Of(UChar32 c) {
    std::string out;
    return icu::UnicodeString(c).toUTF8String(out);
}

// Every character of the BMP alone, before the voicing marks, combining and
// half-width, and after a kana: what the conversions do to names macOS and
// old Windows software leave.
std::vector<std::string> EveryCharacterWithMarks() {
    std::vector<std::string> texts;
    for (UChar32 c = 0; c < 0x10000; ++c) {
        if ((c >= 0xD800 && c <= 0xDFFF)) continue;
        const std::string one = Utf8Of(c);
        for (const char* around : {"", "\u3099", "\u309A", "\u3099\u3099", "ﾞ"})
            texts.push_back(one + around);
        texts.push_back("か" + one);
    }
    return texts;
}

TEST(TextConvert, EveryCharacterWithMarksAsIcuGivesIt) {
    const auto texts = EveryCharacterWithMarks();
    for (const C conversion : {C::Nfc, C::Nfd, C::Upper, C::Lower}) {
        const TTextConverter ours({conversion});
        int differences = 0;
        for (const auto& text : texts)
            if (ours.Convert(text) != IcuOnly(text, conversion) && ++differences < 5)
                ADD_FAILURE() << text << " by conversion " << static_cast<int>(conversion);
        EXPECT_EQ(differences, 0) << static_cast<int>(conversion);
    }
}

// Steps given together go through the text in one pass where they can: the
// result must be that of each step on the last one's.
TEST(TextConvert, StepsTogetherGiveWhatEachGivesInTurn) {
    const std::vector<C> orders[] = {{C::Nfc, C::HalfWidth, C::Katakana, C::Upper},
                                     {C::Nfc, C::FullWidth, C::Hiragana, C::Lower},
                                     {C::Nfd, C::HalfWidth, C::Hiragana, C::Upper},
                                     {C::Katakana, C::Nfc, C::FullWidth, C::Nfc, C::Lower}};
    auto texts = EveryCharacterWithMarks();
    texts.insert(texts.end(), {"ｶﾞｿﾞｸ_か\u3099ぞく_ＩＭＧ_000001_über", "ｳﾞ\u3099ゝ\u3099ﾊﾟ", "ΟΔΟΣ ß 😀 ガ"});
    for (const auto& steps : orders) {
        const TTextConverter together(steps);
        std::vector<TTextConverter> alone;
        for (const C step : steps) alone.emplace_back(std::vector<C>{step});
        int differences = 0;
        for (const auto& text : texts) {
            std::optional<std::string> inTurn = text;
            for (const auto& step : alone) inTurn = step.Convert(*inTurn);
            if (together.Convert(text) != inTurn && ++differences < 5)
                ADD_FAILURE() << text << " by " << steps.size() << " steps from "
                              << static_cast<int>(steps[0]);
        }
        EXPECT_EQ(differences, 0);
    }
}
#endif

} // namespace
} // namespace yotsubane
