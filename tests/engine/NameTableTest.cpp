// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/NameList.h"
#include "engine/NameTable.h"

namespace yotsubane::test {
namespace {

using Kind = TNameTable::Kind;

// Checks a table of names that can fold ASCII case: what it finds and in which case, after adds,
// removals, growth and compaction, and when its names lie in a list of the caller. Lookups go
// through Find, which makes the key with the very table it then searches. The first two tests give
// the names to the table with Add. The last builds it with Over, where AddNew enters a name
// together with its index in the list, and a hit answers with that index.
TNameTable::Hit Find(const TNameTable& table, const std::string& name) {
    return table.Find(table.KeyOf(name));
}

// Lengths around the eight-byte steps of the hash and of the folded compare.
TEST(NameTableTest, FoldsAsciiOnlyAtEveryLength) {
    // Seven, eight and nine letters lie just below, at and just above one step. The characters @
    // and [ enclose A to Z, and ` and { enclose a to z, so folding has to stop exactly at the
    // letters.
    const std::vector<std::pair<std::string, std::string>> same = {{"a", "A"},
                                                                   {"abcdefg", "ABCDEFG"},
                                                                   {"abcdefgh", "ABCDEFGH"},
                                                                   {"abcdefghi", "ABCDEFGHI"},
                                                                   {"IMG_0001.jpg", "img_0001.JPG"},
                                                                   {"z@[`{~", "Z@[`{~"},
                                                                   {"é.txt", "é.TXT"}};
    // @ and ` differ only in the bit 0x20, as do [ and {, just like the two cases of a letter: a
    // fold that changes that bit without checking the range would join them. The ninth byte alone
    // tells abcdefgh1 from ABCDEFGH2.
    std::vector<std::pair<std::string, std::string>> different = {
        {"@", "`"}, {"[", "{"}, {"abcdefgh1", "ABCDEFGH2"}, {"a", "a "}, {"ab", "a"}};
#ifndef _WIN32
    different.push_back({"é", "É"}); // Windows folds them as its volumes do
#endif
    for (const auto& [stored, asked] : same) {
        TNameTable table(true, 4);
        table.Add(table.KeyOf(stored), Kind::File);
        const auto hit = Find(table, asked);
        EXPECT_TRUE(hit.found && hit.byCaseOnly) << stored << " / " << asked;
        TNameTable exact(false, 4);
        // Without folding the other case has to miss while the stored spelling hits, so the
        // matches above come from folding alone.
        exact.Add(exact.KeyOf(stored), Kind::File);
        EXPECT_FALSE(Find(exact, asked).found) << stored << " / " << asked;
        EXPECT_TRUE(Find(exact, stored).found) << stored;
    }
    for (const auto& [stored, asked] : different) {
        TNameTable table(true, 4);
        table.Add(table.KeyOf(stored), Kind::File);
        EXPECT_FALSE(Find(table, asked).found) << stored << " / " << asked;
    }
}

TEST(NameTableTest, KindsRemovalAndGrowth) {
    TNameTable table(true, 2); // grows many times
    std::vector<std::string> names;
    for (int i = 0; i < 5000; ++i) names.push_back("file" + std::to_string(i) + ".txt");
    for (const auto& name : names) table.Add(table.KeyOf(name), Kind::File);
    // A second Add of a name replaces its kind. Index 7 is odd, so the removals below pass it by
    // and it is still found at the end.
    table.Add(table.KeyOf(names[7]), Kind::BatchName);
    EXPECT_EQ(Find(table, names[7]).kind, Kind::BatchName);
    EXPECT_FALSE(table.RemoveFile(table.KeyOf(names[7]))); // not a file any more
    for (std::size_t i = 0; i < names.size(); i += 2) EXPECT_TRUE(table.RemoveFile(table.KeyOf(names[i])));
    EXPECT_FALSE(table.RemoveFile(table.KeyOf(names[0])));
    const TNameTable compact = table.Compacted();
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(Find(table, names[i]).found, i % 2 == 1) << names[i];
        EXPECT_EQ(Find(compact, names[i]).found, i % 2 == 1) << names[i];
    }
    // A removed name is gone in other case too, and can come back.
    EXPECT_FALSE(Find(table, "FILE0.TXT").found);
    EXPECT_TRUE(Find(table, "FILE1.TXT").byCaseOnly);
    table.Add(table.KeyOf(names[0]), Kind::Folder);
    EXPECT_EQ(Find(table, names[0]).kind, Kind::Folder);
}

// A table over a list reads each name from it and answers with its index.
template <typename List> void ExpectFoundOver(const List& list, const std::vector<std::string>& names) {
    for (const bool folds : {false, true}) {
        TNameTable table = TNameTable::Over(list, folds);
        // Only the even names are entered. The odd ones stand in the list too but must miss, with
        // the value 0.
        for (std::size_t i = 0; i < names.size(); i += 2)
            table.AddNew(table.KeyOf(names[i]), Kind::File, static_cast<std::uint32_t>(i));
        for (std::size_t i = 0; i < names.size(); ++i) {
            const auto hit = Find(table, names[i]);
            EXPECT_EQ(hit.found, i % 2 == 0) << names[i];
            EXPECT_EQ(hit.value, hit.found ? i : 0) << names[i];
        }
        EXPECT_EQ(Find(table, "FILE0.TXT").found, folds);
        EXPECT_EQ(Find(table, "FILE0.TXT").byCaseOnly, folds);
        // Compacting keeps the index into the list: names[4] was the third name entered, yet it
        // still answers 4 and not its place in the table.
        EXPECT_EQ(Find(table.Compacted(), names[4]).value, 4u);
        // Over a list the table takes new files only: Add, any kind like Folder and RemoveFile end
        // in logic_error.
        EXPECT_THROW(table.Add(table.KeyOf(names[1]), Kind::File, 1), std::logic_error);
        EXPECT_THROW(table.AddNew(table.KeyOf(names[1]), Kind::Folder, 1), std::logic_error);
        EXPECT_THROW(table.RemoveFile(table.KeyOf(names[0])), std::logic_error);
    }
}

TEST(NameTableTest, OverAListOfStringsViewsOrNames) {
    std::vector<std::string> names;
    for (int i = 0; i < 5000; ++i) names.push_back("file" + std::to_string(i) + ".txt");
    ExpectFoundOver(names, names);
    // The views point into the strings of names, which has to stay unchanged while they are in
    // use.
    const std::vector<std::string_view> views(names.begin(), names.end());
    ExpectFoundOver(views, names);
    TNameList list;
    for (const auto& name : names) list.Append(name);
    ExpectFoundOver(list, names);
}

} // namespace
} // namespace yotsubane::test
