// SPDX-License-Identifier: MIT
// Batches killed with SIGKILL at several points, then recovered.

#include <fcntl.h>
#include <sys/stat.h>

#include <unistd.h>

#include <fstream>
#include <tuple>

#include "JournalFixture.h"
#include "KillerChild.h"
#include "engine/Restore.h"
#include "platform/JournalFile.h"

namespace yotsubane::test {
namespace {

// What the question adds: a journal without its end may be one of a batch
// that ended and could not write it.
constexpr const char* kEndNote =
    "\n前回のリネームは最後まで済み、終わりの記録だけを書き込めなかったのかもしれません。"
    "その場合も、元に戻すとそのリネームの前の名前にすべて戻ります。";

const std::vector<std::string> kNames = {"6.txt", "5.txt", "4.txt", "3.txt", "2.txt", "1.txt"};
// A cycle of three, one file set aside in the temporary folder, and a chain:
// 5.txt to 4.txt, then z.txt to 5.txt.
const std::vector<std::string> kMixed = {"2.txt", "3.txt", "1.txt", "5.txt", "z.txt"};
// How a move is cut off: before it, after it, or between the link and the
// unlink of a move by link.
const std::string kCuts[] = {"", "+done", "+linked"};

// Each case on a volume that keeps identities, and on one that gives files
// new numbers when they are renamed, where journals follow them by names.
class RecoveryTest : public JournalTest, public ::testing::WithParamInterface<bool> {
protected:
    RecoveryTest() : JournalTest(GetParam()) {}
    bool ByNames() const { return GetParam(); }

    // Runs the batch in a child that kills itself in `phase` at `k`.
    void RunKilled(const std::string& phase, int k, const std::vector<std::string>& names = kNames) {
        ASSERT_TRUE(Killed(phase, k, names)) << phase << k;
    }
    // The same, false when the run ended before its k-th move.
    bool Killed(const std::string& phase, int k, const std::vector<std::string>& names) {
        if (phase.rfind("recover", 0) != 0) MakeStampedFiles(names);
        return KilledChild(dir.Path(), state.Path(), NativePath(home.Path() + "/Trash"),
                           (ByNames() ? "renumbered/" : "") + phase, k, names);
    }

    // An empty folder, state folder and trash: a batch that ran whole left
    // files there, and its history.
    void StartOver() {
        for (const TempDir* d : {&dir, &state}) {
            RemoveTree(d->Path());
            MakeDir(d->Path());
        }
        for (const char* part : {"/Trash/files", "/Trash/info"}) {
            const std::string trashed = home.Path() + part;
            if (!fs.FolderExists(trashed)) continue;
            for (const auto& name : ListNames(trashed)) RemoveTree(trashed + "/" + name);
        }
    }

    void ExpectTrashEmpty(const std::string& step) {
        for (const char* part : {"/Trash/files", "/Trash/info"}) {
            const std::string trashed = home.Path() + part;
            EXPECT_TRUE(!fs.FolderExists(trashed) || ListNames(trashed).empty()) << step << part;
        }
    }

