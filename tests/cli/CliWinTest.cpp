// SPDX-License-Identifier: MIT
// The command line on Windows as a user there meets it: names that Windows'
// path rules would change, the journal under other spellings of the folder,
// case beyond ASCII and device names.

#include <windows.h>
#include <gtest/gtest.h>

#include <sstream>

#include "cli/CliRun.h"
#include "engine/Journal.h"
#include "platform/FileSystem.h"
#include "platform/Utf8.h"
#include "platform/WinPath.h"
#include "platform/WinText.h"
#include "support/TempDir.h"

namespace yotsubane::test {
namespace {

// Drives the command line in-process through cli::RunCli on the native file system, against real
// files in a temporary folder. A second temporary folder holds the program's state and lasts for
// the whole test, so a later --undo or --recover finds the journal that an earlier Run left. Run
// empties both output streams first, so a check on them sees the latest run alone. The tests set
// up files, run one or more commands, then compare the exit status, the output and what is on
// disk.
class CliWinTest : public ::testing::Test {
protected:
    int Run(std::vector<std::string> args) {
        out.str({});
        err.str({});
        // Standard input is empty: a command that tried to read from it would meet the end at
        // once.
        std::istringstream in;
        cli::CliIo io{in, out, err, nullptr, false, false};
        io.stateFolder = state.Path();
        return cli::RunCli(args, io, *fs);
    }

    std::set<std::string> Names() const { return ListNames(dir.Path()); }
    // The folder's full path as Windows has it, without the "\\?\" prefix.
    std::string FullPath() const { return Narrow(*ToLiteralPath(dir.Path())).substr(4); }

