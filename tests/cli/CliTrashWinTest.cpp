// SPDX-License-Identifier: MIT
#include <windows.h>
#include <gtest/gtest.h>

#include <sstream>

#include "cli/CliRun.h"
#include "platform/FileSystem.h"
#include "platform/Trash.h"
#include "platform/WinRecycleBin.h"
#include "platform/WinText.h"
#include "platform/WinTrash.h"
#include "support/TempDir.h"

namespace yotsubane::test {
namespace {

// The command line with the Recycle Bin of the system, as the program has it.
class CliRecycleBinTest : public ::testing::Test {
protected:
    int Run(std::vector<std::string> args, const std::string& input = {}) {
        std::istringstream in(input);
        out.str({});
        err.str({});
        cli::CliIo io{in, out, err, nullptr, false, false};
        io.stateFolder = state.Path();
        io.trash = trash.get();
        return cli::RunCli(args, io, *fs);
    }

    // "a" takes the name "a1", which the file "a1" holds.
    int Overwrite(bool noTrash) {
        WriteFile(dir / "a", "new");
        WriteFile(dir / "a1", "old");
        std::vector<std::string> args = {"--overwrite", "yes", "--seq",   "--digits", "1",
                                         "--start",     "1",   "--order", "-",        dir.Path()};
        if (noTrash) args.insert(args.begin(), "--no-trash");
        return Run(args, "a\n");
    }

    TempDir dir;
    TempDir state;
    std::unique_ptr<IFileSystem> fs = MakeNativeFileSystem();
    std::unique_ptr<ITrash> trash = MakeNativeTrash();
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(CliRecycleBinTest, AnOverwrittenFileGoesToTheRecycleBinAndUndoBringsItBack) {
    const int status = Overwrite(false);
    if (status != cli::kExitDone) {
        // The Recycle Bin refused: nothing is lost, the file that wanted the
        // name keeps its own.
        EXPECT_EQ(status, cli::kExitFilesFailed) << err.str();
        EXPECT_EQ(ContentsOf(dir.Path()), (std::multiset<std::string>{"new", "old"}));
        EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"a", "a1"}));
        // The journal, which holds the place reserved, still reads: nothing
        // was renamed.
        EXPECT_EQ(Run({"--undo", dir.Path()}), cli::kExitFilesFailed);
        EXPECT_NE(err.str().find("元に戻せるリネームがありません"), std::string::npos) << err.str();
        EXPECT_EQ(ContentsOf(dir.Path()), (std::multiset<std::string>{"new", "old"}));
        GTEST_SKIP() << "the shell here does not recycle (wine 8 has no IFileOperation): "
                        "only the refusal, which keeps both files, was checked";
    }
    EXPECT_EQ(ListNames(dir.Path()), std::set<std::string>{"a1"});
    EXPECT_EQ(ReadFile(dir / "a1"), "new");
    EXPECT_EQ(Run({"--undo", dir.Path()}), cli::kExitDone) << err.str();
    EXPECT_EQ(ReadFile(dir / "a"), "new");
    EXPECT_EQ(ReadFile(dir / "a1"), "old");
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"a", "a1"}));
}

// The whole way with a stand-in for a shell that recycles, which wine lacks:
// the file moves into a Recycle Bin folder made here, as the shell would.
TEST_F(CliRecycleBinTest, WithAShellThatRecyclesUndoBringsBothBack) {
    TempDir volume;
    MakeDir(volume / "$Recycle.Bin");
    const std::string bin = volume / "$Recycle.Bin\\S-1-5-21-7";
    MakeDir(bin);
    trash = MakeRecycleBinTrash({[&bin](const std::wstring& path) -> std::optional<std::wstring> {
                                     const std::wstring to = *Widen(bin + "\\$R0SHELL");
                                     if (!MoveFileW(path.c_str(), to.c_str())) return std::nullopt;
                                     WriteFile(bin + "\\$I0SHELL", "record");
                                     return to;
                                 },
                                 [&bin](const std::wstring&) { return Widen(bin); },
                                 {},
                                 {}});
    EXPECT_EQ(Overwrite(false), cli::kExitDone) << err.str();
    EXPECT_EQ(ListNames(dir.Path()), std::set<std::string>{"a1"});
    EXPECT_EQ(ReadFile(dir / "a1"), "new");
    EXPECT_EQ(ContentsOf(bin), (std::multiset<std::string>{"old", "record"}));
    EXPECT_EQ(ListNames(bin).count("$R0SHELL"), 0u) << "under its reserved name";
    EXPECT_EQ(Run({"--undo", dir.Path()}), cli::kExitDone) << err.str();
    EXPECT_EQ(ReadFile(dir / "a"), "new");
    EXPECT_EQ(ReadFile(dir / "a1"), "old");
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"a", "a1"}));
    EXPECT_TRUE(ListNames(bin).empty());
}

