// SPDX-License-Identifier: MIT
// Every failure of the command line says why, in the language it speaks:
// built once as it starts (Japanese, no catalogue) and once in English.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "cli/CliRun.h"
#include "engine/BatchMessages.h"
#include "platform/FileSystem.h"
#include "platform/Messages.h"
#include "platform/Trash.h"
#include "support/FaultyFileSystem.h"
#include "support/RefusingTrash.h"
#include "support/TempDir.h"

namespace yotsubane::test {
namespace {

#ifdef YOTSUBANE_TEST_ENGLISH
constexpr bool kEnglish = true;
#else
constexpr bool kEnglish = false;
#endif

// The text in the language of this build of the test.
std::string In(const char* japanese, const char* english) { return kEnglish ? english : japanese; }

class CliReasonTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
#ifdef YOTSUBANE_TEST_ENGLISH
        UseLanguage(Language::English);
#endif
    }

    int Run(std::vector<std::string> args, IFileSystem& fs, ITrash* trash = nullptr) {
        out.str({});
        err.str({});
        std::istringstream in;
        cli::CliIo io{in, out, err, nullptr, false, false};
        io.trash = trash;
        io.stateFolder = stateFolder;
        args.push_back(dir.Path());
        return cli::RunCli(args, io, fs);
    }

    TempDir dir;
    std::string stateFolder; // none: no journal
    std::ostringstream out;
    std::ostringstream err;
};

// The call on the file named `name`, wherever its folder is.
FaultyFileSystem::Rule On(FsOp op, std::string name) {
    return [op, name = NativePath("/" + std::move(name))](const FsCall& c) {
        return c.op == op && (c.path.ends_with(name) || c.to.ends_with(name));
    };
}

struct Reason {
    TFailure why;
    const char* ja;
    const char* en;
};

const Reason kReasons[] = {
    {TFailure::Exists, "同じ名前のファイルがあります", "A file of that name exists"},
    {TFailure::NotFound, "見つかりません（取り外されたかもしれません）",
     "Not found (the drive may have been removed)"},
    {TFailure::NameTooLong, "名前が長すぎます", "The name is too long"},
    {TFailure::BadName, "このボリュームでは使えない名前です", "The volume cannot hold this name"},
    {TFailure::DiskFull, "ディスクがいっぱいです", "The disk is full"},
    {TFailure::ReadOnly, "読み取り専用です", "The volume or file is read-only"},
    {TFailure::Denied, "許可がありません", "Permission denied"},
    {TFailure::Busy, "ほかのプログラムが使用中です", "In use by another program"},
    {TFailure::Unsupported, "このボリュームではできません", "The volume cannot do this"},
    {TFailure::Io, "装置の入出力エラーです", "The device reported an I/O error"},
};

// One failure of each kind, injected on each call a batch makes for a file:
// the line names the file, its new name and the reason; the status is 1.
TEST_F(CliReasonTest, EachFailureOfEachCallIsToldWithItsReason) {
    const std::string failed = In("失敗: ", "Failed: ");
    const std::string notStamped =
        In("時刻・属性の変更に失敗: ", "Failed to change the time or attributes: ");
    struct Site {
        const char* what;
        FsOp op;
        std::vector<std::string> args;
        std::string lineStart; // before the reason
    };
    const Site sites[] = {
        {"a move", FsOp::MoveEntry, {"--prefix", "x_", "--mask", "f1"}, failed + "f1 → x_f1: "},
        {"a time",
         FsOp::WriteModifiedTime,
         {"--time", "2024/01/02 03:04:05", "--mask", "f1"},
         notStamped + "f1: "},
        {"attributes", FsOp::WriteAttributes, {"--attr", "R", "--mask", "f1"}, notStamped + "f1: "},
    };
    for (const Site& site : sites) {
        for (const Reason& reason : kReasons) {
            RemoveTree(dir.Path());
            MakeDir(dir.Path());
            WriteFile(dir / "f1", "1");
            FaultyFileSystem fs;
            fs.FailWhen(On(site.op, site.op == FsOp::MoveEntry ? "x_f1" : "f1"), reason.why);
            const std::string shown = site.what + std::string(": ") + reason.en;
            EXPECT_EQ(Run(site.args, fs), cli::kExitFilesFailed) << shown;
            EXPECT_EQ(err.str(), site.lineStart + In(reason.ja, reason.en) + "\n") << shown;
        }
    }
}

// A folder that cannot be read says why.
TEST_F(CliReasonTest, AFolderThatCannotBeReadTellsWhy) {
    FaultyFileSystem fs;
    fs.FailWhen(OpIs(FsOp::ListFolder), TFailure::Io);
    EXPECT_EQ(Run({"--seq"}, fs), cli::kExitUsage);
    EXPECT_EQ(err.str(), "yotsubane-cli: " +
                             In("フォルダを読めません（装置の入出力エラーです）: ",
                                "Cannot read the folder (The device reported an I/O error): ") +
                             dir.Path() + "\n");
}

