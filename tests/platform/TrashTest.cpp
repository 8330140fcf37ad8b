// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/Trash.h"
#include "platform/Utf8.h"
#include "support/TempDir.h"

namespace yotsubane::test {
namespace {

// Without a slash rfind gives npos, and npos + 1 is 0, so the whole string comes back.
std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Every entry under `folder`, links not followed, with its kind: what a
// refused call must leave as it was.
std::set<std::string> TreeOf(const std::string& folder) {
    std::set<std::string> tree;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        struct stat st {};
        lstat(e.path().c_str(), &st);
        // An entry reads like "/data/Trash 16384": the path below `folder` with its leading slash,
        // then the type bits in decimal, here those of a directory. Contents and permissions are
        // not part of it, so a test that cares about them checks them itself.
        tree.insert(e.path().string().substr(folder.size()) + " " + std::to_string(st.st_mode & S_IFMT));
    }
    return tree;
}

// Follows links. It gives nullopt when nothing can be reached at the path, so it also serves as a
// test of existence.
std::optional<dev_t> DeviceOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
    return st.st_dev;
}

// Looks at a link itself and not at its target. When the path cannot be examined the zeroed struct
// gives 0, which is no file type at all.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st.st_mode;
}

// No byte can be written to a file: the same failure as a full disk, made
// without filling one.
class NoFileSpaceScope {
public:
    NoFileSpaceScope() {
        getrlimit(RLIMIT_FSIZE, &previous_);
        // Only the soft limit drops to zero. The hard limit stays as it was, because a process
        // without privileges could not raise it again and the destructor could not undo this.
        const rlimit none{0, previous_.rlim_max};
        active_ = setrlimit(RLIMIT_FSIZE, &none) == 0;
        signal_ = signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the test
    }
    // The limit goes back first: while it is still zero, a write with the default signal action in
    // force would end the process.
    ~NoFileSpaceScope() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        signal(SIGXFSZ, signal_);
    }
    // A copy would put the old limit and signal handler back a second time, perhaps while another
    // scope still needs its own.
    NoFileSpaceScope(const NoFileSpaceScope&) = delete;
    NoFileSpaceScope& operator=(const NoFileSpaceScope&) = delete;
    // False when the limit could not be set. Writes then work as usual, so a test must skip
    // instead of expecting them to fail.
    bool Active() const { return active_; }

private:
    rlimit previous_{};
    void (*signal_)(int) = SIG_DFL;
    bool active_ = false;
};

// A home with its trash and a folder of files to trash.
class TrashFolderTest : public ::testing::Test {
protected:
    // Must stay declared before `trash`, whose initializer uses its path: members are initialized
    // in the order of their declaration.
    TempDir home;
    TempDir dir;
    const std::unique_ptr<ITrash> trash = MakeNativeTrash(home / "Trash");
};

