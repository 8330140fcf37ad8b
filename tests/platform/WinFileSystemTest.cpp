// SPDX-License-Identifier: MIT
// The Win32 file system on real folders: Windows' own rules for names,
// attributes, times and long paths.

#include <windows.h>
#include <gtest/gtest.h>
#include <winioctl.h>

#include <functional>
#include <map>
#include <vector>

#include "engine/ExecuteRename.h"
#include "engine/Journal.h"
#include "engine/NameTable.h"
#include "platform/FileSystem.h"
#include "platform/Utf8.h"
#include "platform/WinHandle.h"
#include "platform/WinPath.h"
#include "platform/WinText.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"

namespace yotsubane::test {
namespace {

// Runs the native IFileSystem against real folders and checks what is left on disk. Tests mostly
// set a scene with helpers or direct Win32 calls, act through `fs`, then look again with ListNames
// and ReadFile, so a refused call must also prove that it changed nothing. Names are tested in
// three layers: IsValidName judges a name, StoredName gives the form a new entry gets, and the
// entry calls take whatever they are handed literally, so a caller has to apply StoredName first.
// The WinCaseTest cases need no folder and hold the program's case folding against
// CompareStringOrdinal. Two tests also run ExecuteRename on top of the real file system.
constexpr std::uint32_t kDosBits = faReadOnly | faHidden | faSysFile | faArchive;

// GoogleTest builds a new fixture object for each test, so no test sees the entries of another.
// Members are destroyed in reverse order, which means `fs` goes before the folder it worked in.
class WinFileSystemTest : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<IFileSystem> fs = MakeNativeFileSystem();
};

// A file of `size` bytes that takes no room: sparse where the volume can be.
void MakeLargeFile(const std::string& path, std::int64_t size) {
    // The file has to exist first, since OPEN_EXISTING below creates nothing.
    WriteFile(path, "");
    const auto file = AdoptHandle(CreateFileW(ToWinPath(path)->c_str(), GENERIC_WRITE, 0, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // ASSERT in a helper returns from the helper alone; the calling test is marked failed but runs
    // on.
    ASSERT_TRUE(file);
    DWORD returned = 0;
    // The result is ignored on purpose: a volume without sparse files refuses the request, and the
    // file is then merely an ordinary one of the same size.
    DeviceIoControl(file.get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = size;
    // Moving the pointer past the end does not grow the file; SetEndOfFile then makes the
    // pointer's position the new end. The order of the two calls therefore matters.
    ASSERT_TRUE(SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file.get()));
}

TEST_F(WinFileSystemTest, MoveNeverReplaces) {
    WriteFile(dir / "a", "a");
    WriteFile(dir / "b", "b");
    // The target is a different existing file, so the move is refused; both contents are read
    // below to show that neither side was touched.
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
    // `c` and `b` are now two names of one file. A POSIX-style rename between such names may
    // report success and leave both, so the listing after the next call must show that `c` is
    // really gone.
    ASSERT_TRUE(CreateHardLinkW(ToWinPath(dir / "c")->c_str(), ToWinPath(dir / "b")->c_str(), nullptr));
    EXPECT_TRUE(fs->ReplaceEntry(dir / "c", dir / "b"));
    EXPECT_EQ(ListNames(dir.Path()), std::set<std::string>{"b"});
    EXPECT_FALSE(fs->ReplaceEntry(dir / "missing", dir / "b"));
    MakeDir(dir / "d");
    WriteFile(dir / "e", "e");
    EXPECT_FALSE(fs->ReplaceEntry(dir / "e", dir / "d")) << "a folder is never replaced";
    // Read last, after both refused calls: neither a missing source nor a folder as target may
    // have cost `b` its content.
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
    // The byte FF occurs nowhere in UTF-8, so this text has no wide form; the answer is a plain
    // false, as it is for the empty path above.
    EXPECT_FALSE(fs->FolderExists(std::string("bad\xFF")));
    ASSERT_TRUE(fs->MakeFolder(dir / "t"));
    // MakeFolder reports success only when it made the folder itself, so an existing one gives
    // false.
    EXPECT_FALSE(fs->MakeFolder(dir / "t"));
    WriteFile(dir / "t\\x", "");
    // RemoveFolder takes empty folders only. The cleanup in the long path test relies on going
    // from the deepest folder upwards for this reason.
    EXPECT_FALSE(fs->RemoveFolder(dir / "t"));
}

TEST_F(WinFileSystemTest, NamesOfNewEntries) {
    // Dots and blanks are stripped from the end in any mixture, so "a. . " becomes "a", while
    // those in front stay. A name made of nothing else has no stored form and yields the empty
    // string.
    const std::pair<std::string, std::string> stored[] = {
        {"a.txt.", "a.txt"},      {"a...", "a"},      {"a. . ", "a"}, {"...", ""}, {" ", ""},
        {".profile", ".profile"}, {" lead", " lead"},
    };
    for (const auto& [name, expected] : stored) EXPECT_EQ(fs->StoredName(name), expected) << name;
    std::string units255, units256;
    // The limit is 255 UTF-16 units, not bytes or characters: 127 emoji make 254 units, "x" brings
    // them to 255 and "xy" to 256. The accepted name is 509 bytes long in UTF-8, so a limit
    // counted in bytes would wrongly refuse it.
    for (int i = 0; i < 127; ++i) units255 += "\xF0\x9F\x98\x80"; // two UTF-16 units each
    units256 = units255 + "xy";
    units255 += "x";
    // The name with a zero byte is built with an explicit length, as the literal alone would end
    // at "a". The last one is refused because it is not UTF-8.
    const std::vector<std::string> bad = {
        "",
        ".",
        "..",
        "a/b",
        "a\\b",
        "a:b",
        "a*b",
        "a?b",
        "a\"b",
        "a<b",
        "a>b",
        "a|b",
        "tab\tname",
        "line\nbreak",
        std::string("a\0b", 3),
        std::string(256, 'x'),
        units256,
        "bad\xFF\xFE",
    };
    for (const auto& name : bad) EXPECT_FALSE(fs->IsValidName(name)) << name;
    // A file may have a device name, made through a literal path; a new name
    // that is one is stored under none, and so refused.
    const std::vector<std::string> devices = {
        "CON",    "con.txt",  "Nul",       "AUX .log",      "LPT1",           "com9.x",
        "CONIN$", "nul.log.", "COM\u00B9", "com\u00B2.txt", "LPT\u00B3 .log",
    };
    for (const auto& name : devices) {
        EXPECT_TRUE(fs->IsValidName(name)) << name;
        EXPECT_EQ(fs->StoredName(name), "") << name;
    }
    // Near misses of the rules above, which must pass unchanged: COM10 has a digit too many, LPT
    // has none, ".con" has nothing before its dot, and "nul-x" goes on without one. Of the
    // superscript digits, one, two and three count as device numbers, but four does not.
    const std::vector<std::string> good = {
        "a",       "...a",  "-x",  "~$tmp", std::string(255, 'x'), units255,          "写真.JPG",   "COM10",
        "CONSOLE", "nul-x", "LPT", ".con",  "COM\u2074",           "LPT\u00B9\u00B9", "COM\u00B90",
    };
    for (const auto& name : good) {
        EXPECT_TRUE(fs->IsValidName(name)) << name;
        EXPECT_EQ(fs->StoredName(name), name) << name;
    }
    // JoinPath puts in a separator without looking at the end of the folder, so a root gives a
    // doubled one. ToLiteralPath folds such doubles into one.
    EXPECT_EQ(fs->JoinPath("C:\\", "a"), "C:\\\\a");
    EXPECT_EQ(fs->JoinPath("C:\\x", "a"), "C:\\x\\a");
    EXPECT_EQ(fs->Separator(), '\\');
}

TEST_F(WinFileSystemTest, AFinalDotOrBlankIsNotStored) {
    WriteFile(dir / "x", "x");
    // The move itself would keep the final dot; it is StoredName that turns "a." into "a" before
    // the path is built.
    ASSERT_TRUE(fs->MoveEntry(dir / "x", dir / fs->StoredName("a.")));
    EXPECT_EQ(ListNames(dir.Path()), std::set<std::string>{"a"});
    ASSERT_TRUE(fs->MoveEntry(dir / "a", dir / fs->StoredName("b. ")));
    EXPECT_EQ(ListNames(dir.Path()), std::set<std::string>{"b"});
    EXPECT_EQ(ReadFile(dir / "b"), "x");
    // Made by other means, such a name is listed as it is.
    WriteFileExactName(dir.Path(), "kept.", "");
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"b", "kept."}));
}

