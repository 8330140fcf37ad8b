// The Win32 file system on real folders: Windows' own rules for names,
// attributes, times and long paths.

#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <map>
#include <vector>

#include "engine/ExecuteRename.h"
#include "platform/FileSystem.h"
#include "platform/WinHandle.h"
#include "platform/WinPath.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"

namespace yotsubane::test {
namespace {

constexpr std::uint32_t kDosBits = faReadOnly | faHidden | faSysFile | faArchive;

class WinFileSystemTest : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<IFileSystem> fs = MakeNativeFileSystem();
};

// A file of `size` bytes that takes no room: sparse where the volume can be.
void MakeLargeFile(const std::string& path, std::int64_t size) {
    WriteFile(path, "");
    const auto file = AdoptHandle(CreateFileW(ToWinPath(path)->c_str(), GENERIC_WRITE, 0, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    DWORD returned = 0;
    DeviceIoControl(file.get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = size;
    ASSERT_TRUE(SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file.get()));
}

TEST_F(WinFileSystemTest, MoveNeverReplaces) {
    WriteFile(dir / "a", "a");
    WriteFile(dir / "b", "b");
    EXPECT_FALSE(fs->MoveEntry(dir / "a", dir / "b"));
    EXPECT_FALSE(fs->MoveEntry(dir / "a", dir / "B")) << "names differing in case are one name";
    EXPECT_EQ(ReadFile(dir / "a"), "a");
    EXPECT_EQ(ReadFile(dir / "b"), "b");
    MakeDir(dir / "d");
    EXPECT_FALSE(fs->MoveEntry(dir / "a", dir / "d"));
    EXPECT_TRUE(fs->MoveEntry(dir / "a", dir / "c"));
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"b", "c", "d"}));
}

TEST_F(WinFileSystemTest, ReplaceIsOneStepAndHandlesTwoLinksOfOneFile) {
    WriteFile(dir / "a", "a");
    WriteFile(dir / "b", "b");
    EXPECT_TRUE(fs->ReplaceEntry(dir / "a", dir / "b"));
    EXPECT_EQ(ListNames(dir.Path()), std::set<std::string>{"b"});
    EXPECT_EQ(ReadFile(dir / "b"), "a");
    ASSERT_TRUE(CreateHardLinkW(ToWinPath(dir / "c")->c_str(), ToWinPath(dir / "b")->c_str(), nullptr));
    EXPECT_TRUE(fs->ReplaceEntry(dir / "c", dir / "b"));
    EXPECT_EQ(ListNames(dir.Path()), std::set<std::string>{"b"});
    EXPECT_FALSE(fs->ReplaceEntry(dir / "missing", dir / "b"));
    MakeDir(dir / "d");
    WriteFile(dir / "e", "e");
    EXPECT_FALSE(fs->ReplaceEntry(dir / "e", dir / "d")) << "a folder is never replaced";
    EXPECT_EQ(ReadFile(dir / "b"), "a");
}

TEST_F(WinFileSystemTest, ExistenceOfFilesAndFolders) {
    WriteFile(dir / "f", "");
    MakeDir(dir / "d");
    EXPECT_TRUE(fs->FileExists(dir / "f"));
    EXPECT_TRUE(fs->FileExists(dir / "F"));
    EXPECT_FALSE(fs->FileExists(dir / "d"));
    EXPECT_FALSE(fs->FileExists(dir / "missing"));
    EXPECT_FALSE(fs->FileExists(""));
    EXPECT_TRUE(fs->FolderExists(dir / "d"));
    EXPECT_FALSE(fs->FolderExists(dir / "f"));
    EXPECT_FALSE(fs->FolderExists(std::string("bad\xFF")));
    ASSERT_TRUE(fs->MakeFolder(dir / "t"));
    EXPECT_FALSE(fs->MakeFolder(dir / "t"));
    WriteFile(dir / "t\\x", "");
    EXPECT_FALSE(fs->RemoveFolder(dir / "t"));
}

