// SPDX-License-Identifier: MIT
// What keeps a batch, an undo or a recovery from acting where it must not:
// the folder's lock, an unfinished or untrusted journal, a journal that
// cannot be written, a stop, a trash that cannot take a file.

#include <atomic>
#include <cstdio>
#include <fstream>

#include "JournalFixture.h"
#include "engine/JournalWriter.h"
#include "engine/Restore.h"
#include "platform/JournalFile.h"
#include "support/FaultyFileSystem.h"

namespace yotsubane::test {
namespace {

using Contents = std::map<std::string, std::string>;

class BatchGuardTest : public JournalTest {
protected:
    TBatchStatus Batch(const std::vector<std::string>& names, const TRenameSettings& s,
                       IFileSystem& through) {
        return ExecuteJournaledRename(dir.Path(), names, s, host, through, Place());
    }
    void WriteJournal(const std::string& text) {
        EnsurePrivateFolder(state.Path());
        std::ofstream(Last().path, std::ios::binary | std::ios::trunc) << text;
    }
};

TEST_F(BatchGuardTest, AFolderHeldElsewhereRefusesEveryRun) {
    MakeFiles({"a", "b"});
    ASSERT_TRUE(Run({"a", "b"}, Numbering(1, 1)));
    const Contents before = Files();
    auto held = TFileLock::TryLock(LockPathFor(Last().path));
    ASSERT_TRUE(held);
    EXPECT_TRUE(FolderBusy(dir.Path(), Place(), fs));
    EXPECT_EQ(Batch({"a1", "b2"}, Numbering(1, 5), fs), TBatchStatus::Busy);
    EXPECT_EQ(Undo().status, TBatchStatus::Busy);
    EXPECT_EQ(Recover().status, TBatchStatus::Busy);
    EXPECT_EQ(Files(), before);
    held.reset();
    EXPECT_FALSE(FolderBusy(dir.Path(), Place(), fs));
    EXPECT_EQ(Undo().restored, 2);
}

TEST_F(BatchGuardTest, ACutOffBatchComesFirst) {
    MakeFiles({"a", "b"});
    {
        // Cut off: the writer is gone without its end.
        TJournalWriter cutOff(Last().path, fs, false);
        ASSERT_TRUE(cutOff.BatchStarted(dir.Path(), {}, {"a", "b"}));
    }
    ASSERT_TRUE(fs.MoveEntry(dir / "a", dir / "x"));
    EXPECT_EQ(Batch({"b"}, Numbering(1, 1), fs), TBatchStatus::Unfinished);
    EXPECT_EQ(Undo().status, TBatchStatus::Unfinished);
    EXPECT_EQ(Files(), (Contents{{"b", "b#"}, {"x", "a#"}}));
    EXPECT_EQ(Recover().restored, 1);
    EXPECT_EQ(Files(), Made({"a", "b"}));
    EXPECT_EQ(Batch({"b"}, Numbering(1, 1), fs), TBatchStatus::Done);
}

TEST_F(BatchGuardTest, AJournalThatCannotBeWrittenTouchesNothing) {
    MakeFiles({"1", "2"});
    RemoveTree(state.Path());
    WriteFile(state.Path(), "a file, not a folder");
    // A swap needs the temporary folder: it must not be left behind either.
    EXPECT_EQ(Batch({"2", "1"}, BareNumbers(), fs), TBatchStatus::JournalFailed);
    EXPECT_EQ(Files(), Made({"1", "2"}));
    EXPECT_FALSE(StatusMessage(TBatchStatus::JournalFailed, dir.Path(), Place()).empty());
    RemoveTree(state.Path());
    MakeDir(state.Path());
}

// Nothing a journal says may reach out of its folder.
TEST_F(BatchGuardTest, AJournalIsNotTrusted) {
    MakeFiles({"a"});
    WriteFile(dir / "../escaped.txt", "outside");
    const std::string begin = "yotsubane-journal 2\nB\t" + dir.Path() + "\t1\t\tb\t0\t0\n";
    const std::string finished = begin + "F\t5\t../escaped.txt\t-\t-\t-\nS\nE\t1\n";
    const std::string cases[] = {
        finished,
        begin + "F\t5\tsub/a\t-\t-\t-\nS\n",
        "yotsubane-journal 2\nB\t" + dir.Path() + "\t1\t../tmp0000\tb\t0\t0\nF\t5\ta\t-\t-\t-\nS\n",
        begin + "F\t5\ta\t-\t-\t-\nS\nR\t9\tb\t/etc/passwd\n",
        begin + "F\t5\ta\t-\t-\t-\nF\t6\ta\t-\t-\t-\nS\n",
    };
    for (const auto& text : cases) {
        WriteJournal(text);
        EXPECT_FALSE(Last().problem.empty()) << text;
        EXPECT_EQ(Undo().status, TBatchStatus::BadJournal) << text;
        if (text != finished) {
            EXPECT_EQ(Recover().status, TBatchStatus::BadJournal) << text;
            EXPECT_EQ(Batch({"a"}, Numbering(1, 1), fs), TBatchStatus::BadJournal) << text;
        }
        EXPECT_EQ(Files(), Made({"a"})) << text;
        EXPECT_EQ(ReadFile(dir / "../escaped.txt"), "outside");
    }
    // A finished journal is only replaced by a new batch, never acted on.
    WriteJournal(finished);
    EXPECT_EQ(Batch({"a"}, Numbering(1, 1), fs), TBatchStatus::Done);
    EXPECT_EQ(Files(), (Contents{{"a1", "a#"}}));
    EXPECT_EQ(ReadFile(dir / "../escaped.txt"), "outside");
    RemoveTree(dir / "../escaped.txt");
}

TEST_F(BatchGuardTest, AJournalThatIsALinkIsNotFollowed) {
#ifdef _WIN32
    GTEST_SKIP() << "links cannot be made under wine";
#endif
    MakeFiles({"a"});
    TempDir elsewhere;
    WriteFile(elsewhere / "target", "keep");
    EnsurePrivateFolder(state.Path());
    ASSERT_TRUE(MakeSymlink(elsewhere / "target", Last().path));
    EXPECT_FALSE(Last().journal.has_value());
    ASSERT_TRUE(Run({"a"}, Numbering(1, 1)));
    EXPECT_EQ(ReadFile(elsewhere / "target"), "keep");
    EXPECT_EQ(Undo().restored, 1);
}

// Stopped between two files: what waits in the temporary folder takes its
// name all the same, the part done stands and is undone as a whole.
// A stop comes between two files, or between two pairs that swap: the files
// that have left their names still take their new ones, the others stay.
TEST_F(BatchGuardTest, AStopComesBetweenTwoFiles) {
    TRenameSettings upper = ClearedRenameSettings();
    upper.UpperLower = true;
    struct Case {
        const char* label;
        std::vector<std::string> names;
        TRenameSettings settings;
        std::size_t stopAt; // the progress report that asks to stop
        Contents after;
    };
    const Case cases[] = {
        // Every name changes only in case: all three wait in the temporary folder.
        {"through the folder", {"a", "b", "c"}, upper, 2, {{"A", "a#"}, {"B", "b#"}, {"C", "c#"}}},
        // 4 and 1 swap, then the stop: 3 and 2 keep their names, x is not reached.
        {"between two pairs",
         {"4", "3", "2", "1", "x"},
         BareNumbers(),
         1,
         {{"1", "4#"}, {"2", "2#"}, {"3", "3#"}, {"4", "1#"}, {"x", "x#"}}},
    };
    for (const auto& c : cases) {
        RemoveTree(dir.Path());
        MakeDir(dir.Path());
        MakeFiles(c.names);
        std::atomic<bool> stop{false};
        TJournalPlace place = Place();
        place.stop = &stop;
        class StoppingHost : public RecordingHost {
        public:
            StoppingHost(std::atomic<bool>& stop, std::size_t at) : stop_(stop), at_(at) {}
            void ShowProgress(int percent) override {
                RecordingHost::ShowProgress(percent);
                if (progress.size() == at_) stop_ = true;
            }

        private:
            std::atomic<bool>& stop_;
            std::size_t at_;
        } stopping(stop, c.stopAt);
        EXPECT_EQ(ExecuteJournaledRename(dir.Path(), c.names, c.settings, stopping, fs, place),
                  TBatchStatus::Stopped)
            << c.label;
        EXPECT_EQ(Files(), c.after) << c.label;
        Undo();
        EXPECT_EQ(Files(), Made(c.names)) << c.label;
    }
}

class RefusingTrash : public ITrash {
public:
    std::optional<TTrashSlot> Reserve(const std::string&) override { return std::nullopt; }
    bool Commit(const TTrashSlot&, const std::string&) override { return false; }
    void Release(const TTrashSlot&) override {}
    bool Restore(const std::string&, const std::string&) override { return false; }
    void Forget(const std::string&) override {}
};

// Deleted for good only without a trash, which is the user's choice.
TEST_F(BatchGuardTest, AFileTheTrashCannotTakeIsNotOverwritten) {
    MakeFiles({"a", "a1"});
    RefusingTrash refusing;
    TJournalPlace place = Place();
    place.trash = &refusing;
    host.answers = {TOverwriteAnswer::oaYes};
    EXPECT_EQ(ExecuteJournaledRename(dir.Path(), {"a"}, Numbering(1, 1), host, fs, place),
              TBatchStatus::Done);
    EXPECT_EQ(Files(), Made({"a", "a1"}));
    ASSERT_EQ(host.finished.size(), 1u);
    EXPECT_EQ(host.finished[0].outcome, TFileOutcome::Failed);

    place.trash = nullptr;
    host.answers = {TOverwriteAnswer::oaYes};
    EXPECT_EQ(ExecuteJournaledRename(dir.Path(), {"a"}, Numbering(1, 1), host, fs, place),
              TBatchStatus::Done);
    EXPECT_EQ(Files(), (Contents{{"a1", "a#"}}));
}

TEST_F(BatchGuardTest, ModesComeBackExactly) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX modes";
#endif
    MakeFiles({"a"});
    ASSERT_TRUE(fs.WriteMode(dir / "a", 0666));
    TRenameSettings s = Numbering(1, 1);
    s.Attribute = true;
    s.AttrReadOnly = true;
    ASSERT_TRUE(Run({"a"}, s));
    EXPECT_EQ(fs.ReadMode(dir / "a1"), 0444u);
    Undo();
    EXPECT_EQ(fs.ReadMode(dir / "a"), 0666u);
}

// An undo needs a spare place only for a ring of names, and takes a file
// out of a temporary folder the batch left behind.
TEST_F(BatchGuardTest, AnUndoMovesOnlyWhatItMust) {
    MakeFiles({"a", "b"});
    ASSERT_TRUE(Run({"a", "b"}, Numbering(1, 1)));
    FaultyFileSystem counting;
    EXPECT_EQ(UndoLastBatch(dir.Path(), counting, Place()).restored, 2);
    EXPECT_EQ(counting.CountOf(FsOp::MakeFolder), 0u);
    EXPECT_EQ(Files(), Made({"a", "b"}));

    // Without exchanges 2 waits in the temporary folder and cannot come out:
    // 1 -> 2 done, and 2 stays there.
    RemoveTree(dir.Path());
    MakeDir(dir.Path());
    MakeFiles({"1", "2"});
    FaultyFileSystem faulty;
    faulty.RefuseExchanges();
    faulty.FailWhen([this](const FsCall& c) {
        return c.op == FsOp::MoveEntry && c.path == NativePath(dir / "tmp0000/2");
    });
    ASSERT_EQ(ExecuteJournaledRename(dir.Path(), {"2", "1"}, BareNumbers(), host, faulty, Place()),
              TBatchStatus::Done);
    ASSERT_EQ(ListNames(dir / "tmp0000"), (std::set<std::string>{"2"}));
    Undo();
    EXPECT_EQ(Files(), Made({"1", "2"}));
}

// A redo moves only files it put back: a file the user made since under a
// name the batch had given stays.
TEST_F(BatchGuardTest, ARedoLeavesAFileMadeSince) {
    MakeFiles({"a"});
    ASSERT_TRUE(Run({"a"}, Numbering(1, 1)));
    Undo();
    WriteFile(dir / "a1", "made since");
    const TReverseResult redo = Undo();
    EXPECT_EQ(redo.leftAlone, (std::vector<std::string>{"a"}));
    EXPECT_EQ(Files(), (Contents{{"a", "a#"}, {"a1", "made since"}}));
}

// Only planned: every step listed, nothing moved.
TEST_F(BatchGuardTest, APlannedUndoOrRecoveryChangesNothing) {
    MakeFiles({"1", "2"});
    ASSERT_TRUE(Run({"2", "1"}, BareNumbers()));
    const Contents swapped = Files();
    const TReverseResult planned = UndoLastBatch(dir.Path(), fs, Place(), true);
    EXPECT_EQ(planned.steps.size(), 3u); // one to the temporary folder, two home
    EXPECT_EQ(Files(), swapped);
    EXPECT_EQ(Last().UndoableFiles(), 2);
}

// Whoever can write the folder may put a link in place of the temporary
// folder once it is made: the batch works on the folder it made.
TEST_F(BatchGuardTest, ALinkPutInPlaceOfTheTemporaryFolderRedirectsNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "links cannot be made under wine";
#endif
    MakeFiles({"1", "2"});
    TempDir elsewhere;
    FaultyFileSystem swapping;
    swapping.RefuseExchanges(); // so that a file goes into the temporary folder
    bool swapped = false;
    bool seen = false; // a file of the batch in the other folder
    swapping.FailWhen([&](const FsCall& c) {
        if (swapped) seen = seen || !ListNames(elsewhere.Path()).empty();
        if (c.op == FsOp::MoveEntry && !swapped) {
            swapped = true;
            std::rename((dir / "tmp0000").c_str(), (dir / "moved").c_str());
            MakeSymlink(elsewhere.Path(), dir / "tmp0000");
        }
        return false;
    });
    EXPECT_EQ(Batch({"2", "1"}, BareNumbers(), swapping), TBatchStatus::Done);
    EXPECT_TRUE(swapped);
    EXPECT_FALSE(seen);
    EXPECT_TRUE(ListNames(elsewhere.Path()).empty());
    EXPECT_EQ(ReadFile(dir / "1"), "2#");
    EXPECT_EQ(ReadFile(dir / "2"), "1#");
}

} // namespace
} // namespace yotsubane::test