// Every call reaches the entry of exactly the name given, never the one
// Windows' path rules would make of it (a neighbour without the final dots
// and blanks, or a device).
TEST_F(WinFileSystemTest, NamesWindowsWouldNotMakeAreReachedLiterally) {
    struct Case {
        std::string name;
        std::string neighbour; // what Windows would make of the name; empty: a device
    };
    const Case cases[] = {
        {"x.", "x"},     {"b .txt ", "b .txt"}, {"y. .", "y"},         {"CON.txt", ""},
        {"nul.log", ""}, {"aux", ""},           {"COM\u00B9.txt", ""},
    };
    // The cases share one folder and each expects to start with it empty, which is why every pass
    // ends by deleting both the odd entry and its neighbour.
    for (const auto& c : cases) {
        const std::string path = dir / c.name;
        WriteFileExactName(dir.Path(), c.name, "odd");
        std::set<std::string> others;
        if (!c.neighbour.empty()) {
            WriteFile(dir / c.neighbour, "plain");
            // A time that the test gives to nothing else here: if a later write to the odd name
            // landed on the neighbour, this value would be lost.
            ASSERT_TRUE(fs->WriteModifiedTime(dir / c.neighbour, {1000, 0}));
            others.insert(c.neighbour);
        }
        std::set<std::string> all = others;
        all.insert(c.name);
        EXPECT_EQ(ListNames(dir.Path()), all) << c.name;
        EXPECT_TRUE(fs->FileExists(path)) << c.name;
        EXPECT_FALSE(fs->FolderExists(path)) << c.name;
        ASSERT_TRUE(fs->WriteModifiedTime(path, {1'000'000'000, 0})) << c.name;
        EXPECT_EQ(*fs->ReadModifiedTime(path), (FileTime{1'000'000'000, 0})) << c.name;
        ASSERT_TRUE(fs->WriteAttributes(path, faHidden)) << c.name;
        EXPECT_EQ(*fs->ReadAttributes(path) & faHidden, faHidden) << c.name;
        // The id ties the path to one listed entry. Equal ids show that the path opened the entry
        // of that exact name, and a different id for the neighbour shows that they are two files.
        const auto id = fs->FileIdOf(path);
        ASSERT_TRUE(id && id->Known()) << c.name;
        std::map<std::string, TFileId> listed;
        ASSERT_TRUE(fs->ListIds(dir.Path(), [&](std::string_view name, bool, TFileId fileId) {
            listed[std::string(name)] = fileId;
        }));
        EXPECT_EQ(listed[c.name], *id) << c.name;
        if (!c.neighbour.empty()) {
            EXPECT_NE(listed[c.neighbour], *id) << c.name;
            EXPECT_EQ(*fs->ReadModifiedTime(dir / c.neighbour), (FileTime{1000, 0})) << c.name;
            EXPECT_EQ(*fs->ReadAttributes(dir / c.neighbour) & faHidden, 0u) << c.name;
        }
        // Away and back again, as a batch and its undo move it.
        ASSERT_TRUE(fs->MoveEntry(path, dir / "away")) << c.name;
        std::set<std::string> moved = others;
        moved.insert("away");
        EXPECT_EQ(ListNames(dir.Path()), moved) << c.name;
        ASSERT_TRUE(fs->MoveEntry(dir / "away", path)) << c.name;
        EXPECT_EQ(ListNames(dir.Path()), all) << c.name;
        WriteFile(dir / "new", "new");
        ASSERT_TRUE(fs->ReplaceEntry(dir / "new", path)) << c.name;
        // Contents are compared rather than names, since a replacement leaves the names as they
        // were. For "x." the folder must hold "new" and "plain"; for a device name, just "new".
        std::multiset<std::string> contents{"new"};
        if (!c.neighbour.empty()) contents.insert("plain");
        EXPECT_EQ(ContentsOf(dir.Path()), contents) << c.name;
        ASSERT_TRUE(fs->WriteAttributes(path, 0)) << c.name;
        ASSERT_TRUE(fs->DeleteEntry(path)) << c.name;
        EXPECT_EQ(ListNames(dir.Path()), others) << c.name;
        if (!c.neighbour.empty()) {
            ASSERT_TRUE(fs->DeleteEntry(dir / c.neighbour));
        }
    }
}

TEST_F(WinFileSystemTest, LiteralPathsTakeOnlyTheirRootFromWindows) {
    MakeDir(dir / "cwd");
    // Relative paths are resolved against the current folder, so it is set to a known one for the
    // cases below.
    const CurrentDirScope here(dir / "cwd");
    const std::string cwd = Narrow(*ToLiteralPath(dir / "cwd"));
    // Asserted before the prefix is cut off: the four characters skipped in the next line must be
    // this prefix for the drive to start at position 4.
    ASSERT_EQ(cwd.rfind("\\\\?\\", 0), 0u) << cwd;
    const std::string drive = cwd.substr(4, 2); // "C:"
    // Separators, "." and ".." are resolved, but final dots and blanks survive: "C:/a/./b/../c. "
    // loses "b" and keeps ". " at its end. A ".." at the root goes no higher. A drive without a
    // separator, as in "C:x ", means the current folder of that drive, and a single leading
    // separator means the current drive's root. A path that already begins with the device prefix
    // comes back as it was.
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\a\\b.", "\\\\?\\C:\\a\\b."},
        {"C:/a/./b/../c. ", "\\\\?\\C:\\a\\c. "},
        {"C:\\a\\\\b\\", "\\\\?\\C:\\a\\b"},
        {"C:\\..\\a", "\\\\?\\C:\\a"},
        {"C:\\", "\\\\?\\C:\\"},
        {"\\\\?\\C:\\dir\\", "\\\\?\\C:\\dir"},
        {"\\\\?\\C:\\dir\\CON.txt", "\\\\?\\C:\\dir\\CON.txt"},
        {"\\\\server\\share\\x.", "\\\\?\\UNC\\server\\share\\x."},
        {"\\\\?\\UNC\\server\\share\\x\\", "\\\\?\\UNC\\server\\share\\x"},
        {"CON.txt", cwd + "\\CON.txt"},
        {"sub\\..\\x.", cwd + "\\x."},
        {".", cwd},
        {drive + "x ", cwd + "\\x "},
        {"\\top.", "\\\\?\\" + drive + "\\top."},
        {"\\\\.\\pipe\\p", "\\\\.\\pipe\\p"},
    };
    for (const auto& [path, literal] : cases) {
        const auto wide = ToLiteralPath(path);
        ASSERT_TRUE(wide) << path;
        EXPECT_EQ(Narrow(*wide), literal) << path;
    }
    // No path is the answer for empty text and for text that is not UTF-8.
    EXPECT_FALSE(ToLiteralPath(""));
    EXPECT_FALSE(ToLiteralPath("bad\xFF"));
}

// The journal of a folder is found under any spelling of it, and another
// folder's is another.
TEST_F(WinFileSystemTest, EverySpellingOfAFolderHasOneKey) {
    MakeDir(dir / "Sub");
    MakeDir(dir / "Other");
    const std::string folder = dir / "Sub";
    const std::string full = Narrow(*ToLiteralPath(folder)).substr(4); // without "\\?\"
    std::string lowerDrive = full;
    lowerDrive[0] = AsciiLower(lowerDrive[0]);
    std::string slashed = full;
    for (char& c : slashed)
        if (c == '\\') c = '/';
    std::string lower = full;
    for (char& c : lower) c = AsciiLower(c);
    const std::string spellings[] = {
        full,
        lowerDrive,
        AsciiUpperCopy(full),
        lower,
        "\\\\?\\" + full,
        full + "\\",
        "\\\\?\\" + full + "\\",
        full + "\\.",
        dir / "Other\\..\\Sub",
        slashed,
    };
    // Journals get a folder of their own, apart from the one being named.
    TempDir state;
    const std::string key = fs->FolderKey(folder);
    const std::string journal = JournalPathFor(state.Path(), folder, *fs);
    for (const auto& spelling : spellings) {
        EXPECT_EQ(fs->FolderKey(spelling), key) << spelling;
        EXPECT_EQ(JournalPathFor(state.Path(), spelling, *fs), journal) << spelling;
    }
    // Without this pair a key that was the same for every folder would pass the loop above.
    EXPECT_NE(fs->FolderKey(dir / "Other"), key);
    EXPECT_NE(JournalPathFor(state.Path(), dir / "Other", *fs), journal);
    // The two spellings differ in case and in a final separator, and there is no folder on disk to
    // ask for its true name, so the text itself has to be folded.
    EXPECT_EQ(fs->FolderKey(dir / "gone"), fs->FolderKey(dir / "GONE\\")) << "a missing folder folds too";
}

// Two names are one on the volume exactly when the fold makes them equal:
// each UTF-16 unit and its upper case are one name to CompareStringOrdinal.
TEST(WinCaseTest, TheFoldIsTheVolumesOrdinalComparison) {
    // Runs over each single unit except zero, lone surrogates included; those have no UTF-8 form,
    // so the string is built from the unit directly. The fold must give back exactly one unit,
    // which rules out expansions such as "ß" to "SS".
    for (unsigned unit = 1; unit <= 0xFFFF; ++unit) {
        const std::wstring one(1, static_cast<wchar_t>(unit));
        const std::wstring upper = UpperOrdinal(one);
        ASSERT_EQ(upper.size(), 1u) << unit;
        ASSERT_EQ(CompareStringOrdinal(one.c_str(), 1, upper.c_str(), 1, TRUE), CSTR_EQUAL) << unit;
    }
}

TEST(WinCaseTest, NamesBeyondAsciiFoldInTheNameTable) {
    const std::pair<std::string, std::string> same[] = {
        {"Ü.txt", "ü.txt"},         {"ａｂｃ", "ＡＢＣ"}, {"é", "É"}, {"σ", "Σ"},
        {"Ωmega.JPG", "ωMEGA.jpg"}, {"写真ü", "写真Ü"},   {"ÿ", "Ÿ"},
    };
    const std::pair<std::string, std::string> different[] = {
        {"ß", "SS"}, {"ü", "u"}, {"é", "e"}, {"ﬀ", "FF"}, {"写真", "写眞"},
    };
    // Three views must agree on each pair: Windows' comparison, the name table and EqualFolded.
    // byCaseOnly also requires the table to tell such a hit from an exact match.
    for (const auto& [stored, asked] : same) {
        const auto a = *Widen(stored);
        const auto b = *Widen(asked);
        EXPECT_EQ(CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE), CSTR_EQUAL) << stored;
        TNameTable table(true, 4);
        table.Add(table.KeyOf(stored), TNameTable::Kind::File);
        const auto hit = table.Find(table.KeyOf(asked));
        EXPECT_TRUE(hit.found && hit.byCaseOnly) << stored << " / " << asked;
        EXPECT_TRUE(EqualFolded(stored, asked)) << stored << " / " << asked;
    }
    // Folding goes unit by unit and changes case alone: "ß" and the ligature do not expand,
    // accents count, and a variant form of a kanji is another name.
    for (const auto& [stored, asked] : different) {
        const auto a = *Widen(stored);
        const auto b = *Widen(asked);
        EXPECT_NE(CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE), CSTR_EQUAL) << stored;
        TNameTable table(true, 4);
        table.Add(table.KeyOf(stored), TNameTable::Kind::File);
        EXPECT_FALSE(table.Find(table.KeyOf(asked)).found) << stored << " / " << asked;
        EXPECT_FALSE(EqualFolded(stored, asked)) << stored << " / " << asked;
    }
    // Through many growths of the table.
    TNameTable grown(true, 2);
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) names.push_back("ファイル" + std::to_string(i) + "ü");
    for (const auto& name : names) grown.Add(grown.KeyOf(name), TNameTable::Kind::File);
    // The names were added with "ü" and are sought with "Ü", so each lookup after the growth still
    // has to go through the fold and not through an exact match.
    for (int i = 0; i < 3000; ++i) {
        const auto hit = grown.Find(grown.KeyOf("ファイル" + std::to_string(i) + "Ü"));
        ASSERT_TRUE(hit.found && hit.byCaseOnly) << i;
    }
}

TEST_F(WinFileSystemTest, ListingReportsEveryEntryWithItsDetails) {
    WriteFile(dir / "file", "12345");
    WriteFile(dir / "ro", "");
    WriteFile(dir / "hidden", "");
    MakeDir(dir / "sub");
    // The size is past 32 bits: if the high half were dropped, 5,000,000,000 would be listed as
    // 705,032,704.
    MakeLargeFile(dir / "large", 5'000'000'000);
    ASSERT_TRUE(fs->WriteModifiedTime(dir / "file", {1'600'000'000, 123'456'700}));
    ASSERT_TRUE(fs->WriteAttributes(dir / "ro", faReadOnly));
    ASSERT_TRUE(fs->WriteAttributes(dir / "hidden", faHidden | faArchive));
    std::map<std::string, DirEntry> seen;
    ASSERT_TRUE(fs->ListFolder(dir.Path(), [&](DirEntry&& e) { seen[e.name] = e; }));
    // Exactly the five entries made above, so the "." and ".." that a Windows search returns are
    // not passed on.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen["file"].size, 5);
    EXPECT_EQ(seen["large"].size, 5'000'000'000);
    EXPECT_EQ(seen["file"].modified, (FileTime{1'600'000'000, 123'456'700}));
    // The archive bit is masked out because it may be set without having been asked for; for
    // `hidden` it was requested, so there it is checked.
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
    // Leaving by exception must release the search handle each time. Repeating it makes a leak
    // pile up, and the folder's removal below then shows whether one is still open.
    for (int i = 0; i < 2000; ++i)
        EXPECT_THROW(fs->ListFolder(dir / "sub", [](DirEntry&&) { throw 1; }), int);
    // The file has to go first, or RemoveFolder would fail for a reason that has nothing to do
    // with handles.
    ASSERT_TRUE(fs->DeleteEntry(dir / "sub\\a"));
    EXPECT_TRUE(fs->RemoveFolder(dir / "sub")) << "no search handle holds the folder";
}

TEST_F(WinFileSystemTest, AReadOnlyFileCannotBeDeleted) {
    WriteFile(dir / "f", "f");
    ASSERT_TRUE(fs->WriteAttributes(dir / "f", faReadOnly));
    // DeleteEntry does not clear the read-only bit by itself; a caller who wants the file gone
    // must do so first, as below.
    EXPECT_FALSE(fs->DeleteEntry(dir / "f"));
    EXPECT_EQ(ReadFile(dir / "f"), "f");
    ASSERT_TRUE(fs->WriteAttributes(dir / "f", 0));
    EXPECT_TRUE(fs->DeleteEntry(dir / "f"));
    EXPECT_FALSE(fs->DeleteEntry(dir / "f"));
}

// Each refusal that a real folder can show tells why, from the Win32 error
// or from the name the layer refused before asking.
TEST_F(WinFileSystemTest, EachFailureTellsWhy) {
    WriteFile(dir / "a", "a");
    WriteFile(dir / "b", "b");
    WriteFile(dir / "locked", "l");
    ASSERT_TRUE(fs->WriteAttributes(dir / "locked", faReadOnly));
    const struct {
        const char* what;
        std::function<bool()> call;
        TFailure why;
    } cases[] = {
        {"a taken name", [&] { return fs->MoveEntry(dir / "a", dir / "b"); }, TFailure::Exists},
        {"a missing file", [&] { return fs->MoveEntry(dir / "gone", dir / "c"); }, TFailure::NotFound},
        {"a missing folder", [&] { return fs->MoveEntry(dir / "a", dir / "none\\c"); }, TFailure::NotFound},
        {"a colon", [&] { return fs->MoveEntry(dir / "a", dir / "c:d"); }, TFailure::BadName},
        {"256 units", [&] { return fs->MoveEntry(dir / "a", dir / std::string(256, 'n')); },
         TFailure::NameTooLong},
        {"a read-only file", [&] { return fs->DeleteEntry(dir / "locked"); }, TFailure::Denied},
        {"the time of a missing file",
         [&] {
             return fs->WriteModifiedTime(dir / "gone", FileTime{1, 0});
         },
         TFailure::NotFound},
        {"the attributes of a missing file", [&] { return fs->WriteAttributes(dir / "gone", faHidden); },
         TFailure::NotFound},
        {"a folder that is there", [&] { return fs->MakeFolder(dir.Path()); }, TFailure::Exists},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(fs->LastFailure(), c.why) << c.what;
    }
    ASSERT_TRUE(fs->WriteAttributes(dir / "locked", 0));
}

TEST_F(WinFileSystemTest, HiddenSystemAndArchiveBitsAreSetAndReadBack) {
    WriteFile(dir / "f", "");
    const std::uint32_t cases[] = {
        faHidden,
        faSysFile | faArchive,
        faReadOnly | faHidden | faSysFile | faArchive,
        faArchive,
    };
    // Wine marks every file archived, so only the other bits are sure to go.
    constexpr std::uint32_t kClearable = kDosBits & ~faArchive;
    for (const auto bits : cases) {
        // The folder and normal bits are passed along to show that they do not make the call fail.
        // Each write replaces the whole set instead of adding to it: after faHidden, the second
        // case must read back without the hidden bit.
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
    // Setting attributes on a folder must not lose the bit that marks it as one.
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
    // The fraction counts forwards even before 1970: {-1'000'000'000, 500} lies 500 nanoseconds
    // after that second. Fractions are multiples of 100 because a Windows file time has no finer
    // step.
    for (const auto& t : cases) {
        ASSERT_TRUE(fs->WriteModifiedTime(dir / "f", t)) << t.seconds;
        EXPECT_EQ(*fs->ReadModifiedTime(dir / "f"), t) << t.seconds;
    }
    // Windows counts file times from the start of 1601, which is second -11,644,473,600 here. One
    // second earlier would be negative, so it is refused, and the time of the last case must still
    // be there.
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
    // The target gets its time before the link exists, so any later change to it can only have
    // come through the link.
    ASSERT_TRUE(fs->WriteModifiedTime(dir / "target", {1000, 0}));
    if (!MakeSymlink("target", dir / "link")) GTEST_SKIP() << kNoSymlinks;
    EXPECT_TRUE(fs->FileExists(dir / "link"));
    ASSERT_TRUE(fs->WriteModifiedTime(dir / "link", {2'000'000'000, 0}));
    EXPECT_EQ(*fs->ReadModifiedTime(dir / "link"), (FileTime{2'000'000'000, 0}));
    EXPECT_EQ(*fs->ReadModifiedTime(dir / "target"), (FileTime{1000, 0}));
    // Attributes follow the same rule as times: the read-only bit lands on the link and the target
    // stays writable.
    ASSERT_TRUE(fs->WriteAttributes(dir / "link", faReadOnly));
    EXPECT_EQ(*fs->ReadAttributes(dir / "target") & faReadOnly, 0u);
    fs->WriteAttributes(dir / "link", 0);
}

TEST_F(WinFileSystemTest, JapaneseNamesRoundTripThroughTheListing) {
    const std::set<std::string> names = {"写真.JPG", "日本語のファイル名.txt", "ｶﾀｶﾅ", "絵文字😀.png", "①②③"};
    // Each file holds its own name, so its content still tells which one it was after a move.
    for (const auto& name : names) WriteFile(dir / name, name);
    std::set<std::string> listed;
    ASSERT_TRUE(fs->ListFolder(dir.Path(), [&](DirEntry&& e) { listed.insert(e.name); }));
    // The comparison is by bytes: half-width katakana and circled digits must come back as
    // written, not in some normalised form, and the emoji must survive as a surrogate pair.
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
    // The listing shows the exact case of the new name, and also that nothing temporary was left
    // in the folder.
    EXPECT_EQ(ListNames(dir.Path()), std::set<std::string>{"ABC.TXT"});
    EXPECT_EQ(ReadFile(dir / "ABC.TXT"), "abc");
    ASSERT_EQ(host.finished.size(), 1u);
    EXPECT_EQ(host.finished[0].outcome, TFileOutcome::Renamed);
    EXPECT_TRUE(host.questions.empty()) << "the old name is no other file";
}

TEST_F(WinFileSystemTest, PathsPastTheOldLimitWork) {
    std::string deep = dir.Path();
    // Classic Windows paths end at 260 characters. Each level below the tenth adds 30, a separator
    // and a 29-character name, until the folder's path has at least 300. Parents are made before
    // their children.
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
    EXPECT_EQ(ListNames(deep), std::set<std::string>{"renamed."}) << "taken literally here too";
    // The same entry is moved once more, now through StoredName, which takes the final dot off.
    ASSERT_TRUE(
        fs->MoveEntry(fs->JoinPath(deep, "renamed."), fs->JoinPath(deep, fs->StoredName("renamed."))));
    EXPECT_EQ(ListNames(deep), std::set<std::string>{"renamed"});
    TRenameSettings numbering = ClearedRenameSettings();
    numbering.Sequence = true;
    numbering.NumberLength = 3;
    RecordingHost host;
    // The first number is 0, padded to three digits, so "renamed" becomes "renamed000". This takes
    // the whole rename, and not just single calls, past the old limit.
    ASSERT_TRUE(ExecuteRename(deep, {"renamed"}, numbering, host, *fs));
    EXPECT_EQ(ListNames(deep), std::set<std::string>{"renamed000"});
    EXPECT_EQ(ReadFile(fs->JoinPath(deep, "renamed000")), "deep");

    // The file was made hidden above, so its attributes are cleared before it is deleted.
    ASSERT_TRUE(fs->WriteAttributes(fs->JoinPath(deep, "renamed000"), 0));
    ASSERT_TRUE(fs->DeleteEntry(fs->JoinPath(deep, "renamed000")));
    // Each step cuts the last part off the path, which removes the deepest folder first, as
    // RemoveFolder needs. The loop ends when the text equals dir.Path(), so the joins above must
    // have added exactly one separator per level.
    for (std::string folder = deep; folder != dir.Path(); folder.resize(folder.rfind('\\')))
        ASSERT_TRUE(fs->RemoveFolder(folder)) << folder.size();
    EXPECT_TRUE(ListNames(dir.Path()).empty());
}

} // namespace
} // namespace yotsubane::test
