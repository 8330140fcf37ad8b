// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>

#include "BatchFixture.h"

namespace yotsubane::test {
namespace {

using A = TOverwriteAnswer;

// Numbers follow the order of the list, not of the alphabet: c.jpg is listed first and becomes
// c001.jpg, a.txt second and a002.txt. Each file holds its first name plus "#", so the content at
// a new name tells which file arrived there. Progress is the whole part of 100 * done / 3, hence
// 33, 66, 100.
TEST_F(BatchTest, NumbersFilesInListOrderThroughATemporaryFolder) {
    MakeFiles({"b.txt", "a.txt", "c.jpg"});
    const auto before = ContentsOf(dir.Path());
    ASSERT_TRUE(Run({"c.jpg", "a.txt", "b.txt"}, Numbering(3, 1)));
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"a002.txt", "b003.txt", "c001.jpg"}));
    EXPECT_EQ(ContentAt("c001.jpg"), "c.jpg#");
    EXPECT_EQ(host.progress, (std::vector<int>{33, 66, 100}));
    EXPECT_TRUE(host.questions.empty());
    EXPECT_TRUE(host.filesLeft.empty());
    ExpectNothingLost(before);
}

TEST_F(BatchTest, OneFileShowsAHundredAtOnce) {
    MakeFiles({"a"});
    ASSERT_TRUE(Run({"a"}, Numbering()));
    EXPECT_EQ(host.progress, std::vector<int>{100});
}

// With AppendSeq off and no base name given, a new name is just the number and the old extension.
// Listed as 2.txt, 1.txt the files get 1.txt and 2.txt, so each wants a name that the other still
// holds. Such a name belongs to the batch itself and must not raise an overwrite question.
TEST_F(BatchTest, FilesSwapNamesWithoutAQuestion) {
    MakeFiles({"1.txt", "2.txt"});
    TRenameSettings s = Numbering(1, 1);
    s.AppendSeq = false;
    ASSERT_TRUE(Run({"2.txt", "1.txt"}, s));
    EXPECT_EQ(ContentAt("1.txt"), "2.txt#");
    EXPECT_EQ(ContentAt("2.txt"), "1.txt#");
    EXPECT_TRUE(host.questions.empty());
}

// A file whose new name is its own never moves, whichever way the others go.
TEST_F(BatchTest, AnUnchangedNameNeverMoves) {
    for (const auto strategy : {TBatchStrategy::AllThroughTemp, TBatchStrategy::DirectWherePossible}) {
        extras.strategy = strategy;
        StartOver({"a.txt"});
        TRenameSettings s = ClearedRenameSettings();
        s.Replace = true;
        s.Replace_Before = "zz";
        FaultyFileSystem faulty;
        ASSERT_TRUE(Run({"a.txt"}, s, faulty));
        EXPECT_EQ(ContentAt("a.txt"), "a.txt#");
        EXPECT_EQ(faulty.CountOf(FsOp::MoveEntry), 0u);
        EXPECT_TRUE(host.questions.empty());
    }
}

// Two files of the batch get the same new name: the second asks.
// One file of the batch never overwrites another, whatever the answer
// would be: the second keeps its name and nobody is asked.
TEST_F(BatchTest, ASecondFileWithTheSameNewNameKeepsItsOwn) {
    for (const A answer : {A::oaYes, A::oaNo}) {
        StartOver({"a.txt", "a.doc"});
        const auto before = ContentsOf(dir.Path());
        TRenameSettings s = ClearedRenameSettings();
        s.Extension = true;
        s.Extention_Value = "x";
        host.answers = {answer};
        ASSERT_TRUE(Run({"a.txt", "a.doc"}, s));
        EXPECT_TRUE(host.questions.empty());
        EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"a.doc", "a.x"}));
        EXPECT_EQ(ContentAt("a.x"), "a.txt#");
        ExpectNothingLost(before);
    }
}

