// SPDX-License-Identifier: MIT
// A batch over a folder and the folders under it: one journal, one history
// entry, every file renamed in its own folder, undone and recovered whole.
#include "JournalFixture.h"

#include <filesystem>

#include "engine/TreeJournal.h"
#include "engine/TreeRuns.h"
#include "listing/TreeScan.h"
#include "support/FaultyFileSystem.h"

namespace yotsubane::test {
namespace {

// Relative path to content, for every file of the tree.
using Tree = std::map<std::string, std::string>;

Tree FilesOf(const std::string& root) {
    Tree files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (e.is_symlink() || !e.is_regular_file()) continue;
        files[std::filesystem::relative(e.path(), root).string()] = ReadFile(e.path().string());
    }
    return files;
}

class TreeTest : public JournalTest, public ::testing::WithParamInterface<bool> {
protected:
    TreeTest() : JournalTest(GetParam()) {}

    // Files by their relative paths; their folders are made.
    void MakeTree(const std::vector<std::string>& paths) {
        for (const auto& path : paths) {
            std::filesystem::create_directories(std::filesystem::path(dir / path).parent_path());
            WriteFile(dir / path, path + "#");
        }
    }
    static Tree Made(const std::vector<std::string>& paths) {
        Tree files;
        for (const auto& path : paths) files[path] = path + "#";
        return files;
    }
    std::vector<TTreeFolder> Scanned(IFileSystem& through, int depth = kWholeTree,
                                     const std::string& mask = "*") {
        TTreeScan scan = ScanTree(through, dir.Path(), mask, TSortOrder::soName, depth);
        unreadable = scan.unreadable;
        std::vector<TTreeFolder> folders;
        for (auto& read : scan.folders) {
            TTreeFolder f;
            f.relative = read.relative;
            f.shown = read.relative;
            f.path = read.path;
            f.id = read.id;
            f.names = read.scan.files;
            f.ids = read.scan.ids;
            f.others = read.scan.others;
            f.subfolders = read.scan.folders;
            f.listed = true;
            folders.push_back(std::move(f));
        }
        return folders;
    }
    TBatchStatus RunTree(std::vector<TTreeFolder> folders, TRenameSettings settings, bool perFolder = false) {
        NumberFolders(folders, settings, perFolder);
        return RunTreeBatch({.folder = dir.Path(),
                             .fs = fs,
                             .place = Place(),
                             .host = &host,
                             .folders = &folders,
                             .settings = &settings});
    }
    Tree Files() const { return FilesOf(dir.Path()); }

