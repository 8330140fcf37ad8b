// SPDX-License-Identifier: MIT
// What the command line says when something stands in its way: what
// happened, that nothing else changed, and the command that goes on from
// there, which then works. Never a question where no one can answer. Built
// once in Japanese and once in English.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/CliRun.h"
#include "cli/ShellWord.h"
#include "engine/ExecuteRename.h"
#include "engine/Journal.h"
#include "engine/JournalWriter.h"
#include "platform/FileSystem.h"
#include "platform/Messages.h"
#include "support/FaultyFileSystem.h"
#include "support/TempDir.h"

namespace yotsubane::test {
namespace {

#ifdef YOTSUBANE_TEST_ENGLISH
constexpr bool kEnglish = true;
#else
constexpr bool kEnglish = false;
#endif

std::string In(const std::string& japanese, const std::string& english) {
    return kEnglish ? english : japanese;
}

constexpr auto npos = std::string::npos;

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

class CliMessageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
#ifdef YOTSUBANE_TEST_ENGLISH
        UseLanguage(Language::English);
#endif
    }

    // `typed` answers at a terminal; none: no terminal.
    int Run(std::vector<std::string> args, IFileSystem* other = nullptr, const std::string& typed = {}) {
        out.str({});
        err.str({});
        std::istringstream in(typed);
        cli::CliIo io{in, out, err, nullptr, false, false};
        if (!typed.empty()) io.answers = [&in](bool) -> std::istream* { return &in; };
        io.stateFolder = state.Path();
        args.push_back(dir.Path());
        return cli::RunCli(args, io, other ? *other : *fs);
    }
    void MakeFiles(const std::vector<std::string>& names) {
        for (const auto& name : names) WriteFile(dir / name, name);
    }
    // A batch cut off after its files went into the temporary folder.
    std::string LeaveInterrupted(const std::vector<std::string>& names) {
        const std::string temp = *MakeTempFolder(dir.Path(), *fs);
        TJournalWriter journal(JournalPathFor(state.Path(), dir.Path(), *fs), *fs, false);
        EXPECT_TRUE(journal.BatchStarted(dir.Path(), temp, names));
        for (const auto& name : names) fs->MoveEntry(dir / name, fs->JoinPath(temp, name));
        return temp;
    }
    std::string Command(const char* option) const { return cli::CliCommand(option, dir.Path()); }

    TempDir dir;
    TempDir state;
    std::unique_ptr<IFileSystem> fs = MakeNativeFileSystem();
    std::ostringstream out;
    std::ostringstream err;
};

// Files that can neither take their new names nor go home: the message
// names the temporary folder once, and the undo it names brings them back,
// also when no file of the batch was renamed.
TEST_F(CliMessageTest, FilesLeftNameTheUndoThatBringsThemBack) {
    for (const std::vector<std::string>& files : {std::vector<std::string>{"a", "b"}, {"a"}}) {
        RemoveTree(dir.Path());
        MakeDir(dir.Path());
        RemoveTree(state.Path());
        MakeDir(state.Path());
        MakeFiles(files);
        FaultyFileSystem faulty;
        faulty.FailWhen([](const FsCall& c) {
            return c.op == FsOp::MoveEntry && c.path.find(NativePath("/tmp0000/a")) != npos;
        });
        // A change of case only passes through the temporary folder.
        EXPECT_EQ(Run({"--upper", "--mask", "*"}, &faulty), cli::kExitFilesFailed);
        const std::string temp = dir / "tmp0000";
        const std::string told = out.str() + err.str();
        EXPECT_EQ(Occurrences(told, temp), 1u) << told;
        EXPECT_NE(err.str().find(In("一部のファイルが一時フォルダ " + temp + " に残りました。",
                                    "Some files are left in the temporary folder " + temp + ":")),
                  npos)
            << err.str();
        const std::string undo = Command("--undo");
        EXPECT_NE(err.str().find(
                      In(undo + " でこのリネーム全体を元に戻せます", undo + " takes the whole batch back")),
                  npos)
            << err.str();
        EXPECT_EQ(Run({"--undo"}), cli::kExitDone) << err.str();
        EXPECT_EQ(ListNames(dir.Path()), std::set<std::string>(files.begin(), files.end()));
    }
    // Without a journal the hands are the only way.
    RemoveTree(dir.Path());
    MakeDir(dir.Path());
    MakeFiles({"a"});
    FaultyFileSystem faulty;
    faulty.FailWhen([](const FsCall& c) {
        return c.op == FsOp::MoveEntry && c.path.find(NativePath("/tmp0000/a")) != npos;
    });
    EXPECT_EQ(Run({"--no-undo", "--upper", "--mask", "*"}, &faulty), cli::kExitFilesFailed);
    EXPECT_NE(err.str().find(In("手作業でフォルダ " + dir.Path() + " に移してください",
                                "move the files back into the folder " + dir.Path() + " by hand")),
              npos)
        << err.str();
    EXPECT_EQ(err.str().find("--undo"), npos) << err.str();
}

