// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <system_error>
#include <vector>

#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace yotsubane::test {
namespace {

// Each test gets a fresh fixture object and with it an empty folder, so the tests can use the same
// short names without meeting each other's files.
class PosixFileSystemTest : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<IFileSystem> fs = MakeNativeFileSystem();
};

TEST_F(PosixFileSystemTest, MoveNeverReplaces) {
    WriteFile(dir / "a", "a");
    WriteFile(dir / "b", "b");
    EXPECT_FALSE(fs->MoveEntry(dir / "a", dir / "b"));
    EXPECT_EQ(ReadFile(dir / "a"), "a");
    EXPECT_EQ(ReadFile(dir / "b"), "b");
    MakeDir(dir / "d");
    // An existing folder stops the move as well: the file is neither put inside it nor in its
    // place.
    EXPECT_FALSE(fs->MoveEntry(dir / "a", dir / "d"));
    EXPECT_TRUE(fs->MoveEntry(dir / "a", dir / "c"));
    // Only the last move took effect: "a" became "c", while "b" and "d" are still there.
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"b", "c", "d"}));
}

TEST_F(PosixFileSystemTest, ReplaceIsOneStepAndHandlesTwoLinksOfOneFile) {
    WriteFile(dir / "a", "a");
    WriteFile(dir / "b", "b");
    EXPECT_TRUE(fs->ReplaceEntry(dir / "a", dir / "b"));
    EXPECT_EQ(ListNames(dir.Path()), std::set<std::string>{"b"});
    EXPECT_EQ(ReadFile(dir / "b"), "a");
    // rename() between links of one file would leave both names in place.
    ASSERT_EQ(link((dir / "b").c_str(), (dir / "c").c_str()), 0);
    // Both names lead to the same file, so the content cannot show whether the call worked. The
    // listing can: "c" must be gone.
    EXPECT_TRUE(fs->ReplaceEntry(dir / "c", dir / "b"));
    EXPECT_EQ(ListNames(dir.Path()), std::set<std::string>{"b"});
    // A failed replace must leave the destination as it was.
    EXPECT_FALSE(fs->ReplaceEntry(dir / "missing", dir / "b"));
    EXPECT_EQ(ReadFile(dir / "b"), "a");
}

// FileExists asks about the entry itself and not about what a link leads to. A link to a folder,
// or one to nowhere, still takes up its name and so counts as a file.
TEST_F(PosixFileSystemTest, ExistenceSeesLinksAsFiles) {
    WriteFile(dir / "f", "");
    MakeDir(dir / "d");
    ASSERT_EQ(symlink("d", (dir / "link-to-folder").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (dir / "dangling").c_str()), 0);
    EXPECT_TRUE(fs->FileExists(dir / "f"));
    EXPECT_FALSE(fs->FileExists(dir / "d"));
    EXPECT_TRUE(fs->FileExists(dir / "link-to-folder"));
    EXPECT_TRUE(fs->FileExists(dir / "dangling"));
    EXPECT_FALSE(fs->FileExists(dir / "missing"));
    EXPECT_TRUE(fs->FolderExists(dir / "d"));
    EXPECT_FALSE(fs->FolderExists(dir / "f"));
}

TEST_F(PosixFileSystemTest, TheTemporaryFolderIsPrivate) {
    ASSERT_TRUE(fs->MakeFolder(dir / "t"));
    struct stat st {};
    ASSERT_EQ(stat((dir / "t").c_str(), &st), 0);
    // The mask leaves out the file type bits. 0700 gives access to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A folder that is already there is a failure, so a true result means that this call made it.
    EXPECT_FALSE(fs->MakeFolder(dir / "t"));
    WriteFile(dir / "t/x", "");
    // Only an empty folder is removed; the file inside keeps this one.
    EXPECT_FALSE(fs->RemoveFolder(dir / "t"));
}

TEST_F(PosixFileSystemTest, NamesOfNewEntries) {
    // Trailing dots are dropped from the stored name and leading ones are kept. A name of dots
    // alone ends up empty, which IsValidName refuses.
    EXPECT_EQ(fs->StoredName("a.txt."), "a.txt");
    EXPECT_EQ(fs->StoredName("a..."), "a");
    EXPECT_EQ(fs->StoredName("..."), "");
    EXPECT_EQ(fs->StoredName(".profile"), ".profile");
    // The length is passed for "a\0b" because the constructor would otherwise stop at the zero
    // byte and test plain "a". The limit is 255 bytes: 256 are refused here and 255 accepted
    // below.
    for (const std::string& bad :
         std::vector<std::string>{"", ".", "..", "a/b", std::string("a\0b", 3), std::string(256, 'x')})
        EXPECT_FALSE(fs->IsValidName(bad)) << bad;
    // A byte that is not UTF-8 is still a valid name here.
    for (const std::string& good :
         std::vector<std::string>{"a", "...a", " ", "-x", std::string(255, 'x'), std::string("\xFF")})
        EXPECT_TRUE(fs->IsValidName(good)) << good;
    // The separator is added without a look at whether the folder already ends in one.
    EXPECT_EQ(fs->JoinPath("/", "a"), "//a");
}