    std::vector<std::string> unreadable;
};

const std::vector<std::string> kThreeLevels = {
    "a.txt", "b.txt", "2024/c.txt", "2024/08 京都/d.txt", "2024/08 京都/e.txt", "2024/08 京都/夜/f.txt"};

TEST_P(TreeTest, AThreeLevelTreeIsRenamedInPlaceAndUndoneExactly) {
    MakeTree(kThreeLevels);
    ASSERT_EQ(RunTree(Scanned(fs), BareNumbers()), TBatchStatus::Done);
    // Each file stays in its folder; the numbers run over the whole list.
    EXPECT_EQ(Files(), (Tree{{"1.txt", "a.txt#"},
                             {"2.txt", "b.txt#"},
                             {"2024/3.txt", "2024/c.txt#"},
                             {"2024/08 京都/4.txt", "2024/08 京都/d.txt#"},
                             {"2024/08 京都/5.txt", "2024/08 京都/e.txt#"},
                             {"2024/08 京都/夜/6.txt", "2024/08 京都/夜/f.txt#"}}));
    const Tree renamed = Files();
    // One entry for the whole tree, at the opened folder.
    ASSERT_EQ(History().entries.size(), 1u);
    EXPECT_EQ(History().entries[0].files, 6);
    EXPECT_TRUE(Last().tree.has_value());
    EXPECT_EQ(Last().UndoableFiles(), 6);

    const TReverseResult undone = Undo();
    EXPECT_EQ(undone.restored, 6);
    EXPECT_TRUE(undone.leftAlone.empty());
    EXPECT_EQ(Files(), Made(kThreeLevels));
    EXPECT_EQ(Redo().restored, 6);
    EXPECT_EQ(Files(), renamed);
    EXPECT_EQ(Undo().restored, 6);
    EXPECT_EQ(Files(), Made(kThreeLevels));
    // No temporary folder and nothing else is left in any folder.
    EXPECT_EQ(ListNames(dir / "2024"), (std::set<std::string>{"08 京都", "c.txt"}));
}

TEST_P(TreeTest, NumbersRunOverTheListOrBeginAgainInEachFolder) {
    const struct {
        bool perFolder;
        int depth;
        Tree expected;
    } cases[] = {
        {false,
         kWholeTree,
         {{"1.txt", "a.txt#"},
          {"x/2.txt", "x/b.txt#"},
          {"x/3.txt", "x/c.txt#"},
          {"x/y/4.txt", "x/y/d.txt#"}}},
        {true,
         kWholeTree,
         {{"1.txt", "a.txt#"},
          {"x/1.txt", "x/b.txt#"},
          {"x/2.txt", "x/c.txt#"},
          {"x/y/1.txt", "x/y/d.txt#"}}},
        // One level down only: x/y is not read.
        {false,
         1,
         {{"1.txt", "a.txt#"},
          {"x/2.txt", "x/b.txt#"},
          {"x/3.txt", "x/c.txt#"},
          {"x/y/d.txt", "x/y/d.txt#"}}},
    };
    for (const auto& c : cases) {
        StartOver();
        MakeTree({"a.txt", "x/b.txt", "x/c.txt", "x/y/d.txt"});
        ASSERT_EQ(RunTree(Scanned(fs, c.depth), BareNumbers(), c.perFolder), TBatchStatus::Done);
        EXPECT_EQ(Files(), c.expected) << c.perFolder << " " << c.depth;
    }
}

// A new name that only another folder holds is free; one that a file of the
// same folder holds is not.
TEST_P(TreeTest, ConflictsAreJudgedWithinEachFolder) {
    MakeTree({"x/a.txt", "y/a.txt", "y/keep.txt"});
    TRenameSettings s = ClearedRenameSettings();
    s.Replace = true;
    s.Replace_Before = "a";
    s.Replace_After = "keep";
    host.fallback = TOverwriteAnswer::oaNo;
    ASSERT_EQ(RunTree(Scanned(fs, kWholeTree, "a.*"), s), TBatchStatus::Done);
    EXPECT_EQ(Files(),
              (Tree{{"x/keep.txt", "x/a.txt#"}, {"y/a.txt", "y/a.txt#"}, {"y/keep.txt", "y/keep.txt#"}}));
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0].newName, std::filesystem::path("y/keep.txt").string());
}

TEST_P(TreeTest, ALinkToAFolderIsNotFollowed) {
    MakeTree({"a.txt", "real/b.txt"});
    std::filesystem::create_directory_symlink("real", dir / "link");
    std::filesystem::create_directory_symlink(".", dir / "real/loop");
    const std::vector<TTreeFolder> folders = Scanned(fs);
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[1].relative, "real");
    ASSERT_EQ(RunTree(folders, BareNumbers()), TBatchStatus::Done);
    EXPECT_EQ(Files(), (Tree{{"1.txt", "a.txt#"}, {"real/3.txt", "real/b.txt#"}}));
    // The links are entries of their folders, renamed as files are: each
    // still leads where it led.
    EXPECT_EQ(std::filesystem::read_symlink(dir / "2"), "real");
    EXPECT_EQ(std::filesystem::read_symlink(dir / "real/4"), ".");
}

// Root reads any folder, so the folder's reading fails by injection.
TEST_P(TreeTest, AnUnreadableSubfolderIsReportedAndSkipped) {
    MakeTree({"a.txt", "locked/b.txt", "open/c.txt"});
    FaultyFileSystem faulty;
    faulty.FailWhen([](const FsCall& c) { return c.op == FsOp::ListFolder && c.path.ends_with("locked"); },
                    TFailure::Denied);
    const std::vector<TTreeFolder> folders = Scanned(faulty);
    EXPECT_EQ(unreadable, std::vector<std::string>{"locked"});
    ASSERT_EQ(RunTree(folders, BareNumbers()), TBatchStatus::Done);
    EXPECT_EQ(Files(),
              (Tree{{"1.txt", "a.txt#"}, {"locked/b.txt", "locked/b.txt#"}, {"open/2.txt", "open/c.txt#"}}));
}

