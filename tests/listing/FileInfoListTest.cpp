// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <set>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "ListingFixture.h"
#include "platform/DotFiles.h"
#include "support/FaultyFileSystem.h"

namespace yotsubane::test {
namespace {

TEST(SplitMask, PiecesAsWritten) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {"*.txt", {"*.txt"}},
        {"*.txt;", {"*.txt"}},
        {"a.txt;;b.txt", {"a.txt", "", "b.txt"}},
        {"*.txt; *.doc", {"*.txt", " *.doc"}},
        {";", {""}},
        {";;", {"", ""}},
        {"re:a;b|c", {"re:a;b|c"}}, // a pattern is one piece
        {"x;re:a", {"x", "re:a"}},  // only at the start
    };
    for (const auto& [text, pieces] : cases) EXPECT_EQ(SplitMask(text), pieces) << text;
}

TEST_F(ListingTest, StartsEmptyWithTheDefaultMask) {
    EXPECT_EQ(list.Directory(), "");
    EXPECT_EQ(list.Mask(), "*.*");
    EXPECT_EQ(list.SortOrder(), TSortOrder::soName);
    EXPECT_EQ(list.Count(), 0u);
}

// The files to create, the mask to apply and the files that must be listed; sub-folders are
// checked separately.
struct MaskCase {
    std::vector<std::string> files;
    std::string mask;
    std::set<std::string> admitted;
};

