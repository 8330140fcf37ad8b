// SPDX-License-Identifier: MIT
// The catalogue compiled in from a PO file: what each kind of entry becomes,
// and the English texts the program shows once English is chosen.
#include <gtest/gtest.h>

#include <string>

#include "platform/Catalogue.h"
#include "platform/Messages.h"

namespace yotsubane {
// Made from tests/platform/catalogue-fixture.po at build time.
std::span<const CatalogueEntry> FixtureCatalogue();
} // namespace yotsubane

namespace yotsubane::test {
namespace {

TEST(CatalogueTest, EachKindOfEntry) {
    const Catalogue catalogue(FixtureCatalogue());
    const struct {
        const char* japanese;
        std::string expected;
    } cases[] = {
        {"訳のある文", "A translated text"},
        // Lines joined, escapes read as C reads them.
        {"二行の訳\n「引用」と \\ と \"記号\"", "Two lines of\na text, \\ and \"quotes\""},
        // An entry right after another, without a blank line between.
        {"空行の無い次の文", "The next text without a blank line"},
        // Left out as msgfmt leaves them out: Japanese stays.
        {"訳の無い文", "訳の無い文"},
        {"あいまいな訳", "あいまいな訳"},
        {"使われなくなった文", "使われなくなった文"},
        {"文脈つき", "文脈つき"},
        {"", ""},
        {"カタログに無い文", "カタログに無い文"},
    };
    for (const auto& c : cases) EXPECT_EQ(catalogue.Find(c.japanese), c.expected) << c.japanese;
}

TEST(CatalogueTest, FormsByCount) {
    const Catalogue catalogue(FixtureCatalogue());
    const struct {
        const char* japanese;
        unsigned long count;
        std::string expected;
    } cases[] = {
        {"ファイル %1 件", 0, "%1 files"},
        {"ファイル %1 件", 1, "%1 file"},
        {"ファイル %1 件", 2, "%1 files"},
        {"ファイル %1 件", 21, "%1 files"},
        // A text without counts has its one form for every count.
        {"訳のある文", 2, "A translated text"},
        // A form missing: the whole entry stays Japanese.
        {"半分だけの訳 %1 件", 1, "半分だけの訳 %1 件"},
        {"半分だけの訳 %1 件", 2, "半分だけの訳 %1 件"},
        {"カタログに無い %1 件", 2, "カタログに無い %1 件"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(catalogue.Find(c.japanese, c.count), c.expected) << c.japanese << " " << c.count;
}

class EnglishTextTest : public ::testing::Test {
protected:
    void SetUp() override { UseLanguage(Language::English); }
    void TearDown() override { UseLanguage(Language::Japanese); }
};

TEST_F(EnglishTextTest, TextsFromEnPo) {
    EXPECT_STREQ(Text("使い方: yotsubane-cli [オプション] [--] フォルダ"),
                 "Usage: yotsubane-cli [OPTION]... [--] FOLDER");
    EXPECT_STREQ(Text("フォルダを指定してください"), "No folder given");
    EXPECT_STREQ(TextN("元に戻したファイル %1 件", 1), "%1 file undone");
    EXPECT_STREQ(TextN("元に戻したファイル %1 件", 3), "%1 files undone");
    EXPECT_STREQ(TextN("元に戻したファイル %1 件", -1), "%1 files undone");
    // Not in the catalogue: the Japanese text itself, the same pointer.
    const char* missing = "カタログに無い文";
    EXPECT_EQ(Text(missing), missing);
    EXPECT_EQ(TextN(missing, 2), missing);
}

TEST_F(EnglishTextTest, JapaneseAgainWhenChosen) {
    UseLanguage(Language::Japanese);
    EXPECT_STREQ(Text("フォルダを指定してください"), "フォルダを指定してください");
    EXPECT_STREQ(TextN("元に戻したファイル %1 件", 3), "元に戻したファイル %1 件");
}

} // namespace
} // namespace yotsubane::test