// Someone renames a folder between the reading and the batch, and puts
// another in its place: its files are reported, nothing of either moves,
// and the rest is one batch to undo. A volume without identities can tell
// only a folder gone.
TEST_P(TreeTest, AFolderRenamedByAnotherIsReportedAndLeftAlone) {
    MakeTree({"a.txt", "x/b.txt", "y/c.txt"});
    const std::vector<TTreeFolder> folders = Scanned(fs);
    std::filesystem::rename(dir / "x", dir / "moved");
    Tree after{{"1.txt", "a.txt#"}, {"moved/b.txt", "x/b.txt#"}, {"y/3.txt", "y/c.txt#"}};
    Tree undone{{"a.txt", "a.txt#"}, {"moved/b.txt", "x/b.txt#"}, {"y/c.txt", "y/c.txt#"}};
    if (!GetParam()) {
        std::filesystem::create_directory(dir / "x");
        WriteFile(dir / "x/b.txt", "other");
        after["x/b.txt"] = undone["x/b.txt"] = "other";
    }
    ASSERT_EQ(RunTree(folders, BareNumbers()), TBatchStatus::Done);
    EXPECT_EQ(Files(), after);
    const auto skipped = std::find_if(host.finished.begin(), host.finished.end(),
                                      [](const auto& f) { return f.outcome == TFileOutcome::Skipped; });
    ASSERT_NE(skipped, host.finished.end());
    EXPECT_EQ(skipped->listedName, std::filesystem::path("x/b.txt").string());
    EXPECT_EQ(Undo().restored, 2);
    EXPECT_EQ(Files(), undone);
}

// A run stopped part way: the folders done are the batch, undone as one.
TEST_P(TreeTest, AStoppedTreeIsOneBatchOfTheFoldersDone) {
    MakeTree({"a.txt", "x/b.txt", "y/c.txt"});
    std::atomic<bool> stop{false};
    std::vector<TTreeFolder> folders = Scanned(fs);
    TRenameSettings settings = BareNumbers();
    NumberFolders(folders, settings, false);
    // Stopped once the first folder has begun.
    struct StopHost : RecordingHost {
        std::atomic<bool>* stop;
        void ShowProgress(int) override { stop->store(true); }
    } stopping;
    stopping.stop = &stop;
    TJournalPlace place = Place();
    place.stop = &stop;
    const TBatchStatus status = RunTreeBatch({.folder = dir.Path(),
                                              .fs = fs,
                                              .place = place,
                                              .host = &stopping,
                                              .folders = &folders,
                                              .settings = &settings});
    EXPECT_EQ(status, TBatchStatus::Stopped);
    EXPECT_FALSE(Last().Interrupted());
    Undo();
    EXPECT_EQ(Files(), Made({"a.txt", "x/b.txt", "y/c.txt"}));
}

// The journal cut off after every record of a finished batch, with the
// files where that record found them: recovery takes every file home.
TEST_P(TreeTest, ACutOffTreeIsRecoveredFromAnyPart) {
    MakeTree({"a.txt", "x/b.txt", "x/c.txt", "y/d.txt"});
    ASSERT_EQ(RunTree(Scanned(fs), BareNumbers()), TBatchStatus::Done);
    const TFolderJournal done = Last();
    // The run cut off after its second folder: the end of the tree missing,
    // as a kill there leaves it.
    const std::string path = done.path;
    std::string text = ReadFile(path);
    const std::size_t third = text.find("\nD\t3\t");
    ASSERT_NE(third, std::string::npos);
    // The third folder's part begun, its start block torn.
    text = text.substr(0, third + 1) + "D\t3\ty\t" + std::to_string(done.tree->sections[2].id.device) + "\t" +
           std::to_string(done.tree->sections[2].id.file) + "\nB\t";
    WriteFile(path, text);
    std::filesystem::rename(dir / "y/4.txt", dir / "y/d.txt");
    EXPECT_TRUE(Last().Interrupted());
    // A batch refuses until the tree is recovered.
    std::vector<TTreeFolder> again = Scanned(fs);
    EXPECT_EQ(RunTree(again, BareNumbers()), TBatchStatus::Unfinished);
    const TReverseResult recovered = Recover();
    EXPECT_TRUE(recovered.leftAlone.empty());
    EXPECT_EQ(Files(), Made({"a.txt", "x/b.txt", "x/c.txt", "y/d.txt"}));
    EXPECT_FALSE(Last().journal.has_value());
    EXPECT_EQ(RunTree(Scanned(fs), BareNumbers()), TBatchStatus::Done);
}