TEST_F(WinFileSystemTest, NamesOfNewEntries) {
    const std::pair<std::string, std::string> stored[] = {
        {"a.txt.", "a.txt"}, {"a...", "a"}, {"a. . ", "a"}, {"...", ""},
        {" ", ""},           {".profile", ".profile"},      {" lead", " lead"},
    };
    for (const auto& [name, expected] : stored) EXPECT_EQ(fs->StoredName(name), expected) << name;
    std::string units255, units256;
    for (int i = 0; i < 127; ++i) units255 += "\xF0\x9F\x98\x80";  // two UTF-16 units each
    units256 = units255 + "xy";
    units255 += "x";
    const std::vector<std::string> bad = {
        "", ".", "..", "a/b", "a\\b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b", "tab\tname",
        "line\nbreak", std::string("a\0b", 3), std::string(256, 'x'), units256, "bad\xFF\xFE",
        "CON", "con.txt", "Nul", "AUX .log", "LPT1", "com9.x", "CONIN$",
    };
    for (const auto& name : bad) EXPECT_FALSE(fs->IsValidName(name)) << name;
    const std::vector<std::string> good = {
        "a", "...a", "-x", "~$tmp", std::string(255, 'x'), units255, "写真.JPG", "COM10", "CONSOLE",
        "nul-x", "LPT", ".con",
    };
    for (const auto& name : good) EXPECT_TRUE(fs->IsValidName(name)) << name;
    EXPECT_EQ(fs->JoinPath("C:\\", "a"), "C:\\\\a");
    EXPECT_EQ(fs->JoinPath("C:\\x", "a"), "C:\\x\\a");
    EXPECT_EQ(fs->Separator(), '\\');
}

TEST_F(WinFileSystemTest, AFinalDotOrBlankIsNotStored) {
    WriteFile(dir / "x", "x");
    ASSERT_TRUE(fs->MoveEntry(dir / "x", dir / "a."));
    EXPECT_EQ(ListNames(dir.Path()), std::set<std::string>{"a"});
    ASSERT_TRUE(fs->MoveEntry(dir / "a", dir / fs->StoredName("b. ")));
    EXPECT_EQ(ListNames(dir.Path()), std::set<std::string>{"b"});
    EXPECT_EQ(ReadFile(dir / "b"), "x");
    // Made by other means, such a name is listed as it is.
    WriteFileExactName(dir.Path(), "kept.", "");
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"b", "kept."}));
}