// A volume whose shell refuses the Recycle Bin, or that has none (an SD
// card, a share): the file goes to the program's folder at the volume's top,
// hidden, and undo brings it back.
TEST_F(CliRecycleBinTest, WithoutARecycleBinTheFileGoesToTheProgramsFolder) {
    const struct {
        const char* what;
        bool hasBin;
    } cases[] = {{"the shell refuses the bin", true}, {"the volume has no bin", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir volume;
        const std::string bin = volume / "$Recycle.Bin\\S-1-5-21-7";
        int sends = 0;
        trash =
            MakeRecycleBinTrash({[&sends](const std::wstring&) -> std::optional<std::wstring> {
                                     ++sends;
                                     return std::nullopt;
                                 },
                                 [&](const std::wstring&) { return c.hasBin ? Widen(bin) : std::nullopt; },
                                 [&volume](const std::wstring&) { return Widen(volume.Path() + "\\"); },
                                 {}});
        EXPECT_EQ(Overwrite(false), cli::kExitDone) << err.str();
        EXPECT_EQ(sends, c.hasBin ? 1 : 0);
        EXPECT_EQ(ListNames(dir.Path()), std::set<std::string>{"a1"});
        EXPECT_EQ(ReadFile(dir / "a1"), "new");
        const std::string top = volume / ".yotsubane-trash";
        const std::string own = top + "\\" + Narrow(*CurrentUserSid());
        EXPECT_EQ(ReadFile(own + "\\files\\a1"), "old");
        const std::string record = ReadFile(own + "\\info\\a1.trashinfo");
        EXPECT_NE(record.find("\nPath=" + dir.Path() + "\\a1\n"), std::string::npos) << record;
        EXPECT_TRUE(GetFileAttributesW(Widen(top)->c_str()) & FILE_ATTRIBUTE_HIDDEN);
        EXPECT_EQ(Run({"--history", dir.Path()}), cli::kExitDone) << err.str();
        EXPECT_NE(out.str().find("\t1\t"), std::string::npos) << out.str();
        EXPECT_EQ(Run({"--undo", dir.Path()}), cli::kExitDone) << err.str();
        EXPECT_EQ(ReadFile(dir / "a"), "new");
        EXPECT_EQ(ReadFile(dir / "a1"), "old");
        EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"a", "a1"}));
        EXPECT_TRUE(ListNames(own + "\\files").empty());
        EXPECT_TRUE(ListNames(own + "\\info").empty());
        DeleteFileW(Widen(dir / "a")->c_str());
        DeleteFileW(Widen(dir / "a1")->c_str());
    }
}

TEST_F(CliRecycleBinTest, NoTrashStillDeletesForGood) {
    EXPECT_EQ(Overwrite(true), cli::kExitDone) << err.str();
    EXPECT_EQ(ListNames(dir.Path()), std::set<std::string>{"a1"});
    EXPECT_EQ(ReadFile(dir / "a1"), "new");
    EXPECT_EQ(Run({"--undo", dir.Path()}), cli::kExitDone) << err.str();
    EXPECT_EQ(ListNames(dir.Path()), std::set<std::string>{"a"});
    EXPECT_EQ(ReadFile(dir / "a"), "new");
}

} // namespace
} // namespace yotsubane::test
