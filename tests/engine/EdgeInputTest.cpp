// SPDX-License-Identifier: MIT
// Bad input at the edges of a batch: names that outgrow the limit, and other
// programs putting folders where the batch is about to move a file.

#include <gtest/gtest.h>

#include "BatchFixture.h"

namespace yotsubane::test {
namespace {

using A = TOverwriteAnswer;

TEST_F(BatchTest, NamesThatGrowPastTheLimitStayAndStillUseTheirNumbers) {
    const std::string longest(255, 'L');
    const std::string nearly = std::string(250, 'n') + ".txt"; // 254 bytes, 260 when numbered
    MakeFiles({"a", longest, "b", nearly});
    const auto before = ContentsOf(dir.Path());
    ASSERT_TRUE(Run({"a", longest, "b", nearly}, Numbering()));
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"a000000", longest, "b000002", nearly}));
    ASSERT_EQ(host.finished.size(), 4u);
    EXPECT_EQ(host.finished[1].outcome, TFileOutcome::Failed);
    EXPECT_EQ(host.finished[3].outcome, TFileOutcome::Failed);
    EXPECT_TRUE(host.filesLeft.empty());
    ExpectNothingLost(before);
}

// Another program makes folders at the names the batch is about to use.
TEST_F(BatchTest, AFolderThatAppearsAtTheNewNameSendsTheFileHomeOrLeavesIt) {
    AllThroughTemp();
    MakeFiles({"a", "c"});
    const auto before = ContentsOf(dir.Path());
    FaultyFileSystem faulty;
    faulty.FailWhen([&](const FsCall& call) {
        if (call.op != FsOp::MoveEntry) return false;
        if (call.to == dir / "a.x") MakeDir(dir / "a.x");
        if (call.to == dir / "c.x") {
            MakeDir(dir / "c.x");
            MakeDir(dir / "c"); // its old name is taken too
        }
        return false;
    });
    TRenameSettings s = ClearedRenameSettings();
    s.Extension = true;
    s.Extention_Value = "x";
    ASSERT_TRUE(Run({"a", "c"}, s, faulty));
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"a", "a.x", "c", "c.x", "tmp0000"}));
    EXPECT_EQ(ContentAt("a"), "a#");
    EXPECT_EQ(ListNames(dir / "tmp0000"), std::set<std::string>{"c"});
    EXPECT_EQ(host.filesLeft, std::vector<std::string>{dir / "tmp0000"});
    ExpectNothingLost(before);
}

TEST_F(BatchTest, ACollidingFileReplacedByAFolderBeforeTheOverwriteStays) {
    MakeFiles({"a", "a.x"});
    FaultyFileSystem faulty;
    faulty.FailWhen([&](const FsCall& call) {
        if (call.op == FsOp::ReplaceEntry && call.to == dir / "a.x") {
            RemoveTree(dir / "a.x");
            MakeDir(dir / "a.x");
            WriteFile(dir / NativePath("a.x/inside"), "inside");
        }
        return false;
    });
    host.answers = {A::oaYes};
    TRenameSettings s = ClearedRenameSettings();
    s.Extension = true;
    s.Extention_Value = "x";
    ASSERT_TRUE(Run({"a"}, s, faulty));
    EXPECT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(ListNames(dir.Path()), (std::set<std::string>{"a", "a.x"}));
    EXPECT_EQ(ContentAt("a"), "a#");
    EXPECT_EQ(ReadFile(dir / NativePath("a.x/inside")), "inside");
    EXPECT_EQ(host.finished.at(0).outcome, TFileOutcome::Failed);
}

} // namespace
} // namespace yotsubane::test