TEST_F(TrashFolderTest, KeepsTheFileWithItsInfoAndGivesItBack) {
    // The space and the percent sign must be escaped in the info file but kept as they are in the
    // name of the trashed file.
    WriteFile(dir / "a b%.txt", "first");
    const auto first = trash->MoveToTrash(dir / "a b%.txt");
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, home / "Trash/files/a b%.txt");
    EXPECT_EQ(ReadFile(*first), "first");
    const std::string info = ReadFile(home / "Trash/info/a b%.txt.trashinfo");
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=/", 0), 0u) << info;
    // The text looked for is 27 characters long: 13 for the escaped name with its slash, one
    // newline, and 13 for "DeletionDate=". The date therefore starts 27 characters after the
    // match.
    const auto path = info.find("/a%20b%25.txt\nDeletionDate=");
    ASSERT_NE(path, std::string::npos) << info;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    char end = 0;
    // Six numbers and the character after them make seven items. That character must be the
    // newline, so nothing such as a time zone may follow the seconds.
    EXPECT_EQ(
        std::sscanf(info.c_str() + path + 27, "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &se, &end),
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
    EXPECT_FALSE(trash->Restore(*first, dir / "a b%.txt")); // never replaces
    EXPECT_TRUE(trash->Restore(*first, dir / "back"));
    EXPECT_EQ(ReadFile(dir / "back"), "first");
    // Restoring the first file took its info file away. The one left belongs to the second, which
    // is still in the trash.
    EXPECT_EQ(ListNames(home / "Trash/info").size(), 1u);
    EXPECT_FALSE(trash->MoveToTrash(dir / "missing"));
}

TEST(TrashTest, MakesTheHomeTrashWithEveryFolderAboveIt) {
    TempDir home;
    TempDir dir;
    const auto trash = MakeNativeTrash(home / "data/share/Trash");
    WriteFile(dir / "f", "kept");
    const auto place = trash->MoveToTrash(dir / "f");
    ASSERT_TRUE(place);
    EXPECT_EQ(*place, home / "data/share/Trash/files/f");
    EXPECT_EQ(ReadFile(*place), "kept");
    // The whole mode is compared, so each folder must be a real directory with access for its
    // owner alone, and the folders above the trash are held to this as well.
    for (const char* made :
         {"data", "data/share", "data/share/Trash", "data/share/Trash/files", "data/share/Trash/info"})
        EXPECT_EQ(ModeOf(home / made), S_IFDIR | 0700) << made;
}

// A home trash at home/data/Trash that cannot take the file.
struct TRefusal {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in the table.
    const char* id;
    // Arranges the failure and holds it while it lives; null where it cannot
    // be made here.
    std::function<std::shared_ptr<void>(const TempDir& home)> arrange;
    const char* cannotBeMade = ""; // why `arrange` may give null
};

// GoogleTest finds this by the argument's type and prints the id; without it a failure would show
// the bytes of the struct.
void PrintTo(const TRefusal& c, std::ostream* os) { *os << c.id; }

// For failures that need no undoing. The value does not matter, only that the pointer is not null,
// since null makes the test skip.
std::shared_ptr<void> Held() { return std::make_shared<int>(); }

// A link to another folder where a folder of the trash (below data/) belongs,
// its parents made.
std::shared_ptr<void> LinkInPlaceOf(const TempDir& home, const std::string& relative) {
    // Makes each parent in turn, from the top down. For "data/Trash/files" the slashes give "data"
    // and then "data/Trash", and the last part is left for the link.
    for (std::size_t slash = relative.find('/'); slash != std::string::npos;
         slash = relative.find('/', slash + 1))
        MakeDir(home / relative.substr(0, slash));
    // The link leads to a folder that exists and could take files, so a refusal can only come from
    // its being a link.
    MakeDir(home / "elsewhere");
    MakeSymlink(home / "elsewhere", home / relative);
    return Held();
}

const TRefusal kRefusals[] = {
    {"TrashIsALink", [](const TempDir& home) { return LinkInPlaceOf(home, "data/Trash"); }},
    {"FilesIsALink", [](const TempDir& home) { return LinkInPlaceOf(home, "data/Trash/files"); }},
    {"InfoIsALink", [](const TempDir& home) { return LinkInPlaceOf(home, "data/Trash/info"); }},
    {"TrashIsAFile",
     [](const TempDir& home) {
         MakeDir(home / "data");
         WriteFile(home / "data/Trash", "");
         return Held();
     }},
    {"TrashIsSomeoneElses",
     [](const TempDir& home) -> std::shared_ptr<void> {
         MakeDir(home / "data");
         MakeDir(home / "data/Trash");
         // Any user id but the test's own will do, so the next one is taken. Where the owner
         // cannot be changed, null makes the test skip instead of passing for the wrong reason.
         if (chown((home / "data/Trash").c_str(), getuid() + 1, getgid()) != 0) return nullptr;
         return Held();
     },
     "only root can give a folder away"},
    {"FolderAboveIsUnwritable",
     [](const TempDir& home) -> std::shared_ptr<void> {
         MakeDir(home / "data");
         // The scope is returned as the held object, so the folder stays unwritable until the test
         // lets go of it.
         auto scope = std::make_shared<UnwritableScope>(home / "data");
         if (!scope->Active()) return nullptr;
         return scope;
     },
     "no way to make a folder unwritable here"},
    {"InfoFileCannotBeWritten",
     [](const TempDir&) -> std::shared_ptr<void> {
         auto scope = std::make_shared<NoFileSpaceScope>();
         if (!scope->Active()) return nullptr;
         return scope;
     },
     "the file size limit cannot be set"},
};

class TrashRefusalTest : public testing::TestWithParam<TRefusal> {};

TEST_P(TrashRefusalTest, ChangesNothing) {
    TempDir home;
    TempDir dir;
    WriteFile(dir / "f", "kept");
    // Arranged before the snapshot is taken, so that the links and folders made here count as the
    // state to be kept.
    auto held = GetParam().arrange(home);
    if (!held) GTEST_SKIP() << GetParam().cannotBeMade;
    const auto before = TreeOf(home.Path());
    const auto trash = MakeNativeTrash(home / "data/Trash");
    // The results are only stored here, because the file size limit holds for the whole process: a
    // failure reported now could not be written to a file either.
    const bool reserved = trash->Reserve(dir / "f").has_value();
    const bool moved = trash->MoveToTrash(dir / "f").has_value();
    held.reset(); // the checks run without the failure
    EXPECT_FALSE(reserved);
    EXPECT_FALSE(moved);
    // Even a folder or an info file begun before the failure and then left behind would show up
    // here.
    EXPECT_EQ(TreeOf(home.Path()), before);
    EXPECT_EQ(ListNames(dir.Path()), std::set<std::string>{"f"});
    EXPECT_EQ(ReadFile(dir / "f"), "kept");
}

// The generator puts the id in place of the index in the test's name, so a single case can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(Cases, TrashRefusalTest, testing::ValuesIn(kRefusals),
                         [](const auto& test) { return std::string(test.param.id); });

TEST_F(TrashFolderTest, TakesOverAThousandFilesOfOneName) {
    std::set<std::string> places;
    // Contents are compared as well as names: if one file had replaced another in the trash, its
    // number would be missing here.
    std::multiset<std::string> contents;
    for (int i = 0; i < 1005; ++i) {
        contents.insert(std::to_string(i));
        WriteFile(dir / "same", std::to_string(i));
        const auto place = trash->MoveToTrash(dir / "same");
        ASSERT_TRUE(place) << i;
        places.insert(*place);
    }
    // A set keeps equal paths once, so 1005 entries mean that no place was given twice.
    EXPECT_EQ(places.size(), 1005u);
    EXPECT_EQ(ContentsOf(home / "Trash/files"), contents);
    EXPECT_EQ(ListNames(home / "Trash/info").size(), 1005u);
}

