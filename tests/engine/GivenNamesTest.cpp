// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "JournalFixture.h"
#include "engine/GivenNames.h"
#include "engine/RenamePlan.h"

namespace yotsubane::test {
namespace {

class GivenNamesTest : public JournalTest {
protected:
    std::vector<TFolderEntry> Entries() {
        std::vector<TFolderEntry> entries;
        fs.ListFolder(dir.Path(), [&](DirEntry&& e) { entries.push_back({e.name, e.isDirectory}); });
        return entries;
    }
    TBatchStatus RunGiven(const std::vector<std::string>& names, const TRenameSettings& settings) {
        return RunBatch({.folder = dir.Path(),
                         .fs = fs,
                         .place = Place(),
                         .host = &host,
                         .names = &names,
                         .settings = &settings,
                         .given = &given});
    }
    TGivenNames given;
};

// A given name stands in for the composed one and is judged as every new
// name is; the other files keep the numbers they had.
TEST_F(GivenNamesTest, GivenNamesAreJudgedAsComposedOnes) {
    MakeFiles({"a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "f.txt", "other.txt"});
    MakeDir(dir / "sub");
    const std::vector<std::string> listed = {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "f.txt"};
    given.Set(1, "typed.txt");
    given.Set(2, "other.txt"); // held outside the batch
    given.Set(3, "typed.txt"); // an earlier file gets it
    given.Set(4, "sub");       // a folder
    given.Set(5, "bad/name.txt");
    TRenameSettings s = Numbering(1, 1);
    s.AppendSeq = false;
    s.BaseFileName = "n";
    const TPlan plan = PlanRenames(Entries(), listed, s, fs, false, nullptr, &given);
    const std::vector<std::pair<std::string, TPlanStatus>> expected = {
        {"n1.txt", TPlanStatus::Renamed},   {"typed.txt", TPlanStatus::Renamed},
        {"other.txt", TPlanStatus::Exists}, {"typed.txt", TPlanStatus::Duplicate},
        {"sub", TPlanStatus::Invalid},      {"bad/name.txt", TPlanStatus::Invalid},
    };
    ASSERT_EQ(plan.size(), expected.size());
    for (std::size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(plan[i].newName, expected[i].first) << i;
        EXPECT_EQ(plan[i].status, expected[i].second) << i;
    }
    // Without any option, only the given names change; one equal to the old
    // name changes nothing.
    TGivenNames alone;
    alone.Set(0, "a.txt");
    alone.Set(2, "z.txt");
    const TPlan bare = PlanRenames(Entries(), listed, ClearedRenameSettings(), fs, false, nullptr, &alone);
    EXPECT_EQ(bare[0].status, TPlanStatus::Unchanged);
    EXPECT_EQ(bare[1].status, TPlanStatus::Unchanged);
    EXPECT_EQ(bare[1].newName, "b.txt");
    EXPECT_EQ(bare[2].newName, "z.txt");
    EXPECT_EQ(bare[2].status, TPlanStatus::Renamed);
}

// A cycle of given names and a numbered file beside it: one batch with its
// journal, told in the history, undone and redone.
TEST_F(GivenNamesTest, ACycleOfGivenNamesIsUndoneAndRedone) {
    MakeFiles({"1.txt", "2.txt", "3.txt", "x.txt"});
    const std::vector<std::string> listed = {"1.txt", "2.txt", "3.txt", "x.txt"};
    given.Set(0, "2.txt");
    given.Set(1, "3.txt");
    given.Set(2, "1.txt");
    TRenameSettings s = Numbering(2, 1);
    s.Prefix = true;
    s.Prefix_Value = "p";
    ASSERT_EQ(RunGiven(listed, s), TBatchStatus::Done);
    const std::map<std::string, std::string> renamed = {
        {"1.txt", "3.txt#"}, {"2.txt", "1.txt#"}, {"3.txt", "2.txt#"}, {"px04.txt", "x.txt#"}};
    EXPECT_EQ(Files(), renamed);
    const THistory history = History();
    ASSERT_EQ(history.entries.size(), 1u);
    EXPECT_EQ(history.entries.back().summary, "手入力 3 件, 連番 2 桁, 接頭語 p");
    EXPECT_EQ(Undo().restored, 4);
    EXPECT_EQ(Files(), Made(listed));
    EXPECT_EQ(Redo().restored, 4);
    EXPECT_EQ(Files(), renamed);
}

// Names given alone, no option on: the batch renames the files given one and
// leaves the others where they are.
TEST_F(GivenNamesTest, GivenNamesAloneRenameOnlyTheirFiles) {
    MakeFiles({"a", "b", "c"});
    given.Set(0, "b");
    given.Set(1, "a");
    ASSERT_EQ(RunGiven({"a", "b", "c"}, ClearedRenameSettings()), TBatchStatus::Done);
    EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"a", "b#"}, {"b", "a#"}, {"c", "c#"}}));
    EXPECT_EQ(History().entries.back().summary, "手入力 2 件");
}

} // namespace
} // namespace yotsubane::test