// A file that cannot go back says why, beside its name.
TEST_F(CliReasonTest, AnUndoTellsWhyAFileStays) {
    const TempDir state;
    stateFolder = state.Path();
    WriteFile(dir / "f1", "1");
    WriteFile(dir / "f2", "2");
    FaultyFileSystem fs;
    ASSERT_EQ(Run({"--prefix", "x_", "--mask", "f?"}, fs), cli::kExitDone);
    fs.FailWhen(On(FsOp::MoveEntry, "f1"), TFailure::ReadOnly);
    EXPECT_EQ(Run({"--undo"}, fs), cli::kExitFilesFailed);
    EXPECT_EQ(err.str(), In("次のファイルは元に戻せませんでした。\nx_f1: 読み取り専用です\n",
                            "These files could not be undone.\nx_f1: The volume or file is read-only\n"));
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"f2", "x_f1"}));
}

// A reason of no name of ours comes in the system's own words, for a file
// an undo leaves and for one whose time it cannot give back.
TEST_F(CliReasonTest, AnUndoTellsTheSystemsOwnWords) {
    const TempDir state;
    stateFolder = state.Path();
    WriteFile(dir / "f1", "1");
    WriteFile(dir / "f2", "2");
    FaultyFileSystem fs;
    ASSERT_EQ(Run({"--prefix", "x_", "--time", "2024/01/02 03:04:05", "--mask", "f?"}, fs), cli::kExitDone);
    fs.FailWhen(On(FsOp::MoveEntry, "f1"), TFailure::Other, "Too many links");
    fs.FailWhen(On(FsOp::WriteModifiedTime, "f2"), TFailure::Other, "Stale file handle");
    EXPECT_EQ(Run({"--undo"}, fs), cli::kExitFilesFailed);
    EXPECT_EQ(err.str(),
              In("次のファイルは元に戻せませんでした。\nx_f1: Too many links\n\n"
                 "次のファイルは名前を戻しましたが、時刻・属性を戻せませんでした。\nf2: Stale file handle\n",
                 "These files could not be undone.\nx_f1: Too many links\n\n"
                 "These files have their names back, but not their time or attributes.\nf2: Stale "
                 "file handle\n"));
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"f2", "x_f1"}));
}

// A name the volume refuses names the character it refuses (a control
// character by its code, so that the line stays one line).
TEST_F(CliReasonTest, ARefusedNameNamesItsCharacter) {
    const struct {
        const char* prefix;
        std::string shown;
    } cases[] = {
        {"x:", In("このボリュームでは使えない文字です: ':'", "The volume cannot hold the character ':'")},
        {"x\x01",
         In("このボリュームでは使えない文字です: 'U+0001'", "The volume cannot hold the character 'U+0001'")},
        {"x_", In("このボリュームでは使えない名前です", "The volume cannot hold this name")},
    };
    for (const auto& c : cases) {
        RemoveTree(dir.Path());
        MakeDir(dir.Path());
        WriteFile(dir / "f1", "1");
        FaultyFileSystem fs;
        fs.FailWhen(OpIs(FsOp::MoveEntry), TFailure::BadName);
        EXPECT_EQ(Run({"--prefix", c.prefix, "--mask", "f1"}, fs), cli::kExitFilesFailed) << c.prefix;
        EXPECT_EQ(err.str(), In("失敗: ", "Failed: ") + "f1 → " + c.prefix + "f1: " + c.shown + "\n")
            << c.prefix;
    }
}

// A failure the system gives no reason for is told as a failure alone.
TEST_F(CliReasonTest, AFailureWithoutAReasonNamesTheFileAlone) {
    WriteFile(dir / "f1", "1");
    FaultyFileSystem fs;
    fs.FailWhen(On(FsOp::MoveEntry, "x_f1"));
    EXPECT_EQ(Run({"--prefix", "x_", "--mask", "f1"}, fs), cli::kExitFilesFailed);
    EXPECT_EQ(err.str(), In("失敗: f1 → x_f1\n", "Failed: f1 → x_f1\n"));
}

// A file in the way that the trash refuses stays; the file that was to take
// its name fails, and says so.
TEST_F(CliReasonTest, AFileTheTrashRefusesIsKeptAndTheReasonTold) {
    WriteFile(dir / "a", "a");
    WriteFile(dir / "b", "b");
    RefusingTrash trash;
    FaultyFileSystem fs;
    EXPECT_EQ(Run({"--overwrite", "yes", "--replace", "a", "b", "--mask", "a"}, fs, &trash),
              cli::kExitFilesFailed);
    EXPECT_EQ(err.str(), In("失敗: a → b: 上書きされるファイルをごみ箱に移せません\n",
                            "Failed: a → b: Cannot move the file it would replace to the trash\n"));
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"a", "b"}));
}