// Several folders: the parts after the first name their folders by full
// paths; one entry at the first folder, undone whole, recovered whole.
TEST_P(TreeTest, SeveralFoldersAreOneBatchUndoneAndRecoveredWhole) {
    MakeTree({"a.txt", "b.txt"});
    TempDir other;
    WriteFile(other / "c.txt", "c.txt#");
    std::vector<TTreeFolder> folders = Scanned(fs);
    TTreeFolder second;
    second.relative = second.path = other.Path();
    second.shown = "other";
    second.id = fs.FileIdOf(other.Path()).value_or(TFileId{});
    second.names = {"c.txt"};
    folders.push_back(second);
    ASSERT_EQ(RunTree(folders, BareNumbers()), TBatchStatus::Done);
    EXPECT_EQ(Files(), (Tree{{"1.txt", "a.txt#"}, {"2.txt", "b.txt#"}}));
    EXPECT_EQ(FilesOf(other.Path()), (Tree{{"3.txt", "c.txt#"}}));
    EXPECT_EQ(Undo().restored, 3);
    EXPECT_EQ(FilesOf(other.Path()), (Tree{{"c.txt", "c.txt#"}}));
    EXPECT_EQ(Redo().restored, 3);
    // Cut off in the second folder's part, after its files moved.
    const std::string path = Last().path;
    std::string text = ReadFile(path);
    text.erase(text.rfind("D\nE\t"));
    WriteFile(path, text);
    EXPECT_TRUE(Last().Interrupted());
    EXPECT_TRUE(Recover().leftAlone.empty());
    EXPECT_EQ(Files(), Made({"a.txt", "b.txt"}));
    EXPECT_EQ(FilesOf(other.Path()), (Tree{{"c.txt", "c.txt#"}}));
}

INSTANTIATE_TEST_SUITE_P(ByIdentityAndByNames, TreeTest, ::testing::Bool());

// What a tree's journal must hold to be read; each broken one is refused
// whole, never read in part.
TEST(TreeJournalTest, OnlyASoundTreeIsRead) {
    const auto native = MakeNativeFileSystem();
    const std::string head = "yotsubane-journal 2\nT\tb\t/p\t2\n";
    const auto part = [](const std::string& d, const std::string& folder) {
        return d + "B\t" + folder + "\t1\t\tb\t1\t0\nF\t7\ta.txt\t-\t-\t-\nS\nE\t1\nD\n";
    };
    const std::string sound =
        head + part("D\t1\t\t1\t2\n", "/p") + part("D\t2\tx/y\t1\t3\n", "/p/x/y") + "E\t2\n";
    const struct {
        std::string text;
        bool read;
    } cases[] = {
        {sound, true},
        // Cut after a part's end: read, not ended.
        {head + part("D\t1\t\t1\t2\n", "/p"), true},
        // A part's folder that is not the tree's folder and its path.
        {head + part("D\t1\tx\t1\t2\n", "/elsewhere/x"), false},
        {head + part("D\t1\t../x\t1\t2\n", "/p/../x"), false},
        {head + part("D\t1\tx//y\t1\t2\n", "/p/x//y"), false},
        // Parts out of order, or more than the run's folders.
        {head + part("D\t2\t\t1\t2\n", "/p"), false},
        {"yotsubane-journal 2\nT\tb\t/p\t0\n" + part("D\t1\t\t1\t2\n", "/p"), false},
        // A record after the end of the run.
        {sound + "M\ttmp0001\n", false},
        // Records outside any part.
        {head + "F\t7\ta.txt\t-\t-\t-\n", false},
    };
    for (const auto& c : cases) {
        const TTreeJournalText parsed = ParseTreeJournal(c.text, *native);
        EXPECT_EQ(parsed.tree.has_value(), c.read) << c.text;
        EXPECT_EQ(parsed.problem.empty(), c.read) << c.text;
    }
    const TTreeJournalText parsed = ParseTreeJournal(sound, *native);
    ASSERT_TRUE(parsed.tree);
    EXPECT_TRUE(parsed.tree->ended);
    EXPECT_EQ(parsed.tree->changed, 2);
    ASSERT_EQ(parsed.tree->sections.size(), 2u);
    EXPECT_EQ(parsed.tree->sections[1].relative, "x/y");
    EXPECT_EQ(parsed.tree->sections[1].journal->entries[0].name, "a.txt");
    EXPECT_FALSE(ParseTreeJournal(head + part("D\t1\t\t1\t2\n", "/p"), *native).tree->ended);
}

} // namespace
} // namespace yotsubane::test