TEST(TrashTest, LongAndOddNamesFitAndComeBack) {
    std::string wide;
    // One character takes three bytes, and 85 * 3 = 255 is the longest name the file system takes.
    // Cutting it at any byte count that is not a multiple of three would break a character.
    for (int i = 0; i < 85; ++i) wide += "\xe3\x81\x82"; // 255 bytes
    // The third name is short but holds a control byte, bytes that are not UTF-8, a newline and a
    // backslash: all are allowed in a file name and must survive the way through the info file.
    for (const std::string& name : {std::string(255, 'n'), wide, std::string("\x01\xfe\xff line\nbreak\\")}) {
        SCOPED_TRACE(name);
        TempDir home;
        TempDir dir;
        const auto trash = MakeNativeTrash(home / "Trash");
        std::vector<std::string> places;
        for (const char* content : {"one", "two"}) {
            // The first file has left for the trash by the second round, so the same path is free
            // again.
            WriteFile(dir / name, content);
            const auto place = trash->MoveToTrash(dir / name);
            ASSERT_TRUE(place);
            places.push_back(*place);
        }
        ASSERT_NE(places[0], places[1]);
        for (std::size_t i = 0; i < places.size(); ++i) {
            const std::string trashed = NameOf(places[i]);
            // The first file gets no suffix. The second has one of two bytes, taken off here to
            // leave the part that came from the original name.
            const std::string base = trashed.substr(0, trashed.size() - (i == 0 ? 0 : 2));
            // Room for ".trashinfo"; the suffix kept, the name cut between characters.
            EXPECT_LE(trashed.size() + 10, 255u);
            // What remains must be the start of the original name. For the wide name at most 245
            // bytes fit beside ".trashinfo", so 81 whole characters, 243 bytes, are the most that
            // can be kept, which also leaves two bytes for the suffix.
            EXPECT_EQ(name.rfind(base, 0), 0u) << trashed;
            EXPECT_TRUE(IsCharBoundary(name, base.size())) << trashed;
            EXPECT_TRUE(trash->Restore(places[i], dir / ("back" + std::to_string(i))));
        }
        EXPECT_EQ(ReadFile(dir / "back0"), "one");
        EXPECT_EQ(ReadFile(dir / "back1"), "two");
        // Each restore must find the info file that belongs to the shortened name, or a record
        // would be left over here.
        EXPECT_TRUE(ListNames(home / "Trash/info").empty());
    }
}

TEST_F(TrashFolderTest, AReleasedReservationLeavesNoInfoFile) {
    WriteFile(dir / "f", "kept");
    const auto slot = trash->Reserve(dir / "f");
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->infoPath, home / "Trash/info/f.trashinfo");
    EXPECT_EQ(ReadFile(slot->infoPath).rfind("[Trash Info]\nPath=/", 0), 0u);
    // Reserving creates the info file alone. Nothing stands at filesPath until Commit brings the
    // file.
    EXPECT_TRUE(ListNames(home / "Trash/files").empty());
    trash->Release(*slot);
    EXPECT_TRUE(ListNames(home / "Trash/info").empty());
    EXPECT_EQ(ReadFile(dir / "f"), "kept");
}

TEST_F(TrashFolderTest, ACommittedFileComesBackWithItsContent) {
    WriteFile(dir / "f", "kept");
    const auto slot = trash->Reserve(dir / "f");
    ASSERT_TRUE(slot);
    // Commit takes the path of the file again, since the slot stands for the place in the trash
    // and its record. After a success the slot needs no Release, and filesPath is what Restore
    // takes later.
    ASSERT_TRUE(trash->Commit(*slot, dir / "f"));
    EXPECT_EQ(ReadFile(slot->filesPath), "kept");
    EXPECT_TRUE(ListNames(dir.Path()).empty());
    ASSERT_TRUE(trash->Restore(slot->filesPath, dir / "f"));
    EXPECT_EQ(ReadFile(dir / "f"), "kept");
    EXPECT_TRUE(ListNames(home / "Trash/files").empty());
    EXPECT_TRUE(ListNames(home / "Trash/info").empty());
}

TEST_F(TrashFolderTest, CommitNeverReplaces) {
    WriteFile(dir / "f", "mine");
    const auto slot = trash->Reserve(dir / "f");
    ASSERT_TRUE(slot);
    // Fills the reserved place between Reserve and Commit, the moment when another program could
    // do so.
    WriteFile(slot->filesPath, "put there by a program that skips the info file");
    // The failed commit leaves both files alone and does not give the slot up: its info file still
    // holds the name, so the next Reserve must choose another.
    EXPECT_FALSE(trash->Commit(*slot, dir / "f"));
    EXPECT_FALSE(trash->MoveToTrash(dir / "missing"));
    EXPECT_EQ(ReadFile(dir / "f"), "mine");
    EXPECT_EQ(ReadFile(slot->filesPath), "put there by a program that skips the info file");
    // A place held is not given again.
    const auto next = trash->Reserve(dir / "f");
    ASSERT_TRUE(next);
    EXPECT_NE(next->filesPath, slot->filesPath);
}