// A batch cut off: a new batch and an undo each say so, and that nothing
// changed, and name --recover, which works; no question is printed.
TEST_F(CliMessageTest, AnUnfinishedBatchNamesTheRecoveryThatWorks) {
    MakeFiles({"a", "b"});
    const std::string temp = LeaveInterrupted({"a", "b"});
    const std::string recover = Command("--recover");
    const std::string hint =
        In(recover + " で元の名前に戻せます。", recover + " gives the files their old names back.");
    const struct {
        std::vector<std::string> args;
        std::string said;
    } refused[] = {
        {{"--seq"},
         In("前回のリネームが中断されているため、何も変更しませんでした: " + dir.Path(),
            "The last batch was interrupted, so nothing was changed: " + dir.Path())},
        {{"--undo"},
         In("前回のリネームが中断されているため、何も変更しませんでした（一時フォルダ: " + temp + "）。",
            "The last batch was interrupted, so nothing was changed (temporary folder: " + temp + ").")},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(Run(r.args), cli::kExitFilesFailed) << r.args.front();
        EXPECT_NE(err.str().find(r.said), npos) << err.str();
        EXPECT_NE(err.str().find(hint), npos) << err.str();
        EXPECT_EQ(err.str().find(In("？", "?")), npos) << err.str();
        EXPECT_EQ(ListNames(temp), (std::set<std::string>{"a", "b"}));
    }
    EXPECT_EQ(Run({"--recover"}), cli::kExitDone) << err.str();
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"a", "b"}));
}

// The digits question: without a terminal, what answers it and that nothing
// was renamed, never the question; answered No, that nothing was renamed.
TEST_F(CliMessageTest, TheDigitsQuestionSaysWhatAnswersIt) {
    for (int i = 0; i < 12; ++i) MakeFiles({"f" + std::to_string(100 + i)});
    const std::vector<std::string> args = {"--seq", "--digits", "1", "--mask", "*"};
    EXPECT_EQ(Run(args), cli::kExitDigitsRefused);
    EXPECT_EQ(err.str(),
              In("yotsubane-cli: 連番の桁数が小さすぎます（最低でも 2 "
                 "桁は必要です）。何もリネームしていません。-y（--yes）"
                 "で 2 桁に変更して続行するか、--digits で 2 以上を指定してください。\n",
                 "yotsubane-cli: The sequence number has too few digits (it needs at least 2). Nothing was "
                 "renamed. "
                 "Give -y (--yes) to change it to 2 digits and go on, or --digits with 2 or more.\n"));
    EXPECT_EQ(Run(args, nullptr, "n\n"), cli::kExitDigitsRefused);
    EXPECT_TRUE(err.str().ends_with(In("何もリネームしていません。\n", "Nothing was renamed.\n")))
        << err.str();
    EXPECT_EQ(ListNames(dir.Path()).count("f100"), 1u);
    std::vector<std::string> answered = args;
    answered.insert(answered.begin(), "-y");
    EXPECT_EQ(Run(answered), cli::kExitDone) << err.str();
    EXPECT_EQ(ListNames(dir.Path()).count("f10000"), 1u);
}