// The name y2.txt belongs to a file outside the batch, so y.txt raises the one question. No answer
// is queued here, and the host's default counts as a refusal. Number 2 is spent all the same:
// z.txt becomes z3.txt, not z2.txt.
TEST_F(BatchTest, ARefusedCollisionStillUsesItsNumber) {
    MakeFiles({"x.txt", "y.txt", "z.txt", "y2.txt"});
    const auto before = ContentsOf(dir.Path());
    ASSERT_TRUE(Run({"x.txt", "y.txt", "z.txt"}, Numbering(1, 1)));
    EXPECT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"x1.txt", "y.txt", "y2.txt", "z3.txt"}));
    EXPECT_EQ(ContentAt("y2.txt"), "y2.txt#");
    ExpectNothingLost(before);
    ASSERT_EQ(host.finished.size(), 3u);
    EXPECT_EQ(host.finished[1].outcome, TFileOutcome::Refused);
}

// Every file but the last collides with a file outside the batch.
class CollisionAnswers : public BatchTest {
protected:
    // With numbers from 1 the targets are a1, b2, c3 and d4. The first three exist already, so up
    // to three questions can come up, while d4.txt is free and shows that the batch runs on after
    // a refusal or a failure.
    void SetUp() override {
        MakeFiles({"a.txt", "b.txt", "c.txt", "d.txt", "a1.txt", "b2.txt", "c3.txt"});
        before = ContentsOf(dir.Path());
    }
    // It returns void because gtest's ASSERT macros leave the function with a plain return.
    void RunAll() { ASSERT_TRUE(Run({"a.txt", "b.txt", "c.txt", "d.txt"}, Numbering(1, 1))); }
    std::multiset<std::string> before;
};

TEST_F(CollisionAnswers, NoToAllRefusesTheRestAndTheNextBatchAsksAgain) {
    host.answers = {A::oaNo, A::oaNoToAll};
    RunAll();
    EXPECT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(ListNames(dir.Path()),
              (std::set<std::string>{"a.txt", "a1.txt", "b.txt", "b2.txt", "c.txt", "c3.txt", "d4.txt"}));
    ExpectNothingLost(before);
    // Clearing the list makes the next count belong to the second batch alone. One question there
    // means that the "no to all" ended with the batch that received it.
    host.questions.clear();
    host.answers = {A::oaNo};
    ASSERT_TRUE(Run({"a.txt"}, Numbering(1, 1)));
    EXPECT_EQ(host.questions.size(), 1u);
}

// The plain no protects a1.txt only. The yes given for b.txt also settles c.txt, so two questions
// serve three collisions, and the old contents of b2.txt and c3.txt are the two allowed to vanish.
TEST_F(CollisionAnswers, YesToAllOverwritesTheRest) {
    host.answers = {A::oaNo, A::oaYesToAll};
    RunAll();
    EXPECT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(ListNames(dir.Path()),
              (std::set<std::string>{"a.txt", "a1.txt", "b2.txt", "c3.txt", "d4.txt"}));
    EXPECT_EQ(ContentAt("b2.txt"), "b.txt#");
    EXPECT_EQ(ContentAt("c3.txt"), "c.txt#");
    ExpectNothingLost(before, {"b2.txt#", "c3.txt#"});
}

// The user agrees to each overwrite, but the replacing step itself fails. Both files must then
// survive under their old names, which rules out deleting the existing file before the new one is
// in place. The outcome is Failed, not Refused, since the answer was yes.
TEST_F(CollisionAnswers, AFailedReplaceKeepsTheExistingFile) {
    FaultyFileSystem faulty;
    faulty.FailWhen(OpIs(FsOp::ReplaceEntry));
    // The fallback answers any question for which no answer is queued, so the test need not count
    // the collisions.
    host.fallback = A::oaYes;
    ASSERT_TRUE(Run({"a.txt", "b.txt", "c.txt", "d.txt"}, Numbering(1, 1), faulty));
    EXPECT_EQ(ContentAt("a1.txt"), "a1.txt#");
    EXPECT_EQ(ContentAt("a.txt"), "a.txt#");
    ExpectNothingLost(before);
    EXPECT_EQ(host.finished[0].outcome, TFileOutcome::Failed);
}

