// SPDX-License-Identifier: MIT
// The folder's history: batches undone and redone one by one, a batch that
// changes nothing, the limit, a batch after undos.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "JournalFixture.h"
#include "engine/BatchSummary.h"
#include "engine/History.h"
#include "engine/HistoryStore.h"
#include "engine/JournalWriter.h"
#include "support/FaultyFileSystem.h"

namespace yotsubane::test {
namespace {

// Each file as undo and redo must give it back: content, time to the
// nanosecond, mode.
struct FileState {
    std::string content;
    FileTime modified;
    unsigned mode = 0;
    auto operator<=>(const FileState&) const = default;
};
using FolderState = std::map<std::string, FileState>;

std::ostream& operator<<(std::ostream& out, const FileState& f) {
    return out << f.content << " " << f.modified.seconds << "." << f.modified.nanoseconds << " " << std::oct
               << f.mode << std::dec;
}

class HistoryTest : public JournalTest, public ::testing::WithParamInterface<bool> {
protected:
    HistoryTest() : JournalTest(GetParam()) {}

    FolderState State() {
        FolderState files;
        for (const auto& name : ListNames(dir.Path())) {
            const auto perms = std::filesystem::status(std::filesystem::u8path(dir / name)).permissions();
            files[name] = {ReadFile(dir / name), *fs.ReadModifiedTime(dir / name),
                           static_cast<unsigned>(perms)};
        }
        return files;
    }
    // Three files with times of their own, and three batches: a numbering,
    // a prefix with a new time, an extension with the read-only mode. The
    // folder's state before and after each.
    std::vector<FolderState> ThreeBatches() {
        MakeFiles({"c.jpg", "a.jpg", "b.jpg"});
        SetMtime(dir / "a.jpg", 1600000000, 111111111);
        SetMtime(dir / "b.jpg", 1600000001, 222222222);
        SetMtime(dir / "c.jpg", 1600000002, 333333333);
        std::vector<FolderState> states{State()};
        TRenameSettings trip = Numbering(3, 1);
        trip.AppendSeq = false;
        trip.BaseFileName = "trip_";
        EXPECT_TRUE(Run({"c.jpg", "a.jpg", "b.jpg"}, trip));
        states.push_back(State());
        TRenameSettings done = ClearedRenameSettings();
        done.Prefix = true;
        done.Prefix_Value = "done_";
        done.Timestamp = true;
        done.TimestampType = 0;
        done.Datetime = "2021/03/04 05:06:07";
        EXPECT_TRUE(Run({"trip_001.jpg", "trip_002.jpg", "trip_003.jpg"}, done));
        states.push_back(State());
        TRenameSettings ext = ClearedRenameSettings();
        ext.Extension = true;
        ext.Extention_Value = "JPG";
        ext.Attribute = true;
        ext.AttrReadOnly = true;
        EXPECT_TRUE(Run({"done_trip_001.jpg", "done_trip_003.jpg"}, ext));
        states.push_back(State());
        return states;
    }
    std::vector<int> Ids() {
        std::vector<int> ids;
        for (const auto& e : History().entries) ids.push_back(e.id);
        return ids;
    }
    // The state folder holds the journals of the entries and nothing more;
    // the last run's is still at the folder's journal name.
    void ExpectOnlyTheEntriesJournals() {
        const THistory h = History();
        std::set<std::string> expected;
        for (const auto& e : h.entries) {
            expected.insert(e.journal);
            if (e.undone) expected.insert(e.redo);
        }
        if (expected.erase(h.atJournal) > 0) expected.insert(LastPart(Last().path));
        std::set<std::string> logs;
        for (const auto& name : ListNames(state.Path()))
            if (name.size() > 4 && name.substr(name.size() - 4) == ".log") logs.insert(name);
        EXPECT_EQ(logs, expected);
    }
};

TEST_P(HistoryTest, ThreeBatchesUndoneAndRedoneInEveryOrder) {
    // Every sequence of six steps, u undo and r redo; one that goes past
    // either end changes nothing.
    constexpr int kSteps = 6;
    for (int bits = 0; bits < (1 << kSteps); ++bits) {
        StartOver();
        const std::vector<FolderState> states = ThreeBatches();
        std::string steps;
        int level = 3;
        for (int k = 0; k < kSteps; ++k) {
            const bool undo = (bits >> k & 1) != 0;
            steps += undo ? 'u' : 'r';
            const TReverseResult result = undo ? Undo() : Redo();
            const bool moves = undo ? level > 0 : level < 3;
            level += moves ? (undo ? -1 : 1) : 0;
            EXPECT_EQ(result.status, TBatchStatus::Done) << steps;
            EXPECT_TRUE(result.leftAlone.empty()) << steps;
            EXPECT_EQ(result.restored > 0, moves) << steps;
            ASSERT_EQ(State(), states[static_cast<std::size_t>(level)]) << steps;
        }
        EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3}));
        ExpectOnlyTheEntriesJournals();
    }
}

