#include <gtest/gtest.h>

#include <cstdio>

#include "platform/Trash.h"
#include "support/TempDir.h"

namespace yotsubane::test {
namespace {

TEST(TrashTest, KeepsTheFileWithItsInfoAndGivesItBack) {
    TempDir home;
    TempDir dir;
    const auto trash = MakeNativeTrash(home / "Trash");
    WriteFile(dir / "a b%.txt", "first");
    const auto first = trash->MoveToTrash(dir / "a b%.txt");
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, home / "Trash/files/a b%.txt");
    EXPECT_EQ(ReadFile(*first), "first");
    const std::string info = ReadFile(home / "Trash/info/a b%.txt.trashinfo");
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=/", 0), 0u) << info;
    const auto path = info.find("/a%20b%25.txt\nDeletionDate=");
    ASSERT_NE(path, std::string::npos) << info;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    char end = 0;
    EXPECT_EQ(std::sscanf(info.c_str() + path + 27, "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h,
                          &mi, &se, &end),
              7)
        << info;
    EXPECT_EQ(end, '\n');

    // A second file of that name gets a name of its own.
    WriteFile(dir / "a b%.txt", "second");
    const auto second = trash->MoveToTrash(dir / "a b%.txt");
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *first);
    EXPECT_EQ(ReadFile(*second), "second");

    WriteFile(dir / "a b%.txt", "in the way");
    EXPECT_FALSE(trash->Restore(*first, dir / "a b%.txt"));  // never replaces
    EXPECT_TRUE(trash->Restore(*first, dir / "back"));
    EXPECT_EQ(ReadFile(dir / "back"), "first");
    EXPECT_EQ(ListNames(home / "Trash/info").size(), 1u);
    EXPECT_FALSE(trash->MoveToTrash(dir / "missing"));
}

} // namespace
} // namespace yotsubane::test