// When no rule changes a name, attributes are set where the files are. The missing file is Skipped
// but still counts as a step, so progress reaches 100 after three entries.
TEST_F(BatchTest, OnlyTimeAndAttributesMakeNoTemporaryFolder) {
    MakeFiles({"a", "b"});
    TRenameSettings s = ClearedRenameSettings();
    s.Attribute = true;
    s.AttrReadOnly = true;
    FaultyFileSystem faulty;
    ASSERT_TRUE(Run({"b", "a", "missing"}, s, faulty));
    EXPECT_EQ(faulty.CountOf(FsOp::MakeFolder), 0u);
    EXPECT_EQ(faulty.CountOf(FsOp::MoveEntry), 0u);
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(host.progress, (std::vector<int>{33, 66, 100}));
    // The mask picks out the one bit under test; other attribute bits may be set as well.
    EXPECT_EQ(*fs.ReadAttributes(dir / "a") & faReadOnly, faReadOnly);
    EXPECT_EQ(host.finished[2].outcome, TFileOutcome::Skipped);
}

// The two taken names are found out in different ways. tmp0000 is a folder and is passed over
// without a try; tmp0001 is a plain file, which shows only when making the folder fails. The
// recorded calls therefore start at tmp0001 and include the failed one. Afterwards tmp0002 is gone
// and both strangers remain.
TEST_F(BatchTest, TakenTemporaryNamesAreSkipped) {
    AllThroughTemp();
    MakeDir(dir / "tmp0000");
    WriteFile(dir / "tmp0001", "file");
    MakeFiles({"a"});
    FaultyFileSystem faulty;
    ASSERT_TRUE(Run({"a"}, Numbering(), faulty));
    std::vector<std::string> made;
    for (const auto& call : faulty.Calls())
        if (call.op == FsOp::MakeFolder) made.push_back(call.path);
    EXPECT_EQ(made, (std::vector<std::string>{dir / "tmp0001", dir / "tmp0002"}));
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"a000000", "tmp0000", "tmp0001"}));
}

// Every candidate name is reported as an existing folder, so the search gives up after 10000
// checks, the number that four digits allow from tmp0000 on. The batch must return false before it
// moves a file or shows progress.
TEST_F(BatchTest, NoTemporaryFolderMeansNothingIsTouched) {
    AllThroughTemp();
    MakeFiles({"a", "b"});
    FaultyFileSystem faulty;
    faulty.PretendFolderWhen(OpOn(FsOp::FolderExists, NativePath("/tmp")));
    EXPECT_FALSE(Run({"a", "b"}, Numbering(), faulty));
    EXPECT_EQ(faulty.CountOf(FsOp::FolderExists), 10000u);
    EXPECT_EQ(faulty.CountOf(FsOp::MoveEntry), 0u);
    EXPECT_TRUE(host.progress.empty());
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"a", "b"}));
}

// Here the whole batch needs a temporary folder, and one cannot be made in a locked folder. That
// is a refusal of the batch, unlike direct renames, where each file fails by itself.
TEST_F(BatchTest, AnUnwritableFolderRefusesTheBatch) {
    AllThroughTemp();
    MakeFiles({"a", "b"});
    const UnwritableScope locked(dir.Path());
    if (!locked.Active()) GTEST_SKIP() << "this file system cannot make a folder unwritable";
    EXPECT_FALSE(Run({"a", "b"}, Numbering()));
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"a", "b"}));
}