TEST_F(PosixFileSystemTest, ListingReportsEveryEntryWithItsDetails) {
    WriteFile(dir / "file", "12345");
    WriteFile(dir / ".hidden", "");
    WriteFile(dir / "ro", "");
    chmod((dir / "ro").c_str(), 0444);
    MakeDir(dir / "sub");
    fs->WriteModifiedTime(dir / "file", {1'600'000'000, 123'456'789});
    std::map<std::string, DirEntry> seen;
    ASSERT_TRUE(fs->ListFolder(dir.Path(), [&](DirEntry&& e) { seen[e.name] = e; }));
    // Four entries were made, so "." and ".." are not reported. This must be an ASSERT before the
    // lookups, since operator[] would quietly add an empty entry for a missing name.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen["file"].size, 5);
    EXPECT_EQ(seen["file"].modified, (FileTime{1'600'000'000, 123'456'789}));
    EXPECT_EQ(seen["file"].attributes, faNormal);
    EXPECT_EQ(seen[".hidden"].attributes, faHidden);
    EXPECT_EQ(seen["ro"].attributes, faReadOnly);
    EXPECT_TRUE(seen["sub"].isDirectory);
    EXPECT_EQ(seen["sub"].attributes, faDirectory);
    EXPECT_FALSE(fs->ListFolder(dir / "missing", [](DirEntry&&) {}));
}

// Every listing that fails tells why, as the other calls do; a reason
// without a name of ours comes in the system's own words.
TEST_F(PosixFileSystemTest, AFailedListingTellsWhy) {
    const auto none = [](auto&&...) {};
    const std::string gone = dir / "gone";
    EXPECT_FALSE(fs->ListFolder(gone, none));
    EXPECT_EQ(fs->LastFailure(), TFailure::NotFound);
    EXPECT_FALSE(fs->MakeFolder(dir.Path())); // another reason in between
    EXPECT_FALSE(fs->ListIds(gone, none));
    EXPECT_EQ(fs->LastFailure(), TFailure::NotFound);
    EXPECT_FALSE(fs->MakeFolder(dir.Path())); // another reason in between
    EXPECT_FALSE(fs->ListNameKinds(gone, none));
    EXPECT_EQ(fs->LastFailure(), TFailure::NotFound);
    EXPECT_EQ(fs->LastFailureText(), std::generic_category().message(ENOENT));

    // Two links to each other: ELOOP, which has no name of ours.
    ASSERT_EQ(symlink("b", (dir / "a").c_str()), 0);
    ASSERT_EQ(symlink("a", (dir / "b").c_str()), 0);
    EXPECT_FALSE(fs->ListFolder(dir / "a", none));
    EXPECT_EQ(fs->LastFailure(), TFailure::Other);
    EXPECT_EQ(fs->LastFailureText(), std::generic_category().message(ELOOP));
}

TEST_F(PosixFileSystemTest, TheListingClosesTheFolderWhenTheCallerThrows) {
    WriteFile(dir / "a", "");
    // If a throw left the folder open, the descriptors would run out after enough rounds. The
    // listing could then no longer open the folder, the callback would not run, and no int would
    // be thrown.
    for (int i = 0; i < 2000; ++i) // more than a process may keep open
        EXPECT_THROW(fs->ListFolder(dir.Path(), [](DirEntry&&) { throw 1; }), int);
}

TEST_F(PosixFileSystemTest, ReadOnlyRemovesEveryWriteBitAndClearingGivesTheOwnerWrite) {
    WriteFile(dir / "f", "");
    chmod((dir / "f").c_str(), 0664);
    // Read-only clears all three write bits: 0664 without 0222 is 0444. The hidden and archive
    // flags change no mode bit here, yet the call succeeds.
    ASSERT_TRUE(fs->WriteAttributes(dir / "f", faReadOnly | faHidden | faArchive));
    struct stat st {};
    stat((dir / "f").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    // Clearing gives back the owner's write bit alone, 0444 | 0200 = 0644. The group's bit from
    // the first mode, 0664, is not remembered.
    ASSERT_TRUE(fs->WriteAttributes(dir / "f", 0));
    stat((dir / "f").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(*fs->ReadAttributes(dir / "f"), faNormal);
}

TEST_F(PosixFileSystemTest, TimesKeepNanosecondsAndLinksAreNotFollowed) {
    WriteFile(dir / "target", "");
    fs->WriteModifiedTime(dir / "target", {1000, 0});
    ASSERT_EQ(symlink("target", (dir / "link").c_str()), 0);
    // The link and its target start with different times, so a call that followed the link would
    // show in the target's time below.
    ASSERT_TRUE(fs->WriteModifiedTime(dir / "link", {2'000'000'000, 999'999'999}));
    EXPECT_EQ(*fs->ReadModifiedTime(dir / "link"), (FileTime{2'000'000'000, 999'999'999}));
    EXPECT_EQ(*fs->ReadModifiedTime(dir / "target"), (FileTime{1000, 0}));
    // The call on the link reports success, but the target must not become read-only through it.
    ASSERT_TRUE(fs->WriteAttributes(dir / "link", faReadOnly));
    EXPECT_EQ(*fs->ReadAttributes(dir / "target"), faNormal);
    EXPECT_FALSE(fs->ReadModifiedTime(dir / "missing"));
}

} // namespace
} // namespace yotsubane::test