TEST(TrashTest, ReservePassesByAFileLeftWithoutItsInfoFile) {
    TempDir home;
    TempDir dir;
    // The trash is laid out by hand so that it can hold a file without a record, which the trash's
    // own calls would not leave.
    for (const char* folder : {"Trash", "Trash/files", "Trash/info"}) MakeDir(home / folder);
    WriteFile(home / "Trash/files/f", "left by another program");
    WriteFile(dir / "f", "mine");
    const auto trash = MakeNativeTrash(home / "Trash");
    const auto slot = trash->Reserve(dir / "f");
    ASSERT_TRUE(slot);
    // A free name in info/ is not enough. "f.trashinfo" does not exist, but "files/f" does, so the
    // name "f" is taken.
    EXPECT_NE(slot->filesPath, home / "Trash/files/f");
    // If "f.trashinfo" was made on the way to finding the name taken, it must be gone again; only
    // the record of the slot may be left.
    EXPECT_EQ(ListNames(home / "Trash/info"), std::set<std::string>{NameOf(slot->infoPath)});
    EXPECT_EQ(ReadFile(home / "Trash/files/f"), "left by another program");
}

// Paths that look trashed but lie in no trash; the tree must stay as it is.
struct TOutside {
    const char* what;
    std::function<std::string(const TempDir& dir)> arrange; // the path
};

// A complete trash with one file and its record. The cases below use it to show that a path which
// only borrows parts of it, or leads out of it, gets no access to it.
void MakeRealTrash(const TempDir& dir) {
    MakeDir(dir / "real");
    MakeDir(dir / "real/files");
    MakeDir(dir / "real/info");
    WriteFile(dir / "real/files/x", "trashed");
    WriteFile(dir / "real/info/x.trashinfo", "[Trash Info]\n");
}