TEST_F(BatchTest, AFileThatCannotGoHomeIsReportedOnce) {
    AllThroughTemp();
    MakeFiles({"a", "b", "c"});
    const auto before = ContentsOf(dir.Path());
    FaultyFileSystem faulty;
    // a and b cannot take their new names, and neither can go back.
    faulty.FailWhen([](const FsCall& c) {
        return c.op == FsOp::MoveEntry && c.path.find(NativePath("/tmp0000/")) != std::string::npos &&
               c.path.find(NativePath("/tmp0000/c")) == std::string::npos;
    });
    ASSERT_TRUE(Run({"a", "b", "c"}, Numbering(), faulty));
    // Two files are stuck, yet the folder that holds them is named once. It must not be removed
    // while they are in it.
    EXPECT_EQ(host.filesLeft, std::vector<std::string>{dir / "tmp0000"});
    EXPECT_EQ(ListNames(dir / "tmp0000"), (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"c000002", "tmp0000"}));
    EXPECT_EQ(host.finished[0].outcome, TFileOutcome::LeftInTemp);
    ExpectNothingLost(before);
}

// A number is given only to a file that made it into the folder. The move of a fails and "gone"
// does not exist, so b gets 000000, though it is second in the list. Progress still counts all
// three entries.
TEST_F(BatchTest, AFileThatCannotGoInIsLeftOutWithoutANumber) {
    AllThroughTemp();
    MakeFiles({"a", "b"});
    FaultyFileSystem faulty;
    faulty.FailWhen(OpTo(FsOp::MoveEntry, NativePath("/tmp0000/a")));
    ASSERT_TRUE(Run({"a", "b", "gone"}, Numbering(), faulty));
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"a", "b000000"}));
    EXPECT_EQ(host.progress, (std::vector<int>{33, 66, 100}));
}

// Names the file system refuses send the file back to its old name, and a
// name with a separator never moves a file out of its folder.
TEST_F(BatchTest, RefusedNewNamesReturnTheFile) {
    // Each case lists one file and a rule whose result cannot be used. All must end alike: the old
    // name kept, no question asked, outcome Failed.
    struct Case {
        const char* label;
        std::string listed;
        TRenameSettings settings;
    };
    TRenameSettings intoSubfolder = ClearedRenameSettings();
    intoSubfolder.Prefix = true;
    // The new name would be "sub/a.txt". The folder sub exists, so a plain move to that path could
    // succeed and take the file out of its folder.
    intoSubfolder.Prefix_Value = "sub/";
    TRenameSettings onlyDots = ClearedRenameSettings();
    onlyDots.Replace = true;
    onlyDots.Replace_Before = "abc";
    // The name of 250 bytes grows by six digits to 256, one more than the 255 a name may have.
    TRenameSettings tooLong = Numbering();
    TRenameSettings ontoFolder = ClearedRenameSettings();
    ontoFolder.Extension = true;
    // sub.x would become sub.d, which is a folder. An overwrite question makes sense for files
    // only, so this one fails without asking.
    ontoFolder.Extention_Value = "d";
    const Case cases[] = {
        {"separator", "a.txt", intoSubfolder},
        {"nothing left after the dots", "abc", onlyDots},
        {"too long", std::string(250, 'n'), tooLong},
        {"a folder has the name", "sub.x", ontoFolder},
    };
    MakeDir(dir / "sub");
    MakeDir(dir / "sub.d");
    for (const auto& c : cases) {
        // A fresh host keeps the results of one case out of the next; the listed file is removed
        // at the end of the loop for the same reason, as the folder's names are compared exactly.
        host = {};
        WriteFile(dir / c.listed, "content");
        ASSERT_TRUE(Run({c.listed}, c.settings)) << c.label;
        EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{c.listed, "sub", "sub.d"})) << c.label;
        EXPECT_TRUE(ListNames(dir / "sub").empty()) << c.label;
        EXPECT_TRUE(host.questions.empty()) << c.label;
        ASSERT_EQ(host.finished.size(), 1u);
        EXPECT_EQ(host.finished[0].outcome, TFileOutcome::Failed) << c.label;
        RemoveTree(dir / c.listed);
    }
}