TEST_P(HistoryTest, EntriesTellWhatEachBatchDid) {
    ThreeBatches();
    const THistory h = History();
    ASSERT_EQ(h.entries.size(), 3u);
    EXPECT_EQ(h.entries[0].summary, "連番 trip_ 3 桁");
    EXPECT_EQ(h.entries[1].summary, "接頭語 done_, タイムスタンプ変更");
    EXPECT_EQ(h.entries[2].summary, "拡張子 JPG, 属性変更");
    EXPECT_EQ(h.entries[0].files, 3);
    EXPECT_EQ(h.entries[2].files, 2);
    EXPECT_EQ(h.entries[1].folder, dir.Path());
    EXPECT_LE(h.entries[0].time, h.entries[2].time);
    EXPECT_EQ(h.NextUndo()->id, 3);
    EXPECT_EQ(h.NextRedo(), nullptr);

    // Once the last is undone, the next undo is no longer of the last renaming.
    Undo();
    const THistory after = History();
    EXPECT_EQ(UndoQuestion(after, *after.NextUndo()),
              "2 番のリネーム「接頭語 done_, タイムスタンプ変更」（3 個のファイル）を元に戻しますか？");
}

// A batch that changes nothing adds no entry and keeps every undo.
TEST_P(HistoryTest, ABatchThatChangesNothingKeepsTheHistory) {
    struct Case {
        const char* label;
        std::vector<std::string> names;
        TRenameSettings settings;
        bool failEveryMove = false;
    };
    TRenameSettings noMatch = ClearedRenameSettings();
    noMatch.Replace = true;
    noMatch.Replace_Before = "nowhere";
    noMatch.Replace_After = "x";
    const std::vector<Case> cases = {
        {"a mask that matches nothing", {}, Numbering()},
        {"a replace that matches nothing", {"done_trip_001.JPG", "done_trip_002.jpg"}, noMatch},
        {"an order list of missing names", {"gone.jpg", "lost.jpg"}, Numbering()},
        {"every file failing", {"done_trip_001.JPG", "done_trip_002.jpg"}, Numbering(), true},
    };
    for (const auto& c : cases) {
        StartOver();
        const std::vector<FolderState> states = ThreeBatches();
        FaultyFileSystem faulty;
        if (c.failEveryMove) faulty.FailWhen([](const FsCall& call) { return call.op == FsOp::MoveEntry; });
        IFileSystem& used = c.failEveryMove ? static_cast<IFileSystem&>(faulty) : fs;
        Batch(c.names, c.settings, host, used, Place());
        EXPECT_EQ(State(), states[3]) << c.label;
        EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3})) << c.label;
        ExpectOnlyTheEntriesJournals();
        Undo();
        EXPECT_EQ(State(), states[2]) << c.label;
    }
}

TEST_P(HistoryTest, TheOldestGoBeyondTheLimit) {
    historyLimit = 2;
    const std::vector<FolderState> states = ThreeBatches();
    EXPECT_EQ(Ids(), (std::vector<int>{2, 3}));
    ExpectOnlyTheEntriesJournals();
    Undo();
    Undo();
    EXPECT_EQ(State(), states[1]);
    EXPECT_EQ(Undo().restored, 0);
    EXPECT_EQ(State(), states[1]);
}

// As in an editor: what was undone cannot be redone after a new batch.
TEST_P(HistoryTest, ANewBatchAfterUndosDropsWhatCouldBeRedone) {
    const std::vector<FolderState> states = ThreeBatches();
    Undo();
    Undo();
    TRenameSettings upper = ClearedRenameSettings();
    upper.UpperLower = true;
    ASSERT_TRUE(Run({"trip_001.jpg"}, upper));
    const FolderState upperDone = State();
    EXPECT_EQ(Ids(), (std::vector<int>{1, 4}));
    ExpectOnlyTheEntriesJournals();
    EXPECT_EQ(Redo().restored, 0);
    EXPECT_EQ(State(), upperDone);
    Undo();
    EXPECT_EQ(State(), states[1]);
    Undo();
    EXPECT_EQ(State(), states[0]);
    Redo();
    Redo();
    EXPECT_EQ(State(), upperDone);
}