    // Each file with a time of its own, to the nanosecond, and a mode of its own.
    void MakeStampedFiles(const std::vector<std::string>& names) {
        MakeFiles(names);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const auto n = static_cast<long>(i);
            const timespec times[2] = {{0, UTIME_OMIT}, {1'600'000'000 + n * 3600, 123'456'789 + n}};
            EXPECT_EQ(utimensat(AT_FDCWD, (dir / names[i]).c_str(), times, 0), 0);
            EXPECT_EQ(chmod((dir / names[i]).c_str(), i % 2 ? 0640 : 0604), 0);
        }
    }

    // Name to content, time and mode, for every file of the folder.
    using Look = std::tuple<std::string, std::int64_t, long, unsigned>;
    std::map<std::string, Look> Looks() const {
        std::map<std::string, Look> looks;
        for (const auto& [name, content] : Files()) {
            struct stat st {};
            EXPECT_EQ(stat((dir / name).c_str(), &st), 0) << name;
            looks[name] = {content, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_mode & 07777};
        }
        return looks;
    }

    void ExpectAllHome() {
        EXPECT_EQ(Files(), Made(kNames));
        EXPECT_FALSE(Last().journal.has_value());
    }
};

TEST_P(RecoveryTest, KilledWhileMovingIntoTheTemporaryFolder) {
    for (const int k : {1, 3, 6}) {
        RunKilled("in", k);
        const TFolderJournal last = Last();
        ASSERT_TRUE(last.Interrupted()) << k;
        EXPECT_EQ(RecoveryQuestion(FirstTemp()), "前回のリネームが中断されています。一時フォルダ " +
                                                     (dir / "tmp0000") +
                                                     " のファイルを元の名前に戻しますか？" + kEndNote);
        const TReverseResult result = Recover();
        EXPECT_TRUE(result.leftAlone.empty()) << k;
        EXPECT_TRUE(result.tempLeft.empty()) << k;
        ExpectAllHome();
    }
}

TEST_P(RecoveryTest, KilledWhileRenaming) {
    for (const int k : {1, 2, 4, 6}) {
        RunKilled("out", k);
        ASSERT_TRUE(Last().Interrupted()) << k;
        const TReverseResult result = Recover();
        EXPECT_TRUE(result.leftAlone.empty()) << k;
        ExpectAllHome();
    }
}

// Each pair swaps in one exchange: a kill before any of them, or between two.
TEST_P(RecoveryTest, KilledBetweenTwoExchanges) {
    if (ByNames()) GTEST_SKIP() << "by names, no two names are exchanged";
    for (const int k : {1, 2, 3}) {
        RunKilled("swap", k);
        ASSERT_TRUE(Last().Interrupted()) << k;
        const TReverseResult result = Recover();
        EXPECT_TRUE(result.leftAlone.empty()) << k;
        ExpectAllHome();
    }
}

// a.txt and b.txt are renamed directly (to 1.txt and 8.txt), the others
// through the temporary folder.
TEST_P(RecoveryTest, KilledDuringABatchOfBothPaths) {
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

TEST_P(RecoveryTest, KilledDuringABatchWithoutATemporaryFolder) {
    const std::vector<std::string> names = {"a.txt", "b.txt", "c.txt"};
    RunKilled("out", 3, names);
    ASSERT_TRUE(Last().Interrupted());
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"1.txt", "2.txt", "c.txt"}));
    EXPECT_EQ(RecoveryQuestion(FirstTemp()),
              std::string("前回のリネームが中断されています。途中までの変更を元に戻しますか？") + kEndNote);
    const TReverseResult result = Recover();
    EXPECT_TRUE(result.leftAlone.empty());
    EXPECT_EQ(result.restored, 2);
    EXPECT_EQ(Files(), Made(names));
}

TEST_P(RecoveryTest, NoLeavesEverythingAndAsksAgain) {
    RunKilled("in", 2); // one file waits in the temporary folder
    const auto files = Files();
    EXPECT_TRUE(Last().Interrupted());
    EXPECT_TRUE(Last().Interrupted()); // nothing was changed by looking
    EXPECT_EQ(Files(), files);
    EXPECT_EQ(ListNames(dir / "tmp0000").size(), 1u);
}

// Another user makes tmp0000 after the journal named it and before the batch
// made it, with a file of a journal's name in it: the batch goes on in
// tmp0001, and after a kill the recovery neither takes the planted file nor
// waits for the folder to go, and ends the journal.
TEST_P(RecoveryTest, ATemporaryFolderOfAnotherUserIsNotTheJournals) {
    if (geteuid() != 0) GTEST_SKIP() << "another user's folder needs root";
    for (const int k : {1, 4}) {
        StartOver();
        RunKilled("in+planted", k);
        ASSERT_TRUE(Last().Interrupted()) << k;
        ASSERT_EQ(Last().journal->tempFolders.front(), "tmp0000") << k;
        const TReverseResult result = Recover();
        EXPECT_TRUE(result.leftAlone.empty()) << k;
        EXPECT_TRUE(result.tempLeft.empty()) << k;
        EXPECT_FALSE(Last().journal.has_value()) << k;
        EXPECT_EQ(ReadFile(dir / "tmp0000/1.txt"), "planted") << k;
        RemoveTree(dir / "tmp0000");
        EXPECT_EQ(Files(), Made(kNames)) << k;
    }
}

// A record appended after the start may be cut off by the kill; it is
// dropped, and every file still comes home by its identity.
TEST_P(RecoveryTest, ALastLineCutOffLosesNoFile) {
    RunKilled("out", 4); // 6.txt, 5.txt and 4.txt renamed to 1.txt, 2.txt, 3.txt
    const std::string path = Last().path;
    std::ofstream(path, std::ios::binary | std::ios::app) << "R\t12\t3.txt";
    ASSERT_TRUE(Last().Interrupted());
    const TReverseResult result = Recover();
    EXPECT_TRUE(result.leftAlone.empty());
    ExpectAllHome();
}

// Each new name is taken by a file outside the batch, answered Yes: a kill
// at any move finds the overwritten file in the trash or still in place.
TEST_P(RecoveryTest, KilledWhileOverwriting) {
    const std::vector<std::string> names = {"b.txt", "a.txt"};
    for (const int k : {1, 2, 3, 4}) {
        RemoveTree(dir.Path());
        MakeDir(dir.Path());
        MakeFiles({"1.txt", "2.txt"});
        RunKilled("over", k, names);
        ASSERT_TRUE(Last().Interrupted()) << k;
        const TReverseResult result = Recover();
        EXPECT_TRUE(result.leftAlone.empty()) << k;
        EXPECT_EQ(Files(), Made({"1.txt", "2.txt", "a.txt", "b.txt"})) << k;
        ExpectTrashEmpty(std::to_string(k));
    }
}

// By names, a file in the way keeps its time through a kill between its
// move to the trash, which gave it the present time, and the time put back.
TEST_P(RecoveryTest, AFileInTheWayGetsItsTimeBackFromTheTrash) {
    if (!ByNames()) GTEST_SKIP() << "by identity, a move keeps the time";
    const FileTime old{1300000000, 0};
    for (const int k : {1, 2}) {
        StartOver();
        MakeFiles({"1.txt", "2.txt"});
        for (const char* name : {"1.txt", "2.txt"}) ASSERT_TRUE(fs.WriteModifiedTime(dir / name, old));
        RunKilled("over+trashtouched", k, {"b.txt", "a.txt"});
        ASSERT_TRUE(Last().Interrupted()) << k;
        EXPECT_TRUE(Recover().leftAlone.empty()) << k;
        EXPECT_EQ(Files(), Made({"1.txt", "2.txt", "a.txt", "b.txt"})) << k;
        for (const char* name : {"1.txt", "2.txt"})
            EXPECT_EQ(fs.ReadModifiedTime(dir / name), old) << k << name;
    }
}

// A recovery appends after a record cut off, not onto it: cut off itself,
// it is run again.
TEST_P(RecoveryTest, ARecoveryAfterALineCutOffCanBeRunAgain) {
    RunKilled("in", 4);
    std::ofstream(Last().path, std::ios::binary | std::ios::app) << "P\t3.txt";
    RunKilled("recover", 1);
    ASSERT_TRUE(Last().Interrupted()) << Last().problem;
    EXPECT_TRUE(Recover().leftAlone.empty());
    ExpectAllHome();
}

// An undo cut off is finished by recovery; a recovery cut off is run again.
TEST_P(RecoveryTest, ACutOffUndoOrRecoveryIsRecovered) {
    for (const int k : {1, 3, 5}) {
        RemoveTree(dir.Path());
        MakeDir(dir.Path());
        RunKilled("undo", k);
        ASSERT_TRUE(Last().Interrupted()) << k;
        EXPECT_EQ(Last().cutOff, THistoryOp::Undo) << k;
        EXPECT_TRUE(Recover().leftAlone.empty()) << k;
        EXPECT_EQ(Files(), Made(kNames)) << k;
        EXPECT_FALSE(Last().Interrupted()) << k;
    }
    for (const int k : {1, 2, 4}) {
        RemoveTree(dir.Path());
        MakeDir(dir.Path());
        RunKilled("out", 4);
        RunKilled("recover", k);
        ASSERT_TRUE(Last().Interrupted()) << k;
        EXPECT_EQ(Last().cutOff, THistoryOp::Batch) << k;
        EXPECT_TRUE(Recover().leftAlone.empty()) << k;
        ExpectAllHome();
    }
}

// Killed after its last move but before its end was written.
TEST_P(RecoveryTest, AFinishedBatchWithoutItsEndIsTakenBack) {
    MakeFiles(kNames);
    ASSERT_TRUE(Run(kNames, BareNumbers()));
    const std::string path = Last().path;
    std::string text = *ReadWholeFile(path);
    text.erase(text.rfind("E\t"));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    ASSERT_TRUE(Last().Interrupted());
    EXPECT_TRUE(Recover().leftAlone.empty());
    ExpectAllHome();
}

// A move by link cut off between the link and the unlink: one file under
// its old and its new name, the other still in the temporary folder.
TEST_P(RecoveryTest, AFileUnderTwoNamesKeepsItsOldOne) {
    if (ByNames()) GTEST_SKIP() << "a journal by identity, made by hand";
    MakeFiles({"a", "b"});
    TJournal j;
    j.folder = dir.Path();
    j.device = fs.FileIdOf(dir.Path())->device;
    j.tempFolders = {"tmp0000"};
    j.begun = Now();
    for (const std::string name : {"a", "b"})
        j.entries.push_back({name, fs.FileIdOf(dir / name)->file, {}, {}, {}});
    MakeDir(dir / "tmp0000");
    ASSERT_TRUE(fs.MoveEntry(dir / "b", dir / "tmp0000/b"));
    ASSERT_EQ(link((dir / "a").c_str(), (dir / "b").c_str()), 0);
    // The move by link is recorded before the link.
    ASSERT_TRUE(TJournalFile::Replace(Last().path, StartBlock(j) + "L\ta\tb\n"));
    ASSERT_TRUE(Last().Interrupted());
    EXPECT_TRUE(Recover().leftAlone.empty());
    EXPECT_EQ(Files(), Made({"a", "b"}));
}

// Each move of a batch in turn cut off; a batch that overwrites, too.
TEST_P(RecoveryTest, EveryMoveOfABatchCutOffIsTakenBack) {
    struct Batch {
        std::string mode;
        std::vector<std::string> names;
        std::vector<std::string> inTheWay;
        int moves;
    };
    const Batch batches[] = {{"in", kMixed, {}, 6}, {"over", {"b.txt", "a.txt"}, {"1.txt", "2.txt"}, 4}};
    for (const auto& batch : batches) {
        std::vector<std::string> all = batch.names;
        all.insert(all.end(), batch.inTheWay.begin(), batch.inTheWay.end());
        std::vector<std::string> cuts(std::begin(kCuts), std::end(kCuts));
        if (!batch.inTheWay.empty()) cuts.insert(cuts.end(), {"+trash", "+trashed", "+trashlinked"});
        for (const std::string& cut : cuts) {
            int k = 1;
            for (;; ++k) {
                StartOver();
                MakeFiles(batch.inTheWay);
                if (!Killed(batch.mode + cut, k, batch.names)) break;
                const std::string step = batch.mode + cut + std::to_string(k);
                ASSERT_TRUE(Last().Interrupted()) << step;
                const TReverseResult result = Recover();
                EXPECT_TRUE(result.leftAlone.empty()) << step;
                EXPECT_TRUE(result.tempLeft.empty()) << step;
                EXPECT_EQ(Files(), Made(all)) << step;
                EXPECT_FALSE(Last().journal.has_value()) << step;
                ExpectTrashEmpty(step);
            }
            // Every move had its turn; two files went to the trash.
            EXPECT_EQ(k, (cut.rfind("+trash", 0) == 0 ? 2 : batch.moves) + 1) << batch.mode << cut;
        }
    }
}

// Each move of an undo, and of a redo, in turn cut off: recovery finishes
// it, to the nanosecond and the mode, and the history has it as done. The
// batches give the files one time and a mode; one has a ring of three that
// goes through the temporary folder on its way back, one overwrites two
// files that undo brings out of the trash and redo sends there again.
TEST_P(RecoveryTest, EveryMoveOfAnUndoOrRedoCutOffIsFinished) {
    struct Batch {
        std::vector<std::string> names;
        std::vector<std::string> inTheWay;
    };
    const Batch batches[] = {{kMixed, {}}, {{"b.txt", "a.txt"}, {"1.txt", "2.txt"}}};
    for (const auto& batch : batches) {
        std::vector<std::string> all = batch.names;
        all.insert(all.end(), batch.inTheWay.begin(), batch.inTheWay.end());
        StartOver();
        MakeStampedFiles(all);
        const auto start = Looks();
        StartOver();
        MakeStampedFiles(all);
        // Never killed: the batch, its undo and its redo, whole.
        ASSERT_FALSE(Killed("stamped/redo", 1000, batch.names));
        const auto renamed = Looks();
        ASSERT_NE(renamed, start);
        for (const std::string run : {"undo", "redo"}) {
            const bool undo = run == "undo";
            for (const std::string& cut : kCuts) {
                int k = 1;
                for (;; ++k) {
                    StartOver();
                    MakeStampedFiles(all);
                    const std::string step = batch.names.front() + run + cut + std::to_string(k);
                    if (!Killed("stamped/" + run + cut, k, batch.names)) break;
                    ASSERT_TRUE(Last().Interrupted()) << step;
                    EXPECT_EQ(Last().cutOff, undo ? THistoryOp::Undo : THistoryOp::Redo) << step;
                    const TReverseResult result = Recover();
                    EXPECT_TRUE(result.leftAlone.empty()) << step;
                    EXPECT_TRUE(result.tempLeft.empty()) << step;
                    EXPECT_EQ(Looks(), undo ? start : renamed) << step;
                    EXPECT_FALSE(Last().Interrupted()) << step;
                    if (undo) ExpectTrashEmpty(step);
                    // The history took the run in: the step after it goes on from there.
                    const THistory h = History();
                    ASSERT_EQ(h.entries.size(), 1u) << step;
                    EXPECT_EQ(h.entries[0].undone, undo) << step;
                    EXPECT_TRUE((undo ? Redo() : Undo()).leftAlone.empty()) << step;
                    EXPECT_EQ(Looks(), undo ? renamed : start) << step;
                    EXPECT_EQ(History().entries[0].undone, !undo) << step;
                    if (!undo) ExpectTrashEmpty(step);
                }
                EXPECT_GT(k, 2) << run << cut;
            }
        }
    }
}

// An undo cut off, then its recovery cut off at each of its moves: the next
// recovery still finishes the undo.
TEST_P(RecoveryTest, ARecoveryOfAnUndoCutOffStillFinishesIt) {
    for (const std::string& cut : kCuts) {
        int k = 1;
        for (;; ++k) {
            StartOver();
            RunKilled("undo", 3, kMixed);
            if (!Killed("recover" + cut, k, kMixed)) break;
            ASSERT_TRUE(Last().Interrupted()) << cut << k;
            EXPECT_TRUE(Recover().leftAlone.empty()) << cut << k;
            EXPECT_EQ(Files(), Made(kMixed)) << cut << k;
            EXPECT_FALSE(Last().Interrupted()) << cut << k;
            EXPECT_TRUE(History().entries.at(0).undone) << cut << k;
        }
        EXPECT_GT(k, 1) << cut;
    }
}

// A recovery cut off at each of its moves in turn, then run again.
TEST_P(RecoveryTest, EveryMoveOfARecoveryCutOffIsRunAgain) {
    for (const std::string& cut : kCuts) {
        int k = 1;
        for (;; ++k) {
            StartOver();
            RunKilled("in", 5, kMixed);
            if (!Killed("recover" + cut, k, kMixed)) break;
            ASSERT_TRUE(Last().Interrupted()) << cut << k;
            EXPECT_TRUE(Recover().leftAlone.empty()) << cut << k;
            EXPECT_EQ(Files(), Made(kMixed)) << cut << k;
            EXPECT_FALSE(Last().journal.has_value()) << cut << k;
        }
        EXPECT_GT(k, 2) << cut;
    }
}

INSTANTIATE_TEST_SUITE_P(Volumes, RecoveryTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& volume) {
                             return volume.param ? "ByNames" : "ByIdentity";
                         });

} // namespace
} // namespace yotsubane::test