TEST(ListingMask, AdmitsFilesAndAlwaysEverySubFolder) {
    const MaskCase cases[] = {
        {{"README", "a.txt"}, "*.*", {"a.txt"}},
        {{"README", "a.txt"}, "*", {"README", "a.txt"}},
        {{"a.txt", "b.ｔｘｔ"}, "*.TXT", {"a.txt"}},
        {{"a.txt", "b.ｔｘｔ"}, "*.ｔｘｔ", {"b.ｔｘｔ"}},
        {{"a.txt", "a.doc"}, "*.txt; *.doc", {"a.txt"}},
        {{"a.txt", "b.doc"}, "*.txt;", {"a.txt"}},
        {{"a.txt", "b.txt", "c.txt"}, "a.txt;;b.txt", {"a.txt", "b.txt"}},
        {{".txt", "x.doc"}, "*?.txt", {".txt"}},
        {{".txt", "x.doc"}, "*.txt", {".txt"}},
        {{"a.txt", ".hidden"}, "", {}},
        {{"a.txt", ".hidden"}, ";;", {}},
        {{"a.txt", ".hidden"}, "*", {"a.txt", ".hidden"}},
        // A regular expression found anywhere in the name, case as written.
        {{"IMG_001.jpg", "img_002.JPG", "a.txt"}, "re:^IMG_\\d+\\.", {"IMG_001.jpg"}},
        {{"IMG_001.jpg", "img_002.JPG", "a.txt"}, "re:(?i)\\.jpg$", {"IMG_001.jpg", "img_002.JPG"}},
        {{"a;b.txt", "a.txt", "写真1.png"}, "re:;|写真", {"a;b.txt", "写真1.png"}},
        {{"a.txt", ".hidden"}, "re:", {"a.txt", ".hidden"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        for (const auto& n : c.files) WriteFile(dir / n, "");
        for (const auto& n : {"sub", ".hidden dir", "no-dot"}) MakeDir(dir / n);
        const auto fs = MakeNativeFileSystem();
        TFileInfoList list(*fs);
        list.SetMask(c.mask);
        list.SetDirectory(dir.Path());
        std::set<std::string> folders, files;
        for (const auto& e : list.Entries()) (e.IsDirectory ? folders : files).insert(e.Name);
        EXPECT_EQ(files, c.admitted) << c.mask;
        EXPECT_EQ(folders, (std::set<std::string>{"sub", ".hidden dir", "no-dot"})) << c.mask;
    }
}

TEST_F(ListingTest, EntryFields) {
    // As fine as the platform keeps times.
    constexpr long kFraction = 123'456'789 / kTimeStepNs * kTimeStepNs;
    WriteFile(dir / "a.tar.gz", "12345");
    SetMtime(dir / "a.tar.gz", 1'049'522'828, kFraction);
    Files({".profile", "dot.", "noext"});
    MakeHidden(dir / ".profile");
    SetReadOnly(dir / "noext", true);
    Folders({"dir.x"});
    SetMtime(dir / "dir.x", 1'000'000'000);
    list.SetMask("*");
    list.SetDirectory(dir.Path());
    ASSERT_EQ(NamesOf(list), (std::vector<std::string>{".profile", "a.tar.gz", "dir.x", "dot.", "noext"}));
    const auto& profile = list[0];
    const auto& archive = list[1];
    const auto& folder = list[2];
    EXPECT_EQ(profile.Ext, kPlatformDotRule == TDotRule::Windows ? ".profile" : "");
    EXPECT_EQ(profile.Attr & faHidden, faHidden);
    EXPECT_FALSE(archive.IsDirectory);
    EXPECT_EQ(archive.Ext, ".gz");
    EXPECT_EQ(archive.Size, 5);
    EXPECT_EQ(archive.Time, (FileTime{1'049'522'828, kFraction}));
    EXPECT_TRUE(folder.IsDirectory);
    EXPECT_EQ(folder.Ext, "");
    EXPECT_EQ(folder.Size, 0);
    EXPECT_EQ(folder.Time, (FileTime{1'000'000'000, 0}));
    EXPECT_EQ(folder.Attr & faDirectory, faDirectory);
    EXPECT_EQ(list[3].Ext, ".");
    EXPECT_EQ(list[4].Ext, "");
    EXPECT_EQ(list[4].Attr & faReadOnly, faReadOnly);
}

// Before sorting: the sub-folders, then the admitted files, each group in the
// order of the enumeration.
TEST_F(ListingTest, ScanKeepsFoldersFirstInEnumerationOrder) {
    Files({"b.txt", "a.txt", "c.doc", "d.txt", "e.txt"});
    Folders({"z", "y", "x.txt"});
    list.SetMask("*.txt");
    list.SetDirectory(dir.Path());
    // SetDirectory leaves a sorted list; calling Scan directly gathers the entries again and
    // leaves them unsorted.
    list.Scan();
    std::vector<std::string> folders, files;
    for (const auto& e : Enumerate(*fs, dir.Path())) {
        // The folder x.txt belongs to the first group although its name would fit the mask.
        if (e.isDirectory)
            folders.push_back(e.name);
        else if (e.name != "c.doc")
            files.push_back(e.name);
    }
    folders.insert(folders.end(), files.begin(), files.end());
    EXPECT_EQ(NamesOf(list), folders);
}

// Names only: the same entries in the same order as a full scan, with no
// sizes or times; links are files of their own as there.
TEST_F(ListingTest, NamesOnlyGivesTheSameEntries) {
    Files({"b.txt", "A.doc", "c.txt", "noext"});
    WriteFile(dir / "big.txt", "12345");
    Folders({"sub", "x.txt"});
#ifndef _WIN32
    // The link points to a folder but is named like a file, which would show if the two kinds of
    // scan judged links differently.
    ASSERT_EQ(symlink("sub", (dir / "link.txt").c_str()), 0);
#endif
    for (const auto order : {TSortOrder::soName, TSortOrder::soExt}) {
        TFileInfoList full(*fs);
        full.SetSortOrder(order);
        full.SetDirectory(dir.Path());
        TFileInfoList names(*fs);
        names.SetSortOrder(order);
        // Set before the folder, as it is SetDirectory that reads.
        names.SetNamesOnly(true);
        names.SetDirectory(dir.Path());
        // This has to hold before the loop may index both lists by i.
        ASSERT_EQ(NamesOf(names), NamesOf(full));
        for (std::size_t i = 0; i < full.Count(); ++i) {
            EXPECT_EQ(names[i].IsDirectory, full[i].IsDirectory) << full[i].Name;
            // This includes big.txt, which holds five bytes: its size was not read.
            EXPECT_EQ(names[i].Size, 0) << full[i].Name;
        }
        EXPECT_EQ(names.OtherNames().size(), full.OtherNames().size());
    }
}

TEST_F(ListingTest, SameMaskDoesNotReadAgainButSameFolderDoes) {
    Files({"a.txt"});
    list.SetDirectory(dir.Path());
    list.SetMask("*.txt");
    // Created behind the list's back, b.txt shows whether the next call reads the folder again.
    Files({"b.txt"});
    list.SetMask("*.txt");
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"a.txt"}));
    list.SetMask("*.TXT"); // case matters for the comparison of texts
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"a.txt", "b.txt"}));
    Files({"c.txt"});
    list.SetDirectory(dir.Path());
    EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
}

TEST_F(ListingTest, UnreadableFolderGivesNoEntriesAndNoError) {
    Files({"a.txt", "file"});
    list.SetDirectory(dir.Path());
    // The default mask needs a dot, so of the two files just a.txt counts.
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_FALSE(list.ScanFailed());
    // A missing folder, a path that is a file and an empty path must behave alike: no entries, the
    // failure flag set and the path kept.
    for (const auto& path : {dir / "missing", dir / "file", std::string()}) {
        EXPECT_NO_THROW(list.SetDirectory(path));
        EXPECT_EQ(list.Count(), 0u) << path;
        EXPECT_TRUE(list.ScanFailed()) << path;
        EXPECT_EQ(list.Directory(), path);
    }
}

TEST_F(ListingTest, OnlySubFoldersNeverRaise) {
    Folders({"a", "b.txt"});
    // These pieces are malformed, but a piece is judged when a file is tested against it, and
    // there are no files here.
    for (const auto& mask : {"[", "[]", "*.[ab", "[-]"}) {
        EXPECT_NO_THROW(list.SetMask(mask));
        EXPECT_NO_THROW(list.SetDirectory(dir.Path()));
        EXPECT_EQ(list.Count(), 2u) << mask;
    }
}

// A rejected piece ends the testing of files, but every sub-folder is still
// gathered; nothing is sorted and the new mask stays.
TEST_F(ListingTest, RejectedPieceKeepsWhatWasGathered) {
    Files({"b.txt", "a.txt", "c.doc", "d.txt", "e.txt"});
    // Made from d11 down to d0, so the order of creation differs from the order by name.
    for (int i = 0; i < 12; ++i) MakeDir(dir / ("d" + std::to_string(11 - i)));
    list.SetDirectory(dir.Path());
    std::vector<std::string> expected, files;
    bool rejected = false;
    // Files ending in .txt match the first piece and never reach the malformed one. c.doc does not
    // match, meets the second piece and ends the testing, so just the files enumerated before it
    // are kept.
    for (const auto& e : Enumerate(*fs, dir.Path())) {
        if (e.isDirectory)
            expected.push_back(e.name);
        else if (e.name == "c.doc")
            rejected = true;
        else if (!rejected)
            files.push_back(e.name);
    }
    expected.insert(expected.end(), files.begin(), files.end());

    try {
        list.SetMask("*.txt;写[x");
        FAIL() << "accepted";
    } catch (const TMaskError& e) {
        // The position counts characters: "写" is one, although it has three bytes, so the bracket
        // is the second.
        EXPECT_STREQ(e.what(), "2 番目の文字（'写[x'）は正しくないマスク文字です");
    }
    EXPECT_EQ(list.Mask(), "*.txt;写[x");
    EXPECT_EQ(NamesOf(list), expected);
    Files({"f.txt"});
    // The mask kept its text in spite of the error, so the same text does not read the folder
    // again: nothing is thrown and f.txt is still absent. SetDirectory below does read again and
    // meets the same error.
    EXPECT_NO_THROW(list.SetMask("*.txt;写[x"));
    EXPECT_EQ(NamesOf(list), expected);
    EXPECT_THROW(list.SetDirectory(dir.Path()), TMaskError);
    list.SetMask("*.txt");
    // Twelve folders, and the five .txt files a, b, d, e and f; c.doc is left out.
    EXPECT_EQ(list.Count(), 12u + 5u);
}

// The platform reports no system bit here, so a layer over it adds one.
class SystemBitFileSystem : public FaultyFileSystem {
public:
    bool ListFolder(const std::string& folder, const std::function<void(DirEntry&&)>& onEntry) override {
        return FaultyFileSystem::ListFolder(folder, [&](DirEntry&& e) {
            // The bits are added to those already there, before the entry is passed on, so the
            // list sees them as if the platform had reported them.
            e.attributes |= faSysFile | faHidden;
            onEntry(std::move(e));
        });
    }
};

TEST(ListingAttributes, HiddenAndSystemEntriesAreTaken) {
    TempDir dir;
    WriteFile(dir / "a.txt", "");
    MakeDir(dir / "sub");
    SystemBitFileSystem fs;
    TFileInfoList list(fs);
    list.SetDirectory(dir.Path());
    // Sorted by name, files and folders are mixed, so a.txt comes before the folder.
    ASSERT_EQ(NamesOf(list), (std::vector<std::string>{"a.txt", "sub"}));
    EXPECT_EQ(list[0].Attr & faSysFile, faSysFile);
    EXPECT_TRUE(list[1].IsDirectory);
    EXPECT_EQ(list[1].Attr & (faSysFile | faHidden), faSysFile | faHidden);
}

} // namespace
} // namespace yotsubane::test
