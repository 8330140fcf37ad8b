// Batches killed with SIGKILL at several points, then recovered.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>

#include "JournalFixture.h"
#include "platform/JournalFile.h"

extern char** environ;

namespace yotsubane::test {
namespace {

const std::vector<std::string> kNames = {"6.txt", "5.txt", "4.txt", "3.txt", "2.txt", "1.txt"};

class RecoveryTest : public JournalTest {
protected:
    // Runs the batch in a child that kills itself in `phase` at `k`.
    void RunKilled(const std::string& phase, int k, const std::vector<std::string>& names = kNames) {
        MakeFiles(names);
        std::vector<std::string> args = {BATCH_KILLER, dir.Path(), state.Path(), phase,
                                         std::to_string(k)};
        args.insert(args.end(), names.begin(), names.end());
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, BATCH_KILLER, nullptr, nullptr, argv.data(), environ), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << phase << k;
    }

    void ExpectAllHome() {
        EXPECT_EQ(Files(), Made(kNames));
        EXPECT_FALSE(Last().journal.has_value());
    }
};

TEST_F(RecoveryTest, KilledWhileMovingIntoTheTemporaryFolder) {
    for (const int k : {1, 3, 6}) {
        RunKilled("in", k);
        const TFolderJournal last = Last();
        ASSERT_TRUE(last.Interrupted()) << k;
        EXPECT_EQ(RecoveryQuestion(last.journal->tempFolder),
                  "前回のリネームが完了していません。一時フォルダ " + (dir / "tmp0000") +
                      " のファイルを元の名前に戻しますか？");
        const TReverseResult result = Recover();
        EXPECT_TRUE(result.leftAlone.empty()) << k;
        EXPECT_TRUE(result.tempLeft.empty()) << k;
        ExpectAllHome();
    }
}

TEST_F(RecoveryTest, KilledWhileRenaming) {
    for (const int k : {1, 2, 4, 6}) {
        RunKilled("out", k);
        ASSERT_TRUE(Last().Interrupted()) << k;
        const TReverseResult result = Recover();
        EXPECT_TRUE(result.leftAlone.empty()) << k;
        ExpectAllHome();
    }
}

// a.txt and b.txt are renamed directly (to 1.txt and 8.txt), the others
// through the temporary folder.
TEST_F(RecoveryTest, KilledDuringABatchOfBothPaths) {
    const std::vector<std::string> names = {"a.txt", "6.txt", "5.txt", "4.txt",
                                            "3.txt", "2.txt", "1.txt", "b.txt"};
    for (const int k : {2, 3, 5, 8}) {
        RemoveTree(dir.Path());
        MakeDir(dir.Path());
        RunKilled("out", k, names);
        ASSERT_TRUE(Last().Interrupted()) << k;
        const TReverseResult result = Recover();
        EXPECT_TRUE(result.leftAlone.empty()) << k;
        EXPECT_TRUE(result.tempLeft.empty()) << k;
        EXPECT_EQ(Files(), Made(names)) << k;
        EXPECT_FALSE(Last().journal.has_value());
    }
}

TEST_F(RecoveryTest, KilledDuringABatchWithoutATemporaryFolder) {
    const std::vector<std::string> names = {"a.txt", "b.txt", "c.txt"};
    RunKilled("out", 3, names);
    ASSERT_TRUE(Last().Interrupted());
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"1.txt", "2.txt", "c.txt"}));
    // Plain renames to names that were free write their records in blocks:
    // these two had not reached the journal, the folder shows them.
    const TFolderJournal interrupted = Last();
    const auto& entries = interrupted.journal->entries;
    EXPECT_FALSE(entries[0].outcome.has_value());
    EXPECT_EQ(entries[0].planned, "1.txt");
    EXPECT_EQ(RecoveryQuestion(Last().journal->tempFolder),
              "前回のリネームが完了していません。途中までの変更を元に戻しますか？");
    const TReverseResult result = Recover();
    EXPECT_TRUE(result.leftAlone.empty());
    EXPECT_EQ(result.restored, 2);
    EXPECT_EQ(Files(), Made(names));
}

TEST_F(RecoveryTest, NoLeavesEverythingAndAsksAgain) {
    RunKilled("out", 3);
    EXPECT_TRUE(Last().Interrupted());
    EXPECT_TRUE(Last().Interrupted());  // nothing was changed by looking
    EXPECT_EQ(Last().UndoableFiles(), 0);
    EXPECT_EQ(ListNames(dir / "tmp0000").size(), 4u);
}

TEST_F(RecoveryTest, AJournalWithItsLastLinesCutOffLosesNoFile) {
    RunKilled("out", 4);  // 6.txt, 5.txt and 4.txt renamed to 1.txt, 2.txt, 3.txt
    const std::string path = Last().path;
    const std::string text = *ReadWholeFile(path);
    // The record of the third rename, and half a line after it, lost.
    const auto lastDone = text.rfind("D\t2\t");
    ASSERT_NE(lastDone, std::string::npos);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text.substr(0, lastDone) << "D\t3\t0";
    ASSERT_TRUE(Last().Interrupted());
    const TReverseResult result = Recover();
    // The recorded renames are undone and every file whose old name is free
    // comes out of the temporary folder; 3.txt, whose name the unrecorded
    // rename took, stays there, and both are reported.
    EXPECT_EQ(result.leftAlone, (std::vector<std::string>{"3.txt", "4.txt"}));
    EXPECT_EQ(result.tempLeft, dir / "tmp0000");
    EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"1.txt", "1.txt#"},
                                                           {"2.txt", "2.txt#"},
                                                           {"3.txt", "4.txt#"},
                                                           {"5.txt", "5.txt#"},
                                                           {"6.txt", "6.txt#"},
                                                           {"tmp0000", ""}}));
    EXPECT_EQ(ListNames(dir / "tmp0000"), (std::set<std::string>{"3.txt"}));
}

} // namespace
} // namespace yotsubane::test
