// SPDX-License-Identifier: MIT
// What keeps a batch, an undo or a recovery from acting where it must not:
// the folder's lock, an unfinished or untrusted journal, a journal that
// cannot be written, a stop, a trash that cannot take a file.

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>

#include "JournalFixture.h"
#include "engine/JournalWriter.h"
#include "engine/Restore.h"
#include "platform/JournalFile.h"
#include "support/FaultyFileSystem.h"
#include "support/RefusingTrash.h"

namespace yotsubane::test {
namespace {

using Contents = std::map<std::string, std::string>;

#ifndef _WIN32
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}
#endif

class BatchGuardTest : public JournalTest {
protected:
    TBatchStatus Batch(const std::vector<std::string>& names, const TRenameSettings& s,
                       IFileSystem& through) {
        return JournalTest::Batch(names, s, host, through, Place());
    }
    void WriteJournal(const std::string& text) {
        ASSERT_TRUE(EnsurePrivateFolder(state.Path()));
        std::ofstream(Last().path, std::ios::binary | std::ios::trunc) << text;
    }
};

// A lock that cannot be made is no other run's: the state folder is named.
TEST_F(BatchGuardTest, AStateFolderThatTakesNoLockIsNotABusyFolder) {
#ifdef _WIN32
    GTEST_SKIP() << "no immutable folders under wine";
#else
    MakeFiles({"a"});
    ASSERT_TRUE(EnsurePrivateFolder(state.Path()));
    if (std::system(("chattr +i '" + state.Path() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "this file system cannot make a folder immutable (chattr +i)";
    const TBatchStatus status = Batch({"a"}, Numbering(1, 1), fs);
    const bool busy = FolderBusy(dir.Path(), Place(), fs);
    EXPECT_EQ(std::system(("chattr -i '" + state.Path() + "'").c_str()), 0);
    EXPECT_EQ(status, TBatchStatus::JournalFailed);
    EXPECT_FALSE(busy);
    EXPECT_EQ(Files(), Made({"a"}));
    EXPECT_NE(StatusMessage(status, dir.Path(), Place()).find(state.Path()), std::string::npos);
#endif
}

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

// A journal or lock in the state folder that someone else could have put
// there is refused, whatever it says, and nothing it names is touched.
TEST_F(BatchGuardTest, AJournalOrLockThatIsNotTheUsersIsRefused) {
#ifdef _WIN32
    GTEST_SKIP() << "links and owners cannot be made under wine";
#else
    if (geteuid() != 0) GTEST_SKIP() << "another user's file needs root";
    TempDir elsewhere;
    struct Case {
        const char* label;
        bool lock; // the lock file, else the journal
        std::function<void(const std::string& path)> plant;
        const char* reason;
    };
    const auto owned = [](const std::string& path) { ASSERT_EQ(lchown(path.c_str(), 12345, 12345), 0); };
    const Case cases[] = {
        {"a journal of another user", false, owned, "別のユーザーのものです"},
        {"a journal its group can write", false, [](const std::string& p) { chmod(p.c_str(), 0620); },
         "グループのユーザーが書き込めます"},
        {"a journal that is a link", false,
         [&](const std::string& p) {
             WriteFile(elsewhere / "target", "keep");
             std::remove(p.c_str());
             ASSERT_TRUE(MakeSymlink(elsewhere / "target", p));
         },
         "リンクです"},
        {"a lock of another user", true, owned, "別のユーザーのものです"},
        {"a lock that is a link", true,
         [&](const std::string& p) {
             std::remove(p.c_str());
             ASSERT_TRUE(MakeSymlink(elsewhere / "target", p));
         },
         "リンクです"},
    };
    for (const auto& c : cases) {
        RemoveTree(dir.Path());
        MakeDir(dir.Path());
        MakeFiles({"a", "b"});
        // An unfinished journal, sound but for its place, that would take "x" back to "b".
        ASSERT_TRUE(fs.MoveEntry(dir / "b", dir / "x"));
        const auto id = fs.FileIdOf(dir / "x");
        ASSERT_TRUE(id);
        WriteJournal("yotsubane-journal 2\nB\t" + dir.Path() + "\t" + std::to_string(id->device) +
                     "\t\tb\t0\t0\nF\t" + std::to_string(id->file) + "\tb\t-\t-\t-\nS\n");
        chmod(Last().path.c_str(), 0600);
        ASSERT_TRUE(Last().Interrupted()) << Last().problem;
        const std::string path = c.lock ? LockPathFor(Last().path) : Last().path;
        if (c.lock) WriteFile(path, "");
        c.plant(path);
        const TFolderJournal last = Last();
        EXPECT_FALSE(last.journal.has_value()) << c.label;
        EXPECT_NE(last.problem.find(c.reason), std::string::npos) << c.label << ": " << last.problem;
        EXPECT_EQ(Batch({"a"}, Numbering(1, 1), fs), TBatchStatus::BadJournal) << c.label;
        EXPECT_EQ(Undo().status, TBatchStatus::BadJournal) << c.label;
        EXPECT_EQ(Recover().status, TBatchStatus::BadJournal) << c.label;
        EXPECT_EQ(Files(), (Contents{{"a", "a#"}, {"x", "b#"}})) << c.label;
        EXPECT_TRUE(PathExists(path)) << c.label;
        EXPECT_TRUE(RemoveFile(path));
        EXPECT_TRUE(RemoveFile(c.lock ? Last().path : LockPathFor(path)));
    }
    EXPECT_EQ(ReadFile(elsewhere / "target"), "keep");
#endif
}

// A state folder that someone else can write to, or that is not the user's,
// is refused with its name and why, and left as it is: a journal in it may
// be anyone's. Every folder the program makes for it is private.
TEST_F(BatchGuardTest, AStateFolderOthersCouldWriteToIsRefused) {
#ifdef _WIN32
    GTEST_SKIP() << "owners and modes are not POSIX under wine";
#else
    if (geteuid() != 0) GTEST_SKIP() << "another user's folder needs root";
    MakeFiles({"a", "b"});
    ASSERT_TRUE(Run({"a", "b"}, Numbering(1, 1)));
    const Contents done = Files();
    const std::string real = state.Path() + ".real";
    struct Case {
        const char* label;
        std::function<void()> arrange;
        const char* reason;
    };
    const Case cases[] = {
        {"group-writable", [&] { chmod(state.Path().c_str(), 0770); }, "グループのユーザーが書き込めます"},
        {"other-writable", [&] { chmod(state.Path().c_str(), 01777); }, "ほかのユーザーが書き込めます"},
        {"another user's", [&] { ASSERT_EQ(chown(state.Path().c_str(), 12345, 12345), 0); },
         "別のユーザーのものです"},
        {"a link",
         [&] {
             ASSERT_EQ(std::rename(state.Path().c_str(), real.c_str()), 0);
             ASSERT_TRUE(MakeSymlink(real, state.Path()));
         },
         "リンクです"},
    };
    for (const auto& c : cases) {
        c.arrange();
        struct stat before {};
        ASSERT_EQ(lstat(state.Path().c_str(), &before), 0);
        EXPECT_EQ(Batch({"a1", "b2"}, Numbering(1, 5), fs), TBatchStatus::JournalFailed) << c.label;
        EXPECT_EQ(Undo().status, TBatchStatus::JournalFailed) << c.label;
        EXPECT_EQ(Recover().status, TBatchStatus::JournalFailed) << c.label;
        EXPECT_EQ(Files(), done) << c.label;
        const std::string message = StatusMessage(TBatchStatus::JournalFailed, dir.Path(), Place());
        EXPECT_NE(message.find(state.Path()), std::string::npos) << c.label << ": " << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << c.label << ": " << message;
        struct stat after {};
        ASSERT_EQ(lstat(state.Path().c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode) << c.label;
        // Put right again for the next case.
        if (S_ISLNK(after.st_mode)) {
            std::remove(state.Path().c_str());
            ASSERT_EQ(std::rename(real.c_str(), state.Path().c_str()), 0);
        }
        ASSERT_EQ(chown(state.Path().c_str(), 0, 0), 0);
        chmod(state.Path().c_str(), 0700);
    }
    // As seen by another user, the root's own folder is not theirs.
    EXPECT_FALSE(StateFolderProblem(state.Path(), 12345).empty());
    EXPECT_TRUE(StateFolderProblem(state.Path(), CurrentUser()).empty());
    // Folders made for a state folder are the user's alone.
    const std::string made = state / "made/below";
    ASSERT_TRUE(PrepareStateFolder(made).empty());
    EXPECT_EQ(ModeOf(state / "made") & 07777, 0700u);
    EXPECT_EQ(ModeOf(made) & 07777, 0700u);
    EXPECT_EQ(Undo().restored, 2);
#endif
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
        EXPECT_EQ(JournalTest::Batch(c.names, c.settings, stopping, fs, place), TBatchStatus::Stopped)
            << c.label;
        EXPECT_EQ(Files(), c.after) << c.label;
        Undo();
        EXPECT_EQ(Files(), Made(c.names)) << c.label;
    }
}

// Deleted for good only without a trash, which is the user's choice.
TEST_F(BatchGuardTest, AFileTheTrashCannotTakeIsNotOverwritten) {
    MakeFiles({"a", "a1"});
    RefusingTrash refusing;
    TJournalPlace place = Place();
    place.trash = &refusing;
    host.answers = {TOverwriteAnswer::oaYes};
    EXPECT_EQ(JournalTest::Batch({"a"}, Numbering(1, 1), host, fs, place), TBatchStatus::Done);
    EXPECT_EQ(Files(), Made({"a", "a1"}));
    ASSERT_EQ(host.finished.size(), 1u);
    EXPECT_EQ(host.finished[0].outcome, TFileOutcome::Failed);

    place.trash = nullptr;
    host.answers = {TOverwriteAnswer::oaYes};
    EXPECT_EQ(JournalTest::Batch({"a"}, Numbering(1, 1), host, fs, place), TBatchStatus::Done);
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
    EXPECT_EQ(UndoBatch(Request(counting)).restored, 2);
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
    ASSERT_EQ(JournalTest::Batch({"2", "1"}, BareNumbers(), host, faulty, Place()), TBatchStatus::Done);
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
    const TReverseResult redo = Redo();
    EXPECT_EQ(redo.leftAlone, (std::vector<std::string>{"a"}));
    EXPECT_EQ(Files(), (Contents{{"a", "a#"}, {"a1", "made since"}}));
}

// Only planned: every step listed, nothing moved.
TEST_F(BatchGuardTest, APlannedUndoOrRecoveryChangesNothing) {
    MakeFiles({"1", "2"});
    ASSERT_TRUE(Run({"2", "1"}, BareNumbers()));
    const Contents swapped = Files();
    const TReverseResult planned = UndoBatch(Request(fs, true));
    EXPECT_EQ(planned.steps.size(), 3u); // one to the temporary folder, two home
    EXPECT_EQ(Files(), swapped);
    ASSERT_NE(History().NextUndo(), nullptr);
    EXPECT_EQ(History().NextUndo()->files, 2);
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
