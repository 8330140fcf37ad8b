// SPDX-License-Identifier: MIT
// Undo where the folder is not as the batch left it, or the volume is not
// like the test machine's: strangers in the way, a file that will not move,
// names that fold case, a read-only file that refuses a new time.

#include "JournalFixture.h"
#include "support/CaseFoldingFileSystem.h"
#include "support/FaultyFileSystem.h"
#include "support/ReadOnlyTimeFileSystem.h"

namespace yotsubane::test {
namespace {

using Contents = std::map<std::string, std::string>;

std::string Named(bool byNames) { return byNames ? "ByNames" : "ByIdentity"; }

// Runs on a view of the real folder that a test sets up: `View` is built on
// a fault-injecting file system, itself renumbering files when the journal
// must follow them by names.
template <typename View> class OnView : public JournalTest, public ::testing::WithParamInterface<bool> {
protected:
    OnView() : JournalTest(view) {}
    bool ByNames() const { return GetParam(); }

    FaultyFileSystem faulty;
    RenumberingFileSystem renumberedFaulty{faulty};
    View view{ByNames() ? static_cast<IFileSystem&>(renumberedFaulty) : faulty};
};

// 1.txt, 2.txt, 3.txt numbered from 2: a chain whose end is taken first, and
// x.txt apart from it.
const std::vector<std::string> kChain = {"1.txt", "2.txt", "3.txt", "x.txt"};
const Contents kChained = {
    {"2.txt", "1.txt#"}, {"3.txt", "2.txt#"}, {"4.txt", "3.txt#"}, {"5.txt", "x.txt#"}};

class ChainUndoTest : public OnView<TForwardingFileSystem> {
protected:
    static TRenameSettings ChainNumbers() {
        TRenameSettings s = BareNumbers();
        s.StartNumber = 2;
        return s;
    }
};

// A stranger takes the name the chain's head goes back to: the head stays,
// and each file waiting behind it, as the undo would have to move them
// into a temporary folder to leave them nowhere better.
TEST_P(ChainUndoTest, AStrangerAtTheHeadsNameHoldsTheWholeChain) {
    MakeFiles(kChain);
    ASSERT_TRUE(Run(kChain, ChainNumbers()));
    ASSERT_EQ(Files(), kChained);
    WriteFile(dir / "1.txt", "stranger");

    const TReverseResult result = Undo();
    EXPECT_EQ(result.leftAlone, (std::vector<std::string>{"2.txt", "3.txt", "4.txt"}));
    EXPECT_EQ(result.why, (std::vector<TFailure>(3, TFailure::Exists)));
    EXPECT_TRUE(result.tempLeft.empty());
    EXPECT_EQ(result.restored, 1);
    EXPECT_EQ(Files(), (Contents{{"1.txt", "stranger"},
                                 {"2.txt", "1.txt#"},
                                 {"3.txt", "2.txt#"},
                                 {"4.txt", "3.txt#"},
                                 {"x.txt", "x.txt#"}}));
}

// A file in the middle that cannot move holds the files behind it; the head
// before it goes home.
TEST_P(ChainUndoTest, AFileThatWillNotMoveHoldsTheFilesBehindIt) {
    MakeFiles(kChain);
    ASSERT_TRUE(Run(kChain, ChainNumbers()));
    faulty.FailWhen(
        [](const FsCall& c) {
            return c.op == FsOp::MoveEntry && c.path.ends_with("3.txt") && c.to.ends_with("2.txt");
        },
        TFailure::Busy);

    const TReverseResult result = Undo();
    EXPECT_EQ(result.leftAlone, (std::vector<std::string>{"3.txt", "4.txt"}));
    EXPECT_EQ(result.why, (std::vector<TFailure>{TFailure::Busy, TFailure::Exists}));
    EXPECT_TRUE(result.tempLeft.empty());
    EXPECT_EQ(Files(),
              (Contents{{"1.txt", "1.txt#"}, {"3.txt", "2.txt#"}, {"4.txt", "3.txt#"}, {"x.txt", "x.txt#"}}));
}

class FoldedUndoTest : public OnView<CaseFoldingFileSystem> {};

// Where names fold case, a name in another case is the same name: the undo
// must still give back each name exactly as it was spelt.
TEST_P(FoldedUndoTest, NamesComeBackInTheirExactCase) {
    TRenameSettings upper = ClearedRenameSettings();
    upper.UpperLower = true;
    upper.UpperLowerIndex = 0;
    struct Case {
        const char* what;
        std::vector<std::string> names; // made and listed in this order
        TRenameSettings settings;
        Contents renamed;
    };
    const Case cases[] = {
        {"case only", {"a.txt"}, upper, {{"A.TXT", "a.txt#"}}},
        // Each takes the other's name in another case: a swap, once folded.
        {"swap", {"2.txt", "1.TXT"}, BareNumbers(), {{"1.txt", "2.txt#"}, {"2.TXT", "1.TXT#"}}},
    };
    for (const Case& c : cases) {
        StartOver();
        MakeFiles(c.names);
        ASSERT_TRUE(Run(c.names, c.settings)) << c.what;
        ASSERT_EQ(Files(), c.renamed) << c.what;
        const TReverseResult undone = Undo();
        EXPECT_TRUE(undone.leftAlone.empty()) << c.what;
        EXPECT_TRUE(undone.tempLeft.empty()) << c.what;
        EXPECT_EQ(Files(), Made(c.names)) << c.what;
        EXPECT_TRUE(Redo().leftAlone.empty()) << c.what;
        EXPECT_EQ(Files(), c.renamed) << c.what;
    }
}

class StampUndoTest : public OnView<ReadOnlyTimeFileSystem> {};

// The old time goes back before the old mode takes write permission away,
// and the batch's time before its read-only again when it is redone.
TEST_P(StampUndoTest, TheTimeGoesBackBeforeTheReadOnlyMode) {
    // Whole hundreds of nanoseconds: what Windows keeps of a time.
    const FileTime old{1000000000, 123456700};
    struct Case {
        const char* what;
        bool readOnlyBefore;
        bool readOnlyAfter;
    };
    for (const Case c : {Case{"read-only cleared", true, false}, Case{"read-only set", false, true}}) {
        StartOver();
        MakeFiles({"a.txt"});
        SetMtime(dir / "a.txt", old.seconds, old.nanoseconds);
        SetReadOnly(dir / "a.txt", c.readOnlyBefore);
        TRenameSettings s = Numbering(1, 0);
        s.Timestamp = true;
        s.TimestampType = 0;
        s.Datetime = "2020/01/02 03:04:05";
        s.Attribute = true;
        s.AttrReadOnly = c.readOnlyAfter;
        ASSERT_TRUE(Run({"a.txt"}, s)) << c.what;
        const auto stamped = fs.ReadModifiedTime(dir / "a0.txt");
        ASSERT_TRUE(stamped) << c.what;
        ASSERT_NE(*stamped, old) << c.what;
        ASSERT_EQ(IsReadOnly(dir / "a0.txt"), c.readOnlyAfter) << c.what;

        EXPECT_TRUE(Undo().leftAlone.empty()) << c.what;
        EXPECT_EQ(fs.ReadModifiedTime(dir / "a.txt"), old) << c.what;
        EXPECT_EQ(IsReadOnly(dir / "a.txt"), c.readOnlyBefore) << c.what;
        EXPECT_TRUE(Redo().leftAlone.empty()) << c.what;
        EXPECT_EQ(fs.ReadModifiedTime(dir / "a0.txt"), stamped) << c.what;
        EXPECT_EQ(IsReadOnly(dir / "a0.txt"), c.readOnlyAfter) << c.what;
    }
}

const auto kVolumeName = [](const ::testing::TestParamInfo<bool>& volume) { return Named(volume.param); };
INSTANTIATE_TEST_SUITE_P(Volumes, ChainUndoTest, ::testing::Bool(), kVolumeName);
INSTANTIATE_TEST_SUITE_P(Volumes, FoldedUndoTest, ::testing::Bool(), kVolumeName);
INSTANTIATE_TEST_SUITE_P(Volumes, StampUndoTest, ::testing::Bool(), kVolumeName);

} // namespace
} // namespace yotsubane::test