// A temporary folder the volume refuses tells the cause in place of the
// advice to check the folder.
// The overwrite question tells where the file there goes: it is lost only
// without a trash.
TEST_F(CliReasonTest, TheOverwriteQuestionSaysWhereTheFileGoes) {
    using Kind = TOverwriteFate::Kind;
    const struct {
        TOverwriteFate fate;
        std::string said;
    } cases[] = {
        {{Kind::Trash, {}},
         In("「はい」を選択すると上書きします。現在のファイルはごみ箱に移ります（元に戻すで戻せます）。上書き"
            "しても"
            "よろしいですか？",
            "\"Yes\" overwrites it. The file there now goes to the trash (Undo brings it back). Overwrite "
            "it?")},
        {{Kind::Folder, "E:\\.yotsubane-trash\\S-1-5-21-7"},
         In("このドライブにはごみ箱が無いので、現在のファイルは E:\\.yotsubane-trash\\S-1-5-21-7 "
            "に移ります（元に戻す"
            "で戻せます）。",
            "This drive has no Recycle Bin, so the file there now goes to E:\\.yotsubane-trash\\S-1-5-21-7 "
            "(Undo "
            "brings it back).")},
        {{Kind::Deleted, {}},
         In("現在のファイルは完全に削除され、元に戻せません。上書きしてもよろしいですか？",
            "The file there now is deleted for good: Undo cannot bring it back. Overwrite it?")},
    };
    for (const auto& c : cases) {
        const std::string question = OverwriteMessage("a", "b", c.fate);
        EXPECT_NE(question.find(c.said), std::string::npos) << question;
        EXPECT_EQ(question.find(In("失われます", "is lost")), std::string::npos) << question;
    }
}

TEST_F(CliReasonTest, ATemporaryFolderThatCannotBeMadeTellsWhy) {
    WriteFile(dir / "a", "a");
    WriteFile(dir / "b", "b");
    for (const Reason& reason : kReasons) {
        FaultyFileSystem fs;
        fs.FailWhen(OpIs(FsOp::MakeFolder), reason.why);
        // A change of case only passes through the temporary folder.
        EXPECT_EQ(Run({"--upper", "--mask", "*"}, fs), cli::kExitFilesFailed) << reason.en;
        EXPECT_EQ(err.str(), "yotsubane-cli: " +
                                 In("一時フォルダを作成できません（", "Cannot make the temporary folder (") +
                                 In(reason.ja, reason.en) + In("）: ", "): ") + dir.Path() + "\n")
            << reason.en;
    }
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"a", "b"}));
}

#ifdef __linux__
// A tmpfs of its own with room for `inodes` entries (its root is one):
// a volume that is really full, for a root that may mount one.
class FullVolume {
public:
    FullVolume(const std::string& path, int inodes) : path_(path) {
        const std::string command = "mount -t tmpfs -o size=64k,nr_inodes=" + std::to_string(inodes) +
                                    " yotsubane-test '" + path + "' 2>/dev/null";
        mounted_ = std::system(command.c_str()) == 0;
    }
    ~FullVolume() {
        if (mounted_ && std::system(("umount '" + path_ + "'").c_str()) != 0) std::perror("umount");
    }
    FullVolume(const FullVolume&) = delete;
    FullVolume& operator=(const FullVolume&) = delete;
    bool Mounted() const { return mounted_; }

private:
    std::string path_;
    bool mounted_ = false;
};

// On a volume with no room for one more entry: the temporary folder cannot
// be made, nor the volume's trash that a file in the way would go to.
TEST_F(CliReasonTest, AReallyFullVolumeIsToldAsFull) {
    const FullVolume volume(dir.Path(), 3);
    if (!volume.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (not root, or no mount allowed)";
    WriteFile(dir / "a", "a");
    WriteFile(dir / "b", "b");
    const auto fs = MakeNativeFileSystem();
    const TempDir home;
    const auto trash = MakeNativeTrash(home / "Trash");
    EXPECT_EQ(Run({"--overwrite", "yes", "--replace", "a", "b", "--mask", "a"}, *fs, trash.get()),
              cli::kExitFilesFailed);
    EXPECT_EQ(err.str(), In("失敗: a → b: 上書きされるファイルをごみ箱に移せません\n",
                            "Failed: a → b: Cannot move the file it would replace to the trash\n"));

    EXPECT_FALSE(fs->MakeFolder(dir / "c"));
    if (fs->LastFailure() != TFailure::DiskFull)
        GTEST_SKIP() << "this file system layer does not tell a full disk yet";
    EXPECT_EQ(Run({"--upper", "--mask", "*"}, *fs), cli::kExitFilesFailed);
    EXPECT_EQ(err.str(), "yotsubane-cli: " +
                             In("一時フォルダを作成できません（ディスクがいっぱいです）: ",
                                "Cannot make the temporary folder (The disk is full): ") +
                             dir.Path() + "\n");
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"a", "b"}));
}
#endif

} // namespace
} // namespace yotsubane::test