TEST(TrashTest, RestoreAndForgetTouchOnlyATrash) {
    const TOutside cases[] = {
        {"a plain folder with an info folder beside it",
         [](const TempDir& dir) {
             // The layout is that of a trash except for one name, "stuff" where "files" belongs,
             // so "info/x.trashinfo" is an ordinary file that must not be taken for a record.
             MakeDir(dir / "stuff");
             MakeDir(dir / "info");
             WriteFile(dir / "stuff/x", "");
             WriteFile(dir / "info/x.trashinfo", "");
             return dir / "stuff/x";
         }},
        {"files/ without info/",
         [](const TempDir& dir) {
             MakeDir(dir / "files");
             WriteFile(dir / "files/x", "");
             return dir / "files/x";
         }},
        {"info/ a link to a trash's",
         [](const TempDir& dir) {
             // Following the link would find a genuine "x.trashinfo" and delete the record of a
             // different file, real/files/x.
             MakeRealTrash(dir);
             MakeDir(dir / "files");
             WriteFile(dir / "files/x", "");
             MakeSymlink(dir / "real/info", dir / "info");
             return dir / "files/x";
         }},
        {"a path that climbs out of files/",
         [](const TempDir& dir) {
             // The path starts inside a genuine files/ folder, but its last part leads to the
             // trash folder itself. Restore would then move the whole trash away.
             MakeRealTrash(dir);
             return dir / "real/files/..";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir home;
        TempDir dir;
        const auto trash = MakeNativeTrash(home / "Trash");
        const std::string path = c.arrange(dir);
        const auto before = TreeOf(dir.Path());
        // The destination is free and its folder exists, so the path itself is the only reason to
        // refuse.
        EXPECT_FALSE(trash->Restore(path, dir / "back"));
        EXPECT_EQ(TreeOf(dir.Path()), before);
        // Forget keeps a record while its file is still there. Removing the file first takes that
        // reason away, so a record that stays is due to the place not being a trash. The climbing
        // path names a folder and is left alone.
        if (S_ISREG(ModeOf(path))) unlink(path.c_str()); // as if it came back
        // A new snapshot, since the unlink above has changed the tree.
        const auto gone = TreeOf(dir.Path());
        trash->Forget(path);
        EXPECT_EQ(TreeOf(dir.Path()), gone);
    }
}

TEST_F(TrashFolderTest, ForgetDropsTheRecordOnceTheFileIsBack) {
    WriteFile(dir / "f", "kept");
    const auto place = trash->MoveToTrash(dir / "f");
    ASSERT_TRUE(place);
    trash->Forget(*place); // still in the trash: its record stays
    EXPECT_EQ(ListNames(home / "Trash/info"), std::set<std::string>{"f.trashinfo"});
    // Brings the file home without Restore, which would have taken the record away itself. What is
    // left is the state Forget is there for: a record without its file.
    ASSERT_EQ(rename(place->c_str(), (dir / "f").c_str()), 0);
    trash->Forget(*place);
    EXPECT_TRUE(ListNames(home / "Trash/info").empty());
}

// The volume trash under /dev/shm, where a shared .Trash may or may not be
// fit for use.
struct TVolumeCase {
    const char* id;
    // `top` is the root of the volume, where a case puts its .Trash; `scratch` is a folder on the
    // same volume for anything else it needs.
    std::function<void(const std::string& top, const TempDir& scratch)> arrange;
    bool shared; // .Trash/$uid is the trash, else .Trash-$uid
};

const TVolumeCase kVolumeCases[] = {
    {"NoSharedTrash", [](const std::string&, const TempDir&) {}, false},
    {"StickySharedTrash",
     [](const std::string& top, const TempDir&) {
         MakeDir(top + "/.Trash");
         chmod((top + "/.Trash").c_str(), 01777);
     },
     true},
    // Its owner could move the user's trashed files away.
    {"StickySharedTrashOfAnotherUser",
     [](const std::string& top, const TempDir&) {
         MakeDir(top + "/.Trash");
         chmod((top + "/.Trash").c_str(), 01777);
         if (chown((top + "/.Trash").c_str(), 12345, 12345) != 0) GTEST_SKIP() << "chown needs root";
     },
     false},
    {"SharedTrashWithoutStickyBit",
     [](const std::string& top, const TempDir&) {
         MakeDir(top + "/.Trash");
         chmod((top + "/.Trash").c_str(), 0777);
     },
     false},
    {"SharedTrashIsALink",
     [](const std::string& top, const TempDir& scratch) {
         MakeDir(scratch / "sticky");
         chmod((scratch / "sticky").c_str(), 01777);
         MakeSymlink(scratch / "sticky", top + "/.Trash");
     },
     false},
};

void PrintTo(const TVolumeCase& c, std::ostream* os) { *os << c.id; }

// Takes away the trash folders that a case made at the volume's top.
class VolumeTopScope {
public:
    explicit VolumeTopScope(std::string top) : top_(std::move(top)) {}
    // Removes both possible folders, whichever of them the case used. This is allowed only because
    // the test makes sure that neither was there before it creates the scope.
    ~VolumeTopScope() {
        RemoveTree(top_ + "/.Trash");
        RemoveTree(top_ + "/.Trash-" + std::to_string(getuid()));
    }
    // A copy would delete the folders when it goes, while the test may still be using them.
    VolumeTopScope(const VolumeTopScope&) = delete;
    VolumeTopScope& operator=(const VolumeTopScope&) = delete;

private:
    std::string top_;
};

class VolumeTrashTest : public testing::TestWithParam<TVolumeCase> {};

TEST_P(VolumeTrashTest, AFileOnAnotherDeviceGoesToItsVolumesTrash) {
    const std::string top = "/dev/shm";
    const std::string uid = std::to_string(getuid());
    TempDir home;
    const auto device = DeviceOf(top);
    if (!device || device == DeviceOf(home.Path()) || device == DeviceOf("/dev"))
        GTEST_SKIP() << top << " is not a volume of its own beside the test's home";
    if (DeviceOf(top + "/.Trash") || DeviceOf(top + "/.Trash-" + uid))
        GTEST_SKIP() << top << " has a trash in use, which the test must not change";
    const VolumeTopScope cleanup(top);
    TempDir volume(top);
    GetParam().arrange(top, volume);
    if (IsSkipped()) return;
    WriteFile(volume / "f", "on the volume");

    const auto trash = MakeNativeTrash(home / "Trash");
    const auto slot = trash->Reserve(volume / "f");
    ASSERT_TRUE(slot);
    const std::string expected = top + (GetParam().shared ? "/.Trash/" : "/.Trash-") + uid;
    EXPECT_EQ(slot->filesPath, expected + "/files/f");
    EXPECT_EQ(slot->infoPath, expected + "/info/f.trashinfo");
    EXPECT_EQ(ModeOf(expected), S_IFDIR | 0700);
    // The path is kept relative to the volume's top.
    EXPECT_NE(ReadFile(slot->infoPath).find("\nPath=" + NameOf(volume.Path()) + "/f\n"), std::string::npos);
    ASSERT_TRUE(trash->Commit(*slot, volume / "f"));
    EXPECT_TRUE(ListNames(home.Path()).empty());
    ASSERT_TRUE(trash->Restore(slot->filesPath, volume / "f"));
    EXPECT_EQ(ReadFile(volume / "f"), "on the volume");
    EXPECT_TRUE(ListNames(expected + "/info").empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, VolumeTrashTest, testing::ValuesIn(kVolumeCases),
                         [](const auto& test) { return std::string(test.param.id); });

} // namespace
} // namespace yotsubane::test
#endif

#ifdef _WIN32
#include <windows.h>
#include <objbase.h>

#include <memory>
#include <thread>

#include "engine/JournalWriter.h"
#include "engine/Restore.h"
#include "platform/FileSystem.h"
#include "platform/Trash.h"
#include "platform/WinText.h"
#include "platform/WinTrash.h"
#include "support/TempDir.h"

namespace yotsubane::test {
namespace {

// Only backslashes are looked for, so the paths must be in the native form throughout.
std::string ParentOf(const std::string& path) { return path.substr(0, path.rfind('\\')); }
std::string NameOf(const std::string& path) { return path.substr(path.rfind('\\') + 1); }

// True for folders as well as files. Every failure of the query counts as absence, not only a
// missing path.
bool Exists(const std::string& path) {
    return GetFileAttributesW(Widen(path).value().c_str()) != INVALID_FILE_ATTRIBUTES;
}

constexpr const char* kNoRecycling =
    "the shell here does not recycle (wine 8 has no IFileOperation): only the refusal, "
    "which keeps the file, was checked";

// Commits `path` and checks that the file is either in its reserved place with
// its record or still at home, never gone: whether it went.
bool CommitKeepingTheFile(ITrash& trash, const TTrashSlot& slot, const std::string& path) {
    // Read first, because the file may no longer be at `path` after the commit.
    const std::string content = ReadFile(path);
    const bool sent = trash.Commit(slot, path);
    // The file is at home exactly when it was not sent, so a copy left in both places fails as
    // well as a file lost from both.
    EXPECT_EQ(Exists(path), !sent);
    // Here the record appears with the commit and not with the reservation, and a refused commit
    // must leave none.
    EXPECT_EQ(Exists(slot.infoPath), sent);
    EXPECT_EQ(ReadFile(sent ? slot.filesPath : path), content);
    if (!sent) {
        EXPECT_FALSE(Exists(slot.filesPath));
    }
    return sent;
}

TEST(RecycleBinTest, ReservesAFreeNameInTheUsersRecycleBinFolder) {
    TempDir dir;
    const auto trash = MakeNativeTrash();
    ASSERT_TRUE(trash);
    // The extension starts at the last dot, so "a.tar.gz" gives ".gz". A dot at the very start
    // begins the name and not an extension, so ".profile" has none.
    const struct {
        const char* name;
        const char* extension;
    } cases[] = {{"photo.jpg", ".jpg"}, {"README", ""}, {".profile", ""}, {"a.tar.gz", ".gz"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir / c.name, "kept");
        const auto slot = trash->Reserve(dir / c.name);
        ASSERT_TRUE(slot);
        const std::string folder = ParentOf(slot->filesPath);
        EXPECT_EQ(ParentOf(slot->infoPath), folder);
        // The reserved path has three levels: $Recycle.Bin at the root of the volume, a folder
        // named after the user's security identifier, and the entry itself.
        EXPECT_EQ(NameOf(ParentOf(folder)), "$Recycle.Bin");
        EXPECT_EQ(NameOf(folder).rfind("S-1-", 0), 0u) << folder;
        // The first three characters are the drive, as in "C:\\". Keeping to the same volume lets
        // the file be moved there instead of copied.
        EXPECT_EQ(folder.substr(0, 3), dir.Path().substr(0, 3)) << "the file's own volume";
        const std::string name = NameOf(slot->filesPath);
        // "$R" and six more characters make 8, and the extension follows: for "photo.jpg" that is
        // 8 + 4 = 12.
        ASSERT_EQ(name.size(), 8 + std::string(c.extension).size()) << name;
        EXPECT_EQ(name.substr(0, 2), "$R");
        EXPECT_EQ(name.substr(8), c.extension);
        // The file and its record differ in the second character alone, which is how either can be
        // found from the other.
        EXPECT_EQ(NameOf(slot->infoPath), "$I" + name.substr(2));
        // Reserving only picks a name here and creates nothing on disk.
        EXPECT_FALSE(Exists(slot->filesPath));
        EXPECT_FALSE(Exists(slot->infoPath));
        // The first slot is still held, so its name must not be given out again even though no
        // file shows that it is taken.
        const auto other = trash->Reserve(dir / c.name);
        ASSERT_TRUE(other);
        EXPECT_NE(other->filesPath, slot->filesPath);
        trash->Release(*slot);
        trash->Release(*other);
        EXPECT_EQ(ReadFile(dir / c.name), "kept");
    }
    EXPECT_FALSE(trash->Reserve(dir / "missing"));
}

TEST(RecycleBinTest, AFileGoesToItsReservedPlaceAndComesBackOrNeverLeaves) {
    TempDir dir;
    WriteFile(dir / "old.txt", "the old one");
    const auto trash = MakeNativeTrash();
    const auto slot = trash->Reserve(dir / "old.txt");
    ASSERT_TRUE(slot);
    // Both outcomes are checked inside the helper. Where nothing is recycled, what is left to test
    // is that the file has stayed, and the test then reports itself as skipped.
    if (!CommitKeepingTheFile(*trash, *slot, dir / "old.txt")) {
        trash->Release(*slot);
        EXPECT_EQ(ListNames(dir.Path()), std::set<std::string>{"old.txt"});
        GTEST_SKIP() << kNoRecycling;
    }
    EXPECT_TRUE(ListNames(dir.Path()).empty());
    // A new file under the old name, to show that Restore refuses an occupied path and leaves the
    // trashed file ready for the next attempt.
    WriteFile(dir / "old.txt", "in the way");
    EXPECT_FALSE(trash->Restore(slot->filesPath, dir / "old.txt")) << "never replaces";
    ASSERT_TRUE(trash->Restore(slot->filesPath, dir / "back.txt"));
    EXPECT_EQ(ReadFile(dir / "back.txt"), "the old one");
    EXPECT_FALSE(Exists(slot->filesPath));
    EXPECT_FALSE(Exists(slot->infoPath));
}

// A thread that its program put in a multithreaded apartment gets the same:
// the shell's operation runs in an apartment of its own, and the caller's stays.
TEST(RecycleBinTest, ACallerInAnotherApartmentGetsTheSame) {
    TempDir dir;
    WriteFile(dir / "a", "a");
    WriteFile(dir / "b", "b");
    const auto trash = MakeNativeTrash();
    // Both slots are reserved on this thread, so the two commits differ only in the apartment of
    // the thread that calls them.
    const auto here = trash->Reserve(dir / "a");
    const auto there = trash->Reserve(dir / "b");
    ASSERT_TRUE(here && there);
    const bool sentHere = CommitKeepingTheFile(*trash, *here, dir / "a");
    bool sentThere = false;
    // Starts as a failure: an ASSERT inside the lambda ends only the lambda, and the check after
    // the join must then still fail.
    HRESULT afterwards = E_FAIL;
    std::thread([&] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        sentThere = CommitKeepingTheFile(*trash, *there, dir / "b");
        // Entering the same kind of apartment again gives S_FALSE. S_OK would mean that the commit
        // had closed the caller's apartment, and an error that it had changed its kind.
        afterwards = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        // Each successful CoInitializeEx needs its own CoUninitialize, and S_FALSE counts as a
        // success, so there are two.
        CoUninitialize();
        CoUninitialize();
    }).join();
    EXPECT_EQ(afterwards, S_FALSE) << "the thread is still in its own apartment";
    EXPECT_EQ(sentThere, sentHere);
    // Brings the files home where they were recycled, so the checks below hold for both outcomes
    // and the test leaves nothing in the user's real Recycle Bin.
    if (sentHere) trash->Restore(here->filesPath, dir / "a");
    if (sentThere) trash->Restore(there->filesPath, dir / "b");
    EXPECT_EQ(ReadFile(dir / "a"), "a");
    EXPECT_EQ(ReadFile(dir / "b"), "b");
}

// A Recycle Bin folder laid out in a temporary folder: "$R…" entries with
// their "$I…" records, as the shell leaves them.
class RecordsTest : public testing::Test {
protected:
    // The members are ready before this body runs: `dir` is declared first, so `bin` can be built
    // from it and used here. The parent folder is made first, then the user's folder in it.
    RecordsTest() {
        MakeDir(dir / "$Recycle.Bin");
        MakeDir(bin);
        WriteFile(bin + "\\$RABC123.txt", "trashed");
        WriteFile(bin + "\\$IABC123.txt", "record");
    }
    TempDir dir;
    // The last part has the shape of a user's security identifier, and Restore and Forget accept
    // the folder because of it and of the parent's name. It need not belong to a real user.
    const std::string bin = dir / "$Recycle.Bin\\S-1-5-21-1-2-3-1001";
    std::unique_ptr<ITrash> trash = MakeNativeTrash();
};

TEST_F(RecordsTest, RestoreTakesTheRecordAway) {
    ASSERT_TRUE(trash->Restore(bin + "\\$RABC123.txt", dir / "back.txt"));
    EXPECT_EQ(ReadFile(dir / "back.txt"), "trashed");
    EXPECT_TRUE(ListNames(bin).empty());
}

TEST_F(RecordsTest, ForgetDropsTheRecordOnceTheFileIsBack) {
    // The file is still in the bin, so this call must leave the pair alone.
    trash->Forget(bin + "\\$RABC123.txt");
    EXPECT_EQ(ListNames(bin), (std::set<std::string>{"$IABC123.txt", "$RABC123.txt"}));
    // Moves the file without the trash's help, which leaves the record alone in the bin.
    ASSERT_TRUE(MoveFileW(Widen(bin + "\\$RABC123.txt")->c_str(), Widen(dir / "back.txt")->c_str()));
    trash->Forget(bin + "\\$RABC123.txt");
    EXPECT_TRUE(ListNames(bin).empty());
}

// A run cut off inside Commit leaves the file under the shell's name beside
// its recorded place: recovery finds it there by its identity.
TEST_F(RecordsTest, RecoveryFindsAFileLeftUnderTheShellsName) {
    const auto fs = MakeNativeFileSystem();
    // The identity is taken from the file under the name it really has, while the journal entry
    // below names $RXYZ789.txt, where nothing exists. Only the identity connects the two.
    const auto id = fs->FileIdOf(bin + "\\$RABC123.txt");
    ASSERT_TRUE(id);
    TJournal journal;
    journal.folder = dir.Path();
    journal.device = id->device;
    journal.begun = Now();
    journal.started = true;
    TJournalEntry entry;
    entry.name = "a.txt";
    entry.file = id->file;
    entry.trashed = {bin + "\\$RXYZ789.txt"};
    journal.entries = {entry};
    TJournalAppender log(std::nullopt);
    // The first call is given no trash, so the recorded place is all it can look at and the entry
    // counts as missing. It must also leave the file where it is, since the second call still has
    // to find it.
    EXPECT_EQ(RestoreJournal(journal, *fs, nullptr, log, true).missing.size(), 1u)
        << "not at its recorded place";
    const auto outcome = RestoreJournal(journal, *fs, trash.get(), log, false);
    EXPECT_EQ(outcome.restored, 1);
    EXPECT_TRUE(outcome.missing.empty());
    EXPECT_EQ(ReadFile(dir / "a.txt"), "trashed");
    // The record goes too, and it is the one beside the name the file was found under,
    // $IABC123.txt.
    EXPECT_TRUE(ListNames(bin).empty());
}

// What the shell does when it recycles, done by hand: the file goes to
// `landing` under a name of the shell's choosing, with its record.
TRecycleBin ShellStandIn(const std::string& folder, const std::string& landing, int& sends) {
    return {[landing, &sends](const std::wstring& path) -> std::optional<std::wstring> {
                ++sends;
                const std::wstring to = *Widen(landing + "\\$RSHELL1.txt");
                if (!MoveFileW(path.c_str(), to.c_str())) return std::nullopt;
                WriteFile(landing + "\\$ISHELL1.txt", "shell's record");
                return to;
            },
            [folder](const std::wstring&) { return Widen(folder); },
            {},
            {}};
}

TEST_F(RecordsTest, TheFileTakesItsReservedNameWithItsRecord) {
    int sends = 0;
    const auto recycleBin = MakeRecycleBinTrash(ShellStandIn(bin, bin, sends));
    WriteFile(dir / "old.txt", "old");
    const auto slot = recycleBin->Reserve(dir / "old.txt");
    ASSERT_TRUE(slot);
    ASSERT_TRUE(CommitKeepingTheFile(*recycleBin, *slot, dir / "old.txt"));
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(ReadFile(slot->infoPath), "shell's record");
    // The full list shows that no $RSHELL1 or $ISHELL1 is left and that the pair which was there
    // before is untouched.
    EXPECT_EQ(ListNames(bin), (std::set<std::string>{"$IABC123.txt", "$RABC123.txt", NameOf(slot->filesPath),
                                                     NameOf(slot->infoPath)}));
    ASSERT_TRUE(recycleBin->Restore(slot->filesPath, dir / "old.txt"));
    EXPECT_EQ(ReadFile(dir / "old.txt"), "old");
    EXPECT_EQ(ListNames(bin), (std::set<std::string>{"$IABC123.txt", "$RABC123.txt"}));
}

// Where the reserved name cannot be the file's, the file comes home and the
// shell's record goes: the journal never names a place that does not hold it.
TEST_F(RecordsTest, AFileThatCannotTakeItsReservedNameComesHome) {
    // A second user's folder in the same Recycle Bin: a valid place for the shell to use, but not
    // the one that was reserved.
    const std::string other = dir / "$Recycle.Bin\\S-1-5-21-1-2-3-1002";
    MakeDir(other);
    const struct {
        const char* what;
        std::string landing;
        bool takePlace; // something else takes the reserved name first
        // Tells how far Commit gets. A taken name is noticed before the shell is asked, so 0
        // sends; the wrong folder shows only once the file has landed there, so 1.
        int sends;
    } cases[] = {{"the shell put it in another folder", other, false, 1},
                 {"the reserved name is taken", bin, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int sends = 0;
        const auto recycleBin = MakeRecycleBinTrash(ShellStandIn(bin, c.landing, sends));
        WriteFile(dir / "old.txt", "old");
        const auto slot = recycleBin->Reserve(dir / "old.txt");
        ASSERT_TRUE(slot);
        if (c.takePlace) WriteFile(slot->filesPath, "someone else's");
        // A refusal is right only if the file is back under its own name, which the content check
        // below confirms.
        EXPECT_FALSE(recycleBin->Commit(*slot, dir / "old.txt"));
        // The slot is still held after a failed commit and has to be given up. This must not
        // delete what somebody else put at the reserved path.
        recycleBin->Release(*slot);
        EXPECT_EQ(sends, c.sends);
        EXPECT_EQ(ReadFile(dir / "old.txt"), "old");
        // The shell's record must be gone along with the file; moving only the file back would
        // leave $ISHELL1.txt here.
        EXPECT_TRUE(ListNames(other).empty());
        if (c.takePlace) {
            EXPECT_EQ(ReadFile(slot->filesPath), "someone else's");
            // Cleared away by the test itself, so that one final listing fits both cases.
            DeleteFileW(Widen(slot->filesPath)->c_str());
        }
        EXPECT_EQ(ListNames(bin), (std::set<std::string>{"$IABC123.txt", "$RABC123.txt"}));
    }
}

// Paths that look trashed but lie in no Recycle Bin: nothing changes.
TEST_F(RecordsTest, RestoreAndForgetTouchOnlyARecycleBin) {
    // A pair with the right names in a folder named like a user's, but without $Recycle.Bin above
    // it. The next group is the reverse: $Recycle.Bin is above, but the folder is not named like a
    // user's.
    MakeDir(dir / "S-1-5-21-9");
    WriteFile(dir / "S-1-5-21-9\\$RXYZ789", "");
    WriteFile(dir / "S-1-5-21-9\\$IXYZ789", "");
    MakeDir(dir / "$Recycle.Bin\\other");
    WriteFile(dir / "$Recycle.Bin\\other\\$RXYZ789", "");
    WriteFile(dir / "$Recycle.Bin\\other\\$IXYZ789", "");
    // The paths inside the genuine bin must fail as well: a record is not a trashed file, "$R"
    // alone lacks the rest of an entry's name, and ".." leads out of the folder.
    for (const std::string& path : {dir / "S-1-5-21-9\\$RXYZ789", dir / "$Recycle.Bin\\other\\$RXYZ789",
                                    bin + "\\$IABC123.txt", bin + "\\$R", bin + "\\..", dir / "loose.txt"}) {
        SCOPED_TRACE(path);
        const auto before = ListNames(dir.Path());
        EXPECT_FALSE(trash->Restore(path, dir / "back"));
        trash->Forget(path);
        EXPECT_EQ(ListNames(dir.Path()), before);
        // Two names in each folder mean that both the file and its record are still there, which
        // the listing of the top folder alone would not show.
        EXPECT_EQ(ListNames(dir / "S-1-5-21-9").size(), 2u);
        EXPECT_EQ(ListNames(dir / "$Recycle.Bin\\other").size(), 2u);
        EXPECT_EQ(ListNames(bin).size(), 2u);
    }
}

} // namespace
} // namespace yotsubane::test
#endif