// The extension rule with no value set turns archive.tar.gz into "archive.tar.", and the final dot
// is then dropped. In the second batch "keep." must be found under its exact listed name, dot
// included, and only its new name "pkeep." loses the dot.
TEST_F(BatchTest, FinalDotsOfANewNameAreDropped) {
    MakeFiles({"archive.tar.gz"});
    WriteFileExactName(dir.Path(), "keep.", "keep.#"); // as Windows itself would not make it
    TRenameSettings s = ClearedRenameSettings();
    s.Extension = true;
    ASSERT_TRUE(Run({"archive.tar.gz"}, s));
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"archive.tar", "keep."}));
    // A listed name that ends in a dot still goes out and back whole.
    TRenameSettings prefix = ClearedRenameSettings();
    prefix.Prefix = true;
    prefix.Prefix_Value = "p";
    ASSERT_TRUE(Run({"keep."}, prefix));
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"archive.tar", "pkeep"}));
}

// Of the listed entries only "a" is a plain name of a file in the work folder. The others must
// take no number either: "a" stands third and still becomes a000000.
TEST_F(BatchTest, ListedNamesThatAreNoPlainNamesArePassedOver) {
    MakeDir(dir / "inner");
    WriteFile(dir / "inner/f", "inner");
    WriteFile(dir / "outside", "outside");
    TempDir work;
    WriteFile(work / "a", "a");
    MakeDir(work / "folder");
    // The path climbs out of the work folder and into the fixture's folder by its last component,
    // so it would lead to a real file if both folders share a parent.
    const std::string up =
        NativePath("../") + dir.Path().substr(dir.Path().rfind(kSeparator) + 1) + NativePath("/outside");
    std::vector<std::string> names = {up, "inner/f", "a", ".", "..", "folder"};
    // Where the native separator is not a slash, both spellings have to be passed over.
    if (kSeparator != '/') names.push_back(NativePath("inner/f"));
    ASSERT_TRUE(ExecuteRename(work.Path(), names, Numbering(), host, fs));
    EXPECT_EQ(ListNames(work.Path()), (std::set<std::string>{"a000000", "folder"}));
    EXPECT_TRUE(host.filesLeft.empty()) << "a listed folder is left where it is";
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"inner", "outside"}));
    EXPECT_EQ(ListNames(dir / "inner"), std::set<std::string>{"f"});
}

TEST_F(BatchTest, UnusualNamesWork) {
#ifdef _WIN32
    // Control characters and bytes that are no UTF-8 cannot be names there.
    const std::vector<std::string> names = {
        "-x", "--", " lead", "~$tmp", "a;b,c", "[x] (1)", "絵文字😀.PNG", "写真.JPG", std::string(255, 'L'),
    };
    const std::set<std::string> renamed = {
        "-x", "--", " lead", "~$tmp", "a;b,c", "[x] (1)", "絵文字😀.png", "写真.jpg", std::string(255, 'l'),
    };
#else
    // These names are legal bytes to the file system though awkward for text handling: a line
    // break, a tab, bytes that are not UTF-8, a leading dash. A name of 255 bytes fits exactly, as
    // the change of case does not lengthen it.
    const std::vector<std::string> names = {
        "line\nbreak",         "-x", "--", " lead", "tab\tname", "~$tmp", "bad\xFF\xFEutf8", "写真.JPG",
        std::string(255, 'L'),
    };
    const std::set<std::string> renamed = {
        "line\nbreak",         "-x", "--", " lead", "tab\tname", "~$tmp", "bad\xFF\xFEutf8", "写真.jpg",
        std::string(255, 'l'),
    };
#endif
    MakeFiles(names);
    const auto before = ContentsOf(dir.Path());
    TRenameSettings s = ClearedRenameSettings();
    // Index 1 turns to lower case the extension, or the whole name where there is none: 写真.JPG
    // becomes 写真.jpg and the row of L becomes a row of l. The remaining names come out unchanged
    // and must survive too.
    s.UpperLower = true;
    s.UpperLowerIndex = 1;
    ASSERT_TRUE(Run(names, s));
    EXPECT_EQ(ListNames(dir.Path()), renamed);
    ExpectNothingLost(before);
}

