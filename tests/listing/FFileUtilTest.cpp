// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "listing/FFileUtil.h"

namespace yotsubane {
namespace {

// Tests three small helpers of the file list by tables of inputs and expected texts: a file time
// as local date and time, attribute bits as letters, and a folder joined with a name. Each table
// loop prints or compares the failing case on its own, so a new case needs just a new row.
TEST(FileTimeToStr, LocalTimeWithSecondsAndNoYearLimits) {
    const LocalDateTime cases[] = {
        {2003, 4, 5, 6, 7, 8},
        {2003, 4, 5, 6, 7, 9}, // odd seconds are kept
        {1975, 12, 31, 23, 59, 58},
        {2150, 1, 2, 3, 4, 5},
    };
    for (const auto& local : cases) {
        // FromLocal gives an optional, so it is tested before it is dereferenced below.
        const auto time = FromLocal(local);
        ASSERT_TRUE(time);
        EXPECT_EQ(FileTimeToStr(*time), FormatLocal(local));
    }
    // The loop compares two functions with each other; this literal pins the format itself.
    EXPECT_EQ(FileTimeToStr(*FromLocal({2003, 4, 5, 6, 7, 8})), "2003/04/05 06:07:08");
}

TEST(FileAttrToStr, LettersInFixedOrder) {
    // Bit 0x04 gives S, 0x02 H, 0x01 R and 0x20 A, so 0x27 gives all four letters. Bits 0x10, 0x80
    // and 0x800 give none.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0x27, "SHRA"}, {0x21, "RA"}, {0x10, ""},   {0x80, ""},
        {0x00, ""},     {0x04, "S"},  {0x802, "H"}, {0x30, "A"},
    };
    for (const auto& [attr, text] : cases) EXPECT_EQ(FileAttrToStr(attr), text) << attr;
}

TEST(CombinePath, OneSeparatorBetweenFolderAndName) {
    struct Case {
        std::string folder, name;
        char separator;
        std::string expected;
    };
    const Case cases[] = {
        {"C:\\", "a.txt", '\\', "C:\\a.txt"},   {"C:\\tmp", "a.txt", '\\', "C:\\tmp\\a.txt"},
        {"", "a.txt", '\\', "\\a.txt"},         {"/srv/photos", "a.txt", '/', "/srv/photos/a.txt"},
        {"/", "a.txt", '/', "/a.txt"},          {"", "*", '/', "/*"},
        {"写真/", "a.txt", '/', "写真/a.txt"},  {"写真", "a.txt", '/', "写真/a.txt"},
        {"dir/", "a.txt", '\\', "dir/\\a.txt"}, // only the given separator counts
    };
    for (const auto& c : cases) EXPECT_EQ(CombinePath(c.folder, c.name, c.separator), c.expected) << c.folder;
    // Without a third argument the separator is the default one.
    EXPECT_EQ(CombinePath("/tmp", "a"), "/tmp/a");
}

} // namespace
} // namespace yotsubane
