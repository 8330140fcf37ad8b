// SPDX-License-Identifier: MIT
#include "JournalFixture.h"
#include "support/FaultyFileSystem.h"

namespace yotsubane::test {
namespace {

using Contents = std::map<std::string, std::string>;

// Each case on a volume that keeps identities, and on one that gives files
// new numbers when they are renamed, where journals follow them by names.
class UndoTest : public JournalTest, public ::testing::WithParamInterface<bool> {
protected:
    UndoTest() : JournalTest(GetParam()) {}
    bool ByNames() const { return GetParam(); }
};

TEST_P(UndoTest, UndoesANumberingAndRedoesIt) {
    MakeFiles({"a.txt", "b.txt", "c.txt"});
    ASSERT_TRUE(Run({"a.txt", "b.txt", "c.txt"}, Numbering(2, 1)));
    const Contents numbered = Files();
    EXPECT_EQ(Last().UndoableFiles(), 3);
    EXPECT_EQ(Last().journal->byNames, ByNames());
    const THistory history = History();
    EXPECT_EQ(UndoQuestion(history, *history.NextUndo()),
              "直前のリネーム（3 個のファイル）を元に戻しますか？");

    const TReverseResult undone = Undo();
    EXPECT_EQ(undone.restored, 3);
    EXPECT_TRUE(undone.leftAlone.empty());
    EXPECT_EQ(Files(), Made({"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(Redo().restored, 3);
    EXPECT_EQ(Files(), numbered);
    // Nothing is written into the renamed folder.
    EXPECT_EQ(ListNames(dir.Path()).size(), 3u);
}

TEST_P(UndoTest, SwappedNamesSwapBack) {
    MakeFiles({"1.txt", "2.txt"});
    ASSERT_TRUE(Run({"2.txt", "1.txt"}, BareNumbers()));
    EXPECT_EQ(Files(), (Contents{{"1.txt", "2.txt#"}, {"2.txt", "1.txt#"}}));
    Undo();
    EXPECT_EQ(Files(), Made({"1.txt", "2.txt"}));
}

// A file that cannot move, not even into the temporary folder, sends the rest
// in, and the numbers after it move up: y.txt is to get 3.txt, but gets
// 2.txt. The journal must hold the name it got, not the planned one.
TEST_P(UndoTest, ANumberMovedUpByAFailedMoveInIsUndone) {
    MakeFiles({"x.txt", "1.txt", "y.txt"});
    FaultyFileSystem faulty;
    faulty.FailWhen([](const FsCall& c) { return c.op == FsOp::MoveEntry && c.path.ends_with("1.txt"); });
    RenumberingFileSystem renumberedFaulty(faulty);
    IFileSystem& batchFs = ByNames() ? static_cast<IFileSystem&>(renumberedFaulty) : faulty;
    ASSERT_EQ(Batch({"x.txt", "1.txt", "y.txt"}, BareNumbers(), host, batchFs, Place()), TBatchStatus::Done);
    EXPECT_EQ(Files(), (Contents{{"1.txt", "1.txt#"}, {"2.txt", "y.txt#"}, {"x.txt", "x.txt#"}}));
    EXPECT_EQ(Undo().restored, 1);
    EXPECT_EQ(Files(), Made({"x.txt", "1.txt", "y.txt"}));
}

TEST_P(UndoTest, TheOverwrittenFileComesBackFromTheTrash) {
#ifdef _WIN32
    GTEST_SKIP() << "checks the freedesktop trash's folders; the Recycle Bin has tests of its own";
#endif
    MakeFiles({"a", "a1", "b"});
    host.answers = {TOverwriteAnswer::oaYes};
    ASSERT_TRUE(Run({"a"}, Numbering(1, 1)));
    EXPECT_EQ(Files(), (Contents{{"a1", "a#"}, {"b", "b#"}}));
    const std::string trashed = home.Path() + "/Trash/files/a1";
    EXPECT_EQ(ReadFile(trashed), "a1#");
    EXPECT_EQ(ListNames(home.Path() + "/Trash/info"), (std::set<std::string>{"a1.trashinfo"}));

    Undo();
    EXPECT_EQ(Files(), Made({"a", "a1", "b"}));
    EXPECT_TRUE(ListNames(home.Path() + "/Trash/files").empty());
    EXPECT_TRUE(ListNames(home.Path() + "/Trash/info").empty());
    // Redone, the file that came back goes to the trash again; undone, back.
    Redo();
    EXPECT_EQ(Files(), (Contents{{"a1", "a#"}, {"b", "b#"}}));
    Undo();
    EXPECT_EQ(Files(), Made({"a", "a1", "b"}));
}

// The file the undo brought back from the trash, changed since, is the
// user's work: the redo replaces it only when the answer says so, as a
// batch's overwrite. Unchanged, it goes back to the trash without a question.
// A file of the batch that keeps its name, overwritten by another at the
// answer Yes, is one the trash holds for the undo, in either list order;
// the redo sends it there again.
TEST_P(UndoTest, AKeptNameOverwrittenComesBackFromTheTrash) {
#ifdef _WIN32
    GTEST_SKIP() << "checks the freedesktop trash's folders; the Recycle Bin has tests of its own";
#endif
    TRenameSettings replace = ClearedRenameSettings();
    replace.Replace = true;
    replace.Replace_Before = "a";
    replace.Replace_After = "b";
    for (const std::vector<std::string>& listed : {std::vector<std::string>{"a", "b"}, {"b", "a"}}) {
        RemoveTree(dir.Path());
        MakeDir(dir.Path());
        MakeFiles({"a", "b"});
        host.answers = {TOverwriteAnswer::oaYes};
        ASSERT_TRUE(Run(listed, replace)) << listed.front();
        EXPECT_EQ(Files(), (Contents{{"b", "a#"}})) << listed.front();
        Undo();
        EXPECT_EQ(Files(), Made({"a", "b"})) << listed.front();
        EXPECT_TRUE(ListNames(home.Path() + "/Trash/files").empty()) << listed.front();
        Redo();
        EXPECT_EQ(Files(), (Contents{{"b", "a#"}})) << listed.front();
        Undo();
        EXPECT_EQ(Files(), Made({"a", "b"})) << listed.front();
    }
}

TEST_P(UndoTest, RedoAsksBeforeReplacingAFileChangedSinceTheUndo) {
#ifdef _WIN32
    GTEST_SKIP() << "checks the freedesktop trash's folders; the Recycle Bin has tests of its own";
#endif
    enum class Change { None, Content, TimeOnly };
    struct Case {
        const char* what;
        Change change;
        bool anyone; // a host to ask
        std::deque<TOverwriteAnswer> answers;
        bool replaced;
    };
    const Case cases[] = {
        {"unchanged", Change::None, true, {}, true},
        {"unchanged, no one to ask", Change::None, false, {}, true},
        {"edited, yes", Change::Content, true, {TOverwriteAnswer::oaYes}, true},
        {"edited, yes to all", Change::Content, true, {TOverwriteAnswer::oaYesToAll}, true},
        {"edited, no", Change::Content, true, {TOverwriteAnswer::oaNo}, false},
        {"edited, no one to ask", Change::Content, false, {}, false},
        {"touched, no", Change::TimeOnly, true, {TOverwriteAnswer::oaNoToAll}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartOver();
        MakeFiles({"a", "a1", "b"});
        host.answers = {TOverwriteAnswer::oaYes};
        ASSERT_TRUE(Run({"a"}, Numbering(1, 1)));
        ASSERT_TRUE(Undo().leftAlone.empty());
        std::string a1 = "a1#";
        if (c.change == Change::Content) WriteFile(dir / "a1", a1 = "a1 edited since the undo");
        if (c.change == Change::TimeOnly) SetMtime(dir / "a1", 1500000000);

        RecordingHost asked;
        asked.answers = c.answers;
        TFolderRequest request = Request(fs);
        request.host = c.anyone ? &asked : nullptr;
        const TReverseResult redone = RedoBatch(request);

        EXPECT_EQ(asked.questions.size(), c.change != Change::None && c.anyone ? 1u : 0u);
        for (const auto& q : asked.questions) {
            EXPECT_EQ(q.oldName, "a");
            EXPECT_EQ(q.newName, "a1");
        }
        const std::string trashed = home.Path() + "/Trash/files/a1";
        if (c.replaced) {
            EXPECT_TRUE(redone.leftAlone.empty());
            EXPECT_EQ(Files(), (Contents{{"a1", "a#"}, {"b", "b#"}}));
            EXPECT_EQ(ReadFile(trashed), a1);
            continue;
        }
        EXPECT_EQ(Files(), (Contents{{"a", "a#"}, {"a1", a1}, {"b", "b#"}}));
        EXPECT_TRUE(ListNames(home.Path() + "/Trash/files").empty());
        ASSERT_EQ(redone.leftAlone, (std::vector<std::string>{"a1", "a"}));
        EXPECT_EQ(redone.why, (std::vector<TFailure>{TFailure::EditedSinceUndo, TFailure::Exists}));
        EXPECT_NE(LeftAloneMessage(redone).find("a1: 元に戻した後に変更されたファイルです"),
                  std::string::npos)
            << LeftAloneMessage(redone);
    }
}

TEST_P(UndoTest, TimesAndAttributesComeBack) {
    MakeFiles({"a.txt", "b.txt"});
    SetMtime(dir / "a.txt", 1000000000, 123456700);
    SetMtime(dir / "b.txt", 1100000000);
    SetReadOnly(dir / "b.txt", true);
    TRenameSettings s = Numbering(1, 0);
    s.Timestamp = true;
    s.TimestampType = 0;
    s.Datetime = "2020/01/02 03:04:05";
    s.Attribute = true;
    s.AttrReadOnly = true;
    ASSERT_TRUE(Run({"a.txt", "b.txt"}, s));
    ASSERT_TRUE(IsReadOnly(dir / "a0.txt"));

    Undo();
    EXPECT_EQ(fs.ReadModifiedTime(dir / "a.txt"), (FileTime{1000000000, 123456700}));
    EXPECT_EQ(fs.ReadModifiedTime(dir / "b.txt"), (FileTime{1100000000, 0}));
    EXPECT_FALSE(IsReadOnly(dir / "a.txt"));
    EXPECT_TRUE(IsReadOnly(dir / "b.txt"));
}

TEST_P(UndoTest, TimesChangedInPlaceComeBack) {
    MakeFiles({"a.txt"});
    SetMtime(dir / "a.txt", 1000000000);
    TRenameSettings s = ClearedRenameSettings();
    s.Timestamp = true;
    s.TimestampType = 1;
    s.TimestampHour = 2;
    ASSERT_TRUE(Run({"a.txt"}, s));
    EXPECT_EQ(Last().UndoableFiles(), 1);
    Undo();
    EXPECT_EQ(fs.ReadModifiedTime(dir / "a.txt"), (FileTime{1000000000, 0}));
}

// Files are known by their identity, not their names: a file put in the
// place of one the batch renamed is not taken for it.
TEST_P(UndoTest, FilesChangedSinceAreListedAndTheRestUndone) {
    if (ByNames()) GTEST_SKIP() << "by names, a file under a name of the journal's is taken for its file";
#ifdef _WIN32
    GTEST_SKIP() << "wine takes file numbers from Unix inodes and gives them again at once; "
                    "NTFS file references change their sequence number";
#endif
    MakeFiles({"a", "b", "c", "d"});
    TRenameSettings s = Numbering(1, 1);
    s.Timestamp = true;
    s.TimestampType = 1;
    s.TimestampHour = 1;
    ASSERT_TRUE(Run({"a", "b", "c", "d"}, s));
    RemoveTree(dir / "a1"); // gone from where the batch put it
    RemoveTree(dir / "b2");
    WriteFile(dir / "b2", "other");  // another file under its name
    WriteFile(dir / "c", "outside"); // its old name taken

    const TReverseResult result = Undo();
    EXPECT_EQ(result.restored, 1);
    EXPECT_EQ(result.leftAlone, (std::vector<std::string>{"c3", "a", "b"}));
    EXPECT_EQ(Files(), (Contents{{"b2", "other"}, {"c", "outside"}, {"c3", "c#"}, {"d", "d#"}}));
    EXPECT_EQ(LeftAloneMessage(result), "次のファイルは元に戻せませんでした。\n"
                                        "c3: 同じ名前のファイルがあります\n"
                                        "a: 見つかりません（取り外されたかもしれません）\n"
                                        "b: 見つかりません（取り外されたかもしれません）");
}

// Two files whose names the user swapped after the batch go back with their
// own contents.
TEST_P(UndoTest, NamesSwappedSinceTheBatchComeBackWithTheirContents) {
    if (ByNames()) GTEST_SKIP() << "by names, only the journal's moves are followed";
    MakeFiles({"a", "b"});
    ASSERT_TRUE(Run({"a", "b"}, Numbering(1, 1)));
    fs.MoveEntry(dir / "a1", dir / "x");
    fs.MoveEntry(dir / "b2", dir / "a1");
    fs.MoveEntry(dir / "x", dir / "b2");
    EXPECT_EQ(Undo().restored, 2);
    EXPECT_EQ(Files(), Made({"a", "b"}));
}

TEST_F(JournalTest, NothingToUndoWithoutAFinishedBatch) {
    MakeFiles({"a"});
    EXPECT_EQ(Last().UndoableFiles(), 0);
    TRenameSettings refusedAll = Numbering(1, 1);
    MakeFiles({"a1"});
    ASSERT_TRUE(Run({"a"}, refusedAll)); // answered No
    EXPECT_EQ(Last().UndoableFiles(), 0);
    EXPECT_EQ(Undo().restored, 0);
}

TEST_F(JournalTest, TheJournalLivesInTheStateFolderPerFolder) {
    TempDir other;
    const std::string first = JournalPathFor(state.Path(), dir.Path(), fs);
    EXPECT_EQ(first.rfind(state.Path(), 0), 0u);
    EXPECT_NE(first, JournalPathFor(state.Path(), other.Path(), fs));
    EXPECT_NE(first.find(dir.Path().substr(dir.Path().find_last_of("/\\") + 1)), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Volumes, UndoTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& volume) {
                             return volume.param ? "ByNames" : "ByIdentity";
                         });

} // namespace
} // namespace yotsubane::test