// A host that fails mid-batch must not strand files in the temporary folder.
TEST_F(BatchTest, AnErrorInTheHostSendsUnfinishedFilesHome) {
    struct ThrowingHost : RecordingHost {
        void ShowProgress(int percent) override {
            if (percent > 50) throw std::runtime_error("stop");
        }
    } throwing;
    MakeFiles({"a", "b", "c"});
    const auto before = ContentsOf(dir.Path());
    EXPECT_THROW((void)ExecuteRename(dir.Path(), {"a", "b", "c"}, Numbering(), throwing, fs),
                 std::runtime_error);
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"a000000", "b", "c"}));
    ExpectNothingLost(before);
}

} // namespace
} // namespace yotsubane::test

// The batch that renames directly where no name of the batch is in the way.
namespace yotsubane::test {
namespace {

// Without a forced trip through the temporary folder, a name that stays the same costs no file
// operation. The file still counts as Renamed, not as Skipped.
TEST_F(BatchTest, AnUnchangedNameStaysWithoutAMove) {
    MakeFiles({"a.txt"});
    TRenameSettings s = ClearedRenameSettings();
    s.Replace = true;
    s.Replace_Before = "zz";
    FaultyFileSystem faulty;
    ASSERT_TRUE(Run({"a.txt"}, s, faulty));
    EXPECT_EQ(faulty.CountOf(FsOp::MoveEntry), 0u);
    EXPECT_EQ(faulty.CountOf(FsOp::MakeFolder), 0u);
    EXPECT_EQ(host.finished[0].outcome, TFileOutcome::Renamed);
}

TEST_F(BatchTest, ABatchWithoutCollisionsNeedsNoTemporaryFolder) {
    MakeFiles({"a", "b"});
    FaultyFileSystem faulty;
    // This makes each temporary name look taken, which would refuse a batch that needs the folder.
    // Success here proves that the folder is not even looked for in vain when both new names are
    // free.
    faulty.PretendFolderWhen(OpOn(FsOp::FolderExists, NativePath("/tmp")));
    EXPECT_TRUE(Run({"a", "b"}, Numbering(), faulty));
    EXPECT_EQ(faulty.CountOf(FsOp::MakeFolder), 0u);
    EXPECT_EQ(faulty.CountOf(FsOp::MoveEntry), 2u);
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"a000000", "b000001"}));
}

// Without a folder to make, an unwritable folder fails each file instead.
TEST_F(BatchTest, AnUnwritableFolderFailsEachDirectRename) {
    MakeFiles({"a", "b"});
    const UnwritableScope locked(dir.Path());
    if (!locked.Active()) GTEST_SKIP() << "this file system cannot make a folder unwritable";
    // The batch as a whole returns true because it ran to its end; the failures are found in the
    // outcome of each file.
    EXPECT_TRUE(Run({"a", "b"}, Numbering()));
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"a", "b"}));
    ASSERT_EQ(host.finished.size(), 2u);
    EXPECT_EQ(host.finished[1].outcome, TFileOutcome::Failed);
}

// A direct rename that fails keeps its number, so later numbers stay as
// previewed; the file never left its name.
TEST_F(BatchTest, AFailedDirectRenameKeepsItsNumber) {
    MakeFiles({"a", "b"});
    FaultyFileSystem faulty;
    faulty.FailWhen(OpTo(FsOp::MoveEntry, NativePath("/a000000")));
    ASSERT_TRUE(Run({"a", "b"}, Numbering(), faulty));
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"a", "b000001"}));
    EXPECT_EQ(host.finished[0].outcome, TFileOutcome::Failed);
}

// Windows has no exchange of two names: the batch finds out at the first try.
#ifdef _WIN32
constexpr bool kCanExchange = false;
#else
// The expected counts of exchanges and moves depend on this constant; the final names and contents
// do not.
constexpr bool kCanExchange = true;
#endif