// Killed after its journal ended but before the history took it in, a batch
// is taken in by the next run; killed before its end, it is recovered and
// the history is as it was before it.
TEST_P(HistoryTest, ARunCutOffAroundItsEndIsTakenInOrForgotten) {
    for (const bool ended : {true, false}) {
        StartOver();
        const std::vector<FolderState> states = ThreeBatches();
        // The history as the kill left it: the last batch still pending.
        THistoryFile file = ReadHistoryFile(Last().path);
        ASSERT_TRUE(file.problem.empty()) << file.problem;
        const THistoryEntry last = file.history.entries.back();
        file.history.entries.pop_back();
        file.history.pending = TPendingRun{THistoryOp::Batch, last.id, last.journal, last};
        file.history.atJournal.clear();
        ASSERT_TRUE(WriteHistoryFile(file));
        if (!ended) {
            std::string text = ReadFile(Last().path);
            text.erase(text.rfind("E\t"));
            WriteFile(Last().path, text);
            EXPECT_EQ(Undo().status, TBatchStatus::Unfinished);
            EXPECT_TRUE(Recover().leftAlone.empty());
            EXPECT_EQ(State(), states[2]);
            EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
        } else {
            EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3})); // as the next run will find it
            EXPECT_EQ(Undo().restored, 2);
            EXPECT_EQ(State(), states[2]);
        }
        Undo();
        EXPECT_EQ(State(), states[1]) << ended;
        ExpectOnlyTheEntriesJournals();
    }
}

// A history that someone else could have written, or that is damaged, is
// not acted on: no undo, no redo, no batch, nothing moved.
TEST_P(HistoryTest, AHistoryThatCannotBeTrustedMovesNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "links and modes cannot be made under wine";
#else
    TempDir elsewhere;
    struct Case {
        const char* label;
        std::function<void(const std::string& path)> plant;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"others can write it", [](const std::string& p) { chmod(p.c_str(), 0606); }, "書き込めます"},
        {"a link",
         [&](const std::string& p) {
             WriteFile(elsewhere / "target", ReadFile(p));
             std::remove(p.c_str());
             ASSERT_TRUE(MakeSymlink(elsewhere / "target", p));
         },
         "リンクです"},
        {"a damaged line", [](const std::string& p) { WriteFile(p, ReadFile(p) + "H\t../../x\n"); },
         "履歴の形式が正しくありません"},
    };
    for (const auto& c : cases) {
        StartOver();
        const std::vector<FolderState> states = ThreeBatches();
        Undo();
        const std::string path = HistoryPathFor(Last().path);
        c.plant(path);
        EXPECT_NE(LoadHistory(dir.Path(), Place(), fs).problem.find(c.reason), std::string::npos) << c.label;
        EXPECT_EQ(Undo().status, TBatchStatus::BadJournal) << c.label;
        EXPECT_EQ(Redo().status, TBatchStatus::BadJournal) << c.label;
        EXPECT_FALSE(Run({"done_trip_001.jpg"}, Numbering())) << c.label;
        EXPECT_EQ(State(), states[2]) << c.label;
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Volumes, HistoryTest, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "ByNames" : "ByIdentity"; });

TEST(HistoryTextTest, ReadsWhatItWrites) {
    THistory h;
    h.nextId = 5;
    h.nextFile = 9;
    h.entries.push_back(
        {3, {1700000000, 5}, "/photos/旅行\tx", 12, "連番 旅行_ 3 桁%", false, "j.3.log", ""});
    h.entries.push_back({4, {1700000001, 6}, "/photos", 1, "s", true, "j.4.log", "j.8.log"});
    h.pending = TPendingRun{THistoryOp::Redo, 4, "j.9.log", {}};
    h.atJournal = "j.8.log";
    const THistoryText read = ParseHistory(HistoryText(h));
    ASSERT_TRUE(read.history) << read.problem;
    EXPECT_EQ(HistoryText(*read.history), HistoryText(h));
    EXPECT_EQ(read.history->entries[0].folder, "/photos/旅行\tx");
    // A name that leads out of the state folder, a number twice, a cut line.
    for (const std::string bad : {"H\t3\td\t1\t../x.log\t\t1\t0\t/p\ts\n",
                                  "N\t2\t2\nH\t1\td\t1\ta.log\t\t1\t0\t/p\ts\n"
                                  "H\t1\td\t1\tb.log\t\t1\t0\t/p\ts\n",
                                  "N\t2\t2\nH\t1\td\t1\ta.log\t\t1\t0\t/p\ts"}) {
        const THistoryText refused = ParseHistory("yotsubane-history 1\n" + bad);
        EXPECT_FALSE(refused.history) << bad;
        EXPECT_FALSE(refused.problem.empty()) << bad;
    }
}

TEST(BatchSummaryTest, NamesEachOptionOn) {
    TRenameSettings s = ClearedRenameSettings();
    s.Sequence = true;
    s.AppendSeq = false;
    s.BaseFileName = "旅行_";
    s.NumberLength = 3;
    s.Prefix = true;
    s.Prefix_Value = "済_";
    EXPECT_EQ(BatchSummary(s), "連番 旅行_ 3 桁, 接頭語 済_");
    s = ClearedRenameSettings();
    s.Replace = true;
    s.Replace_Before = std::string(50, 'x') + "\n";
    EXPECT_EQ(BatchSummary(s), "置換 " + std::string(40, 'x') + "… → ");
    EXPECT_EQ(BatchSummary(ClearedRenameSettings()), "リネーム");
}

} // namespace
} // namespace yotsubane::test