TEST_F(WinFileSystemTest, ListingReportsEveryEntryWithItsDetails) {
    WriteFile(dir / "file", "12345");
    WriteFile(dir / "ro", "");
    WriteFile(dir / "hidden", "");
    MakeDir(dir / "sub");
    MakeLargeFile(dir / "large", 5'000'000'000);
    ASSERT_TRUE(fs->WriteModifiedTime(dir / "file", {1'600'000'000, 123'456'700}));
    ASSERT_TRUE(fs->WriteAttributes(dir / "ro", faReadOnly));
    ASSERT_TRUE(fs->WriteAttributes(dir / "hidden", faHidden | faArchive));
    std::map<std::string, DirEntry> seen;
    ASSERT_TRUE(fs->ListFolder(dir.Path(), [&](DirEntry&& e) { seen[e.name] = e; }));
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen["file"].size, 5);
    EXPECT_EQ(seen["large"].size, 5'000'000'000);
    EXPECT_EQ(seen["file"].modified, (FileTime{1'600'000'000, 123'456'700}));
    EXPECT_EQ(seen["ro"].attributes & kDosBits & ~faArchive, faReadOnly);
    EXPECT_EQ(seen["hidden"].attributes & kDosBits, faHidden | faArchive);
    EXPECT_TRUE(seen["sub"].isDirectory);
    EXPECT_EQ(seen["sub"].attributes & faDirectory, faDirectory);
    EXPECT_EQ(seen["sub"].size, 0);
    EXPECT_FALSE(fs->ListFolder(dir / "missing", [](DirEntry&&) {}));
    EXPECT_FALSE(fs->ListFolder(dir / "file", [](DirEntry&&) {}));
    EXPECT_FALSE(fs->ListFolder("", [](DirEntry&&) {}));
}

TEST_F(WinFileSystemTest, TheListingClosesTheFolderWhenTheCallerThrows) {
    MakeDir(dir / "sub");
    WriteFile(dir / "sub\\a", "");
    for (int i = 0; i < 2000; ++i)
        EXPECT_THROW(fs->ListFolder(dir / "sub", [](DirEntry&&) { throw 1; }), int);
    ASSERT_TRUE(fs->DeleteEntry(dir / "sub\\a"));
    EXPECT_TRUE(fs->RemoveFolder(dir / "sub")) << "no search handle holds the folder";
}

TEST_F(WinFileSystemTest, AReadOnlyFileCannotBeDeleted) {
    WriteFile(dir / "f", "f");
    ASSERT_TRUE(fs->WriteAttributes(dir / "f", faReadOnly));
    EXPECT_FALSE(fs->DeleteEntry(dir / "f"));
    EXPECT_EQ(ReadFile(dir / "f"), "f");
    ASSERT_TRUE(fs->WriteAttributes(dir / "f", 0));
    EXPECT_TRUE(fs->DeleteEntry(dir / "f"));
    EXPECT_FALSE(fs->DeleteEntry(dir / "f"));
}

TEST_F(WinFileSystemTest, HiddenSystemAndArchiveBitsAreSetAndReadBack) {
    WriteFile(dir / "f", "");
    const std::uint32_t cases[] = {
        faHidden, faSysFile | faArchive, faReadOnly | faHidden | faSysFile | faArchive, faArchive,
    };
    // Wine marks every file archived, so only the other bits are sure to go.
    constexpr std::uint32_t kClearable = kDosBits & ~faArchive;
    for (const auto bits : cases) {
        ASSERT_TRUE(fs->WriteAttributes(dir / "f", bits | faDirectory | faNormal)) << bits;
        const auto attr = *fs->ReadAttributes(dir / "f");
        EXPECT_EQ(attr & kClearable, bits & kClearable) << bits;
        if (bits & faArchive) {
            EXPECT_EQ(attr & faArchive, faArchive) << bits;
        }
    }
    ASSERT_TRUE(fs->WriteAttributes(dir / "f", 0));
    EXPECT_EQ(*fs->ReadAttributes(dir / "f") & kClearable, 0u);
    MakeDir(dir / "d");
    ASSERT_TRUE(fs->WriteAttributes(dir / "d", faHidden));
    EXPECT_EQ(*fs->ReadAttributes(dir / "d") & (faHidden | faDirectory), faHidden | faDirectory);
    EXPECT_FALSE(fs->WriteAttributes(dir / "missing", faHidden));
    EXPECT_FALSE(fs->ReadAttributes(dir / "missing"));
}

TEST_F(WinFileSystemTest, TimesKeepEveryHundredNanoseconds) {
    WriteFile(dir / "f", "");
    // Within what the volume under wine keeps too (ext4: 1901 to 2446).
    const FileTime cases[] = {
        {2'000'000'000, 999'999'900}, {0, 100}, {-1'000'000'000, 500}, {-2'000'000'000, 0},
        {10'000'000'000, 0},
    };
    for (const auto& t : cases) {
        ASSERT_TRUE(fs->WriteModifiedTime(dir / "f", t)) << t.seconds;
        EXPECT_EQ(*fs->ReadModifiedTime(dir / "f"), t) << t.seconds;
    }
    EXPECT_FALSE(fs->WriteModifiedTime(dir / "f", {-11'644'473'601, 0})) << "before 1601";
    EXPECT_EQ(*fs->ReadModifiedTime(dir / "f"), (FileTime{10'000'000'000, 0}));
    ASSERT_TRUE(fs->WriteAttributes(dir / "f", faReadOnly));
    EXPECT_TRUE(fs->WriteModifiedTime(dir / "f", {1000, 0})) << "read-only keeps no time out";
    EXPECT_EQ(*fs->ReadModifiedTime(dir / "f"), (FileTime{1000, 0}));
    fs->WriteAttributes(dir / "f", 0);
    MakeDir(dir / "d");
    ASSERT_TRUE(fs->WriteModifiedTime(dir / "d", {1'000'000'000, 0}));
    EXPECT_EQ(*fs->ReadModifiedTime(dir / "d"), (FileTime{1'000'000'000, 0}));
    EXPECT_FALSE(fs->ReadModifiedTime(dir / "missing"));
}

TEST_F(WinFileSystemTest, LinksAreNotFollowed) {
    WriteFile(dir / "target", "");
    ASSERT_TRUE(fs->WriteModifiedTime(dir / "target", {1000, 0}));
    if (!MakeSymlink("target", dir / "link")) GTEST_SKIP() << kNoSymlinks;
    EXPECT_TRUE(fs->FileExists(dir / "link"));
    ASSERT_TRUE(fs->WriteModifiedTime(dir / "link", {2'000'000'000, 0}));
    EXPECT_EQ(*fs->ReadModifiedTime(dir / "link"), (FileTime{2'000'000'000, 0}));
    EXPECT_EQ(*fs->ReadModifiedTime(dir / "target"), (FileTime{1000, 0}));
    ASSERT_TRUE(fs->WriteAttributes(dir / "link", faReadOnly));
    EXPECT_EQ(*fs->ReadAttributes(dir / "target") & faReadOnly, 0u);
    fs->WriteAttributes(dir / "link", 0);
}

TEST_F(WinFileSystemTest, JapaneseNamesRoundTripThroughTheListing) {
    const std::set<std::string> names = {"写真.JPG", "日本語のファイル名.txt", "ｶﾀｶﾅ", "絵文字😀.png",
                                         "①②③"};
    for (const auto& name : names) WriteFile(dir / name, name);
    std::set<std::string> listed;
    ASSERT_TRUE(fs->ListFolder(dir.Path(), [&](DirEntry&& e) { listed.insert(e.name); }));
    EXPECT_EQ(listed, names);
    ASSERT_TRUE(fs->MoveEntry(dir / "写真.JPG", dir / "旅行_001.jpg"));
    EXPECT_EQ(ReadFile(dir / "旅行_001.jpg"), "写真.JPG");
    EXPECT_TRUE(fs->FileExists(dir / "絵文字😀.png"));
}

TEST_F(WinFileSystemTest, ACaseOnlyRenameGoesThroughTheTemporaryFolder) {
    WriteFile(dir / "abc.txt", "abc");
    TRenameSettings upper = ClearedRenameSettings();
    upper.UpperLower = true;
    upper.UpperLowerIndex = 0;
    RecordingHost host;
    ASSERT_TRUE(ExecuteRename(dir.Path(), {"abc.txt"}, upper, host, *fs));
    EXPECT_EQ(ListNames(dir.Path()), std::set<std::string>{"ABC.TXT"});
    EXPECT_EQ(ReadFile(dir / "ABC.TXT"), "abc");
    ASSERT_EQ(host.finished.size(), 1u);
    EXPECT_EQ(host.finished[0].outcome, TFileOutcome::Renamed);
    EXPECT_TRUE(host.questions.empty()) << "the old name is no other file";
}

TEST_F(WinFileSystemTest, PathsPastTheOldLimitWork) {
    std::string deep = dir.Path();
    for (int level = 0; deep.size() < 300; ++level) {
        deep = fs->JoinPath(deep, "folder-" + std::to_string(level) + "-" + std::string(20, 'x'));
        ASSERT_TRUE(fs->MakeFolder(deep)) << deep.size();
    }
    const std::string file = fs->JoinPath(deep, "長い名前.txt");
    WriteFile(file, "deep");
    EXPECT_TRUE(fs->FileExists(file));
    EXPECT_TRUE(fs->FolderExists(deep));
    ASSERT_TRUE(fs->WriteModifiedTime(file, {1'500'000'000, 0}));
    EXPECT_EQ(*fs->ReadModifiedTime(file), (FileTime{1'500'000'000, 0}));
    ASSERT_TRUE(fs->WriteAttributes(file, faHidden));
    EXPECT_EQ(*fs->ReadAttributes(file) & faHidden, faHidden);
    std::vector<std::string> listed;
    ASSERT_TRUE(fs->ListFolder(deep, [&](DirEntry&& e) { listed.push_back(e.name); }));
    EXPECT_EQ(listed, std::vector<std::string>{"長い名前.txt"});

    ASSERT_TRUE(fs->MoveEntry(file, fs->JoinPath(deep, "renamed.")));
    EXPECT_EQ(ListNames(deep), std::set<std::string>{"renamed"}) << "the final dot goes here too";
    TRenameSettings numbering = ClearedRenameSettings();
    numbering.Sequence = true;
    numbering.NumberLength = 3;
    RecordingHost host;
    ASSERT_TRUE(ExecuteRename(deep, {"renamed"}, numbering, host, *fs));
    EXPECT_EQ(ListNames(deep), std::set<std::string>{"renamed000"});
    EXPECT_EQ(ReadFile(fs->JoinPath(deep, "renamed000")), "deep");

    ASSERT_TRUE(fs->WriteAttributes(fs->JoinPath(deep, "renamed000"), 0));
    ASSERT_TRUE(fs->DeleteEntry(fs->JoinPath(deep, "renamed000")));
    for (std::string folder = deep; folder != dir.Path(); folder.resize(folder.rfind('\\')))
        ASSERT_TRUE(fs->RemoveFolder(folder)) << folder.size();
    EXPECT_TRUE(ListNames(dir.Path()).empty());
}

} // namespace
} // namespace yotsubane::test