// Two files that swap names are exchanged in one step; where the file system
// cannot, one waits in the temporary folder while the other takes its name.
TEST_F(BatchTest, SwappedNamesAreExchangedAndTheRestRenamedWhereTheyAre) {
    TRenameSettings s = Numbering(1);
    s.AppendSeq = false;
    s.BaseFileName = "f";
    for (const bool exchanges : {true, false}) {
        StartOver({"x", "f0", "f1"});
        FaultyFileSystem faulty;
        if (!exchanges) faulty.RefuseExchanges();
        // The new names are f0, f1 and f2 in list order, so f1 and f0 swap while x goes to a free
        // name.
        ASSERT_TRUE(Run({"f1", "f0", "x"}, s, faulty));
        EXPECT_EQ(ContentAt("f0"), "f1#");
        EXPECT_EQ(ContentAt("f1"), "f0#");
        EXPECT_EQ(ContentAt("f2"), "x#");
        EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"f0", "f1", "f2"}));
        // After RefuseExchanges the batch does not even try one. Where the platform lacks the
        // call, the first try is still counted although it fails.
        EXPECT_EQ(faulty.CountOf(FsOp::ExchangeEntries), exchanges ? 1u : 0u);
        // With an exchange only x is moved. Without it there are four moves: one of the pair into
        // the folder, the other to its new name, the first out again, and x.
        EXPECT_EQ(faulty.CountOf(FsOp::MoveEntry), exchanges && kCanExchange ? 1u : 4u);
    }
}

// A cycle of k files takes k-1 exchanges, a chain one move a file from its
// end; an exchange that fails sends every file through the temporary folder.
TEST_F(BatchTest, ChainsAndCyclesTakeOneStepAFile) {
    TRenameSettings s = Numbering(1);
    s.AppendSeq = false;
    s.BaseFileName = "f";
    struct Case {
        const char* label;
        std::vector<std::string> listed;
        bool failExchange;
        // Both counts are of calls made, failed ones included.
        std::size_t exchanges;
        std::size_t moves;
    };
    // In the cycle, exchanging f0 with f1, then f1 with f2, then f2 with f3 puts all four right.
    // Without exchanges one file goes in, three move directly and one comes out: five moves. The
    // chain starts with f1 going to the free f0, which frees f1 for f2, and so on. After a failed
    // exchange all four go in and out, hence eight.
    const Case cases[] = {
        {"a cycle of four", {"f1", "f2", "f3", "f0"}, false, kCanExchange ? 3u : 1u, kCanExchange ? 0u : 5u},
        {"a chain of three and a free end", {"f1", "f2", "f3"}, false, 0, 3},
        {"a failed exchange", {"f1", "f2", "f3", "f0"}, true, 1, 8},
    };
    for (const auto& c : cases) {
        StartOver(c.listed);
        FaultyFileSystem faulty;
        if (c.failExchange) faulty.FailWhen(OpIs(FsOp::ExchangeEntries));
        ASSERT_TRUE(Run(c.listed, s, faulty)) << c.label;
        // New names are numbered in list order, so f0 must hold the content of the first listed
        // file, f1 that of the second.
        for (std::size_t i = 0; i < c.listed.size(); ++i)
            EXPECT_EQ(ContentAt("f" + std::to_string(i)), c.listed[i] + "#") << c.label;
        EXPECT_EQ(faulty.CountOf(FsOp::ExchangeEntries), c.exchanges) << c.label;
        EXPECT_EQ(faulty.CountOf(FsOp::MoveEntry), c.moves) << c.label;
        EXPECT_FALSE(fs.FolderExists(dir / "tmp0000")) << c.label;
    }
}

// A name that changes only in case goes out and back, whatever the volume.
TEST_F(BatchTest, ACaseOnlyChangePassesThroughTheFolder) {
    // The two moves both belong to "a". "B" is in upper case already and is not moved.
    MakeFiles({"a", "B"});
    TRenameSettings s = ClearedRenameSettings();
    s.UpperLower = true;
    FaultyFileSystem faulty;
    ASSERT_TRUE(Run({"a", "B"}, s, faulty));
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"A", "B"}));
    EXPECT_EQ(faulty.CountOf(FsOp::MoveEntry), 2u);
}