// Each file is counted for what became of it, in the plan's words before
// the batch, one file and several alike.
TEST_F(CliMessageTest, CountsTellWhatBecameOfEachFile) {
    const struct {
        std::vector<std::string> files;
        std::vector<std::string> args;
        std::string japanese;
        std::string english;
    } cases[] = {
        {{"a.txt"},
         {"--dry-run", "--prefix", "x"},
         "リネーム予定 1 件、問題 0 件\n",
         "1 to rename, 0 with problems\n"},
        {{"a.txt", "b.txt"},
         {"--dry-run", "--time", "2001/02/03 04:05:06"},
         "リネーム予定 0 件、問題 0 件、時刻・属性のみ変更予定 2 件\n",
         "0 to rename, 0 with problems, 2 to get only new times or attributes\n"},
        {{"a.txt"},
         {"--time", "2001/02/03 04:05:06"},
         "リネーム 0 件、上書きしなかった 0 件、失敗 0 件、時刻・属性のみ変更 1 件\n",
         "0 renamed, 0 not overwritten, 0 failed, 1 with only a new time or attributes\n"},
        {{"a.txt", "b.txt"},
         {"--ext", "txt"},
         "リネーム 0 件、上書きしなかった 0 件、失敗 0 件、変更なし 2 件\n",
         "0 renamed, 0 not overwritten, 0 failed, 2 unchanged\n"},
        {{"a.txt", "b.txt"},
         {"--replace", "a", "b", "--overwrite", "no"},
         "リネーム 0 件、上書きしなかった 1 件、失敗 0 件、変更なし 1 件\n",
         "0 renamed, 1 not overwritten, 0 failed, 1 unchanged\n"},
    };
    for (const auto& c : cases) {
        RemoveTree(dir.Path());
        MakeDir(dir.Path());
        MakeFiles(c.files);
        Run(c.args);
        const std::string told = c.args.front() == "--dry-run" ? err.str() : out.str();
        EXPECT_EQ(told, In(c.japanese, c.english)) << c.args.front() << " " << c.args[1];
    }
}

// A file not overwritten is told with who kept the file there.
TEST_F(CliMessageTest, NotOverwrittenSaysWhoKeptTheFile) {
    const struct {
        std::vector<std::string> args;
        std::string typed;
        std::string japanese;
        std::string english;
    } cases[] = {
        {{"--overwrite", "no"}, "", "（--overwrite no）", "(--overwrite no)"},
        {{"--overwrite", "ask"},
         "",
         "（尋ねる端末が無いので上書きしません。--overwrite を見てください）",
         "(not overwritten: no terminal to ask; see --overwrite)"},
        {{"--overwrite", "ask"}, "n\n", "（「いいえ」と答えました）", "(answered No)"},
        {{"--overwrite", "ask"}, "x\n", "（「いいえ」と答えました）", "(answered No)"},
    };
    for (const auto& c : cases) {
        RemoveTree(dir.Path());
        MakeDir(dir.Path());
        MakeFiles({"a.txt", "b.txt"});
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--replace", "a", "b"});
        EXPECT_EQ(Run(args, nullptr, c.typed), cli::kExitFilesFailed);
        const std::string line = In("上書きしなかった: a.txt → b.txt: 同じ名前のファイルがあります",
                                    "Not overwritten: a.txt → b.txt: a file of that name exists ") +
                                 In(c.japanese, c.english) + "\n";
        EXPECT_TRUE(err.str().ends_with(line)) << err.str();
        EXPECT_EQ(out.str(), In("リネーム 0 件、上書きしなかった 1 件、失敗 0 件、変更なし 1 件\n",
                                "0 renamed, 1 not overwritten, 0 failed, 1 unchanged\n"));
    }
}

} // namespace
} // namespace yotsubane::test