    TempDir dir;
    // Kept apart from dir, so that the journal never shows up in Names().
    TempDir state;
    std::unique_ptr<IFileSystem> fs = MakeNativeFileSystem();
    std::ostringstream out;
    std::ostringstream err;
};

// "x." is listed by "*.*", "x" is not: only the listed file may change.
TEST_F(CliWinTest, AListedNameWithAFinalDotIsThatFileNotItsNeighbour) {
    WriteFileExactName(dir.Path(), "x.", "dot");
    WriteFile(dir / "x", "plain");
    SetMtime(dir / "x", 1000);
    EXPECT_EQ(Run({"--time", "2024/01/02 03:04:05", dir.Path()}), 0) << err.str();
    EXPECT_EQ(ToLocal(*fs->ReadModifiedTime(dir / "x.")), (LocalDateTime{2024, 1, 2, 3, 4, 5}));
    EXPECT_EQ(*fs->ReadModifiedTime(dir / "x"), (FileTime{1000, 0}));
    EXPECT_EQ(Run({"--prefix", "p", dir.Path()}), 0) << err.str();
    EXPECT_EQ(out.str(), "リネーム 1 件、上書きしなかった 0 件、失敗 0 件\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"px", "x"}));
    EXPECT_EQ(ReadFile(dir / "px"), "dot");
    EXPECT_EQ(ReadFile(dir / "x"), "plain");
}

// Final blanks and device names are renamed away, and the undo gives them
// back exactly.
TEST_F(CliWinTest, NamesWindowsWouldNotMakeAreRenamedAwayAndBack) {
    const std::set<std::string> odd = {"b .txt ", "CON.txt", "nul.log", "aux", "dot. ."};
    for (const auto& name : odd) WriteFileExactName(dir.Path(), name, name);
    EXPECT_EQ(Run({"--prefix", "p", "--mask", "*", dir.Path()}), 0) << err.str();
    EXPECT_EQ(out.str(), "リネーム 5 件、上書きしなかった 0 件、失敗 0 件\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"pb .txt", "pCON.txt", "pnul.log", "paux", "pdot"}));
    EXPECT_EQ(ReadFile(dir / "pCON.txt"), "CON.txt");
    EXPECT_EQ(Run({"--undo", dir.Path()}), 0) << err.str();
    EXPECT_EQ(Names(), odd);
    EXPECT_EQ(ContentsOf(dir.Path()), (std::multiset<std::string>(odd.begin(), odd.end())));
}

// Each pass renames under the plain full path and undoes under another spelling, which puts
// "a.txt" back for the next pass.
TEST_F(CliWinTest, TheJournalIsFoundUnderEverySpellingOfTheFolder) {
    const std::string full = FullPath();
    std::string lowerDrive = full;
    lowerDrive[0] = AsciiLower(lowerDrive[0]);
    const std::string spellings[] = {lowerDrive, AsciiUpperCopy(full), "\\\\?\\" + full, full + "\\",
                                     "\\\\?\\" + full + "\\"};
    WriteFile(dir / "a.txt", "a");
    for (const auto& spelling : spellings) {
        EXPECT_EQ(Run({"--seq", "--digits", "1", full}), 0) << err.str();
        EXPECT_EQ(Names(), std::set<std::string>{"a0.txt"}) << spelling;
        EXPECT_EQ(Run({"--undo", spelling}), 0) << spelling << ": " << err.str();
        EXPECT_EQ(Names(), std::set<std::string>{"a.txt"}) << spelling;
    }
}

// A batch cut off before its end record, under one spelling, is refused and
// recovered under another.
TEST_F(CliWinTest, AnUnfinishedBatchIsRecoveredUnderAnotherSpelling) {
    const std::string full = FullPath();
    WriteFile(dir / "a.txt", "a");
    EXPECT_EQ(Run({"--seq", "--digits", "1", full}), 0) << err.str();
    const std::string journal = JournalPathFor(state.Path(), full, *fs);
    std::string text = ReadFile(journal);
    ASSERT_TRUE(EndsFinished(text));
    text.pop_back();
    // With the final newline popped, rfind finds the one before the last line, so the cut removes
    // exactly that line: "x\ny\n" becomes "x\n".
    WriteFile(journal, text.substr(0, text.rfind('\n') + 1));
    const std::string other = "\\\\?\\" + AsciiUpperCopy(full) + "\\";
    EXPECT_EQ(Run({"--seq", "--digits", "1", other}), cli::kExitFilesFailed);
    EXPECT_NE(err.str().find("--recover"), std::string::npos) << err.str();
    // The refused run left the first batch's result alone.
    EXPECT_EQ(Names(), std::set<std::string>{"a0.txt"});
    EXPECT_EQ(Run({"--recover", other}), 0) << err.str();
    EXPECT_EQ(Names(), std::set<std::string>{"a.txt"});
}

TEST_F(CliWinTest, CaseBeyondAsciiMeetsTheSameFile) {
    WriteFile(dir / "Ü.txt", "upper");
    WriteFile(dir / "a.txt", "a");
    // The volume itself takes the two names for one.
    ASSERT_EQ(CreateFileW(ToLiteralPath(dir / "ü.txt")->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr),
              INVALID_HANDLE_VALUE);
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(Run({"--dry-run", "--replace", "a", "ü", "--mask", "a.txt", dir.Path()}),
              cli::kExitFilesFailed);
    EXPECT_EQ(out.str(), "a.txt\tü.txt\tcase\n");
    // Refused without a terminal to ask: the status says a file kept its name.
    EXPECT_EQ(Run({"--replace", "a", "ü", "--mask", "a.txt", dir.Path()}), cli::kExitFilesFailed);
    EXPECT_EQ(Names(), (std::set<std::string>{"a.txt", "Ü.txt"}));
    // A change of case alone is the file's own name.
    EXPECT_EQ(Run({"--dry-run", "--replace", "Ü", "ü", "--mask", "Ü.txt", dir.Path()}), 0);
    EXPECT_EQ(out.str(), "Ü.txt\tü.txt\n");
    EXPECT_EQ(Run({"--replace", "Ü", "ü", "--mask", "Ü.txt", dir.Path()}), 0) << err.str();
    EXPECT_EQ(Names(), (std::set<std::string>{"a.txt", "ü.txt"}));
    EXPECT_EQ(ReadFile(dir / "ü.txt"), "upper");
}

// Windows reserves COM and LPT with superscript 1, 2 and 3 too. The samples vary the case and put
// a blank before the extension, and none of that may let the name through.
TEST_F(CliWinTest, DeviceNamesWithSuperscriptDigitsAreRefused) {
    WriteFile(dir / "a.txt", "a");
    for (const std::string device : {"COM\u00B9", "lpt\u00B2", "Com\u00B3 "}) {
        EXPECT_EQ(Run({"--dry-run", "--replace", "a", device, dir.Path()}), cli::kExitFilesFailed) << device;
        EXPECT_EQ(out.str(), "a.txt\t\tinvalid\n") << device;
        // The status is left unchecked here; what counts is that the file keeps its name.
        Run({"--replace", "a", device, dir.Path()});
        EXPECT_EQ(Names(), std::set<std::string>{"a.txt"}) << device;
    }
}

// Windows takes a path with the "\\?\" prefix as it stands, without tidying separators, so the
// program has to cope with the final one itself.
TEST_F(CliWinTest, ALiteralFolderWithAFinalSeparatorIsTaken) {
    WriteFile(dir / "a.txt", "a");
    EXPECT_EQ(Run({"--prefix", "p", "\\\\?\\" + FullPath() + "\\"}), 0) << err.str();
    EXPECT_EQ(Names(), std::set<std::string>{"pa.txt"});
}

} // namespace
} // namespace yotsubane::test