// Which files pass through the temporary folder: those whose old name another
// file takes, earlier or later, and those whose name changes only in case;
// not those of a chain that ends at a free name.
TEST_F(BatchTest, OnlyFilesInTheWayOfOthersPassThroughTheFolder) {
    TRenameSettings base = Numbering(1);
    base.AppendSeq = false;
    base.BaseFileName = "f";
    TRenameSettings replace = ClearedRenameSettings();
    replace.Replace = true;
    replace.Replace_Before = "a";
    replace.Replace_After = "b";
    TRenameSettings upper = ClearedRenameSettings();
    upper.UpperLower = true;
    struct Case {
        const char* label;
        std::vector<std::string> files;
        std::vector<std::string> listed;
        TRenameSettings settings;
        std::set<std::string> through;
        std::set<std::string> after;
    };
    const Case cases[] = {
        {"a chain, its end first", {"f1", "f2", "x"}, {"f1", "f2", "x"}, base, {}, {"f0", "f1", "f2"}},
        {"a later file's name", {"x", "f0"}, {"x", "f0"}, base, {}, {"f0", "f1"}},
        {"a missing file's name is no file's", {"x"}, {"x", "f0"}, base, {}, {"f0"}},
        {"a file that keeps its name stays", {"a", "b"}, {"b", "a"}, replace, {}, {"a", "b"}},
        {"a change of case", {"a", "B"}, {"a", "B"}, upper, {"a"}, {"A", "B"}},
        {"nothing in the way", {"a", "c"}, {"a", "c"}, base, {}, {"f0", "f1"}},
    };
    for (const auto& c : cases) {
        StartOver(c.files);
        FaultyFileSystem faulty;
        ASSERT_TRUE(Run(c.listed, c.settings, faulty)) << c.label;
        std::set<std::string> through;
        const std::string temp = dir / "tmp0000";
        for (const auto& call : faulty.Calls())
            if (call.op == FsOp::MoveEntry && call.to.rfind(temp, 0) == 0)
                through.insert(call.to.substr(temp.size() + 1));
        EXPECT_EQ(through, c.through) << c.label;
        EXPECT_EQ(ListNames(dir.Path()), c.after) << c.label;
    }
}

// One file that cannot go in would shift the numbers after it: the batch then
// sends every file through the folder, as the present scheme does. (Without
// exchanges f1 is the one of the pair to wait in the temporary folder.)
TEST_F(BatchTest, AMarkedFileThatCannotGoInFallsBackToTheFolderForAll) {
    MakeFiles({"b", "f1", "f0"});
    TRenameSettings s = Numbering(1);
    s.AppendSeq = false;
    s.BaseFileName = "f";
    FaultyFileSystem faulty;
    faulty.RefuseExchanges();
    faulty.FailWhen(OpTo(FsOp::MoveEntry, NativePath("/tmp0000/f1")));
    // The first plan is f1 to f0, f0 to f1 and b to f2. As f1 cannot go in, it is skipped without
    // a number and the rest move up: f0 gets number 0 and so its own name, b gets number 1.
    ASSERT_TRUE(Run({"f1", "f0", "b"}, s, faulty));
    EXPECT_EQ(ContentAt("f1"), "f1#");
    EXPECT_EQ(ContentAt("f0"), "f0#");
    EXPECT_EQ(host.finished[0].outcome, TFileOutcome::Skipped);
    EXPECT_EQ(host.finished[1].newName, "f0");
    // The name f1 is still held by the skipped file, so b is offered a taken name; the content
    // check on f1 shows that it was not overwritten.
    EXPECT_EQ(host.finished[2].newName, "f1");
    EXPECT_FALSE(fs.FolderExists(dir / "tmp0000"));
}

} // namespace
} // namespace yotsubane::test
