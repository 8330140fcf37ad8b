// SPDX-License-Identifier: MIT
// An undo killed while files of its batch wait in its temporary folder, then
// recovered: whichever way the recovery takes the folder, every file ends
// under one of its two names, none in a temporary folder, and the history
// can take the next step from there.

#include "JournalFixture.h"
#include "KillerChild.h"

namespace yotsubane::test {
namespace {

using Contents = std::map<std::string, std::string>;

// A cycle of three, of which the undo sets one file aside in a temporary
// folder, and a chain (batch_killer numbers them in reverse).
const std::vector<std::string> kMixed = {"2.txt", "3.txt", "1.txt", "5.txt", "z.txt"};
const Contents kRenamed = {
    {"1.txt", "2.txt#"}, {"2.txt", "3.txt#"}, {"3.txt", "1.txt#"}, {"4.txt", "5.txt#"}, {"5.txt", "z.txt#"}};

class UndoKilledTest : public JournalTest, public ::testing::WithParamInterface<bool> {
protected:
    UndoKilledTest() : JournalTest(GetParam()) {}

    // The batch runs whole in a child, whose undo kills itself at its k-th
    // move (`cut` as batch_killer takes it); false when the undo ended first.
    bool UndoKilled(const std::string& cut, int k) {
        MakeFiles(kMixed);
        return KilledChild(dir.Path(), state.Path(), home.Path() + "/Trash",
                           (GetParam() ? "renumbered/undo" : "undo") + cut, k, kMixed);
    }

    // Files waiting in the folder's temporary folders.
    std::size_t Waiting() const {
        std::size_t waiting = 0;
        for (const auto& name : ListNames(dir.Path()))
            if (name.rfind("tmp", 0) == 0 && FolderExists(dir / name))
                waiting += ListNames(dir / name).size();
        return waiting;
    }
    bool FolderExists(const std::string& path) const { return native->FolderExists(path); }
};

TEST_P(UndoKilledTest, FilesInTheTemporaryFolderComeOutOnRecovery) {
    const Contents made = Made(kMixed);
    for (const std::string cut : {"", "+done", "+linked"}) {
        int caught = 0;
        for (int k = 1;; ++k) {
            StartOver();
            if (!UndoKilled(cut, k)) break;
            if (Waiting() == 0) continue;
            ++caught;
            const std::string step = cut + std::to_string(k);
            ASSERT_TRUE(Last().Interrupted()) << step;

            const TReverseResult result = Recover();
            EXPECT_TRUE(result.leftAlone.empty()) << step;
            EXPECT_TRUE(result.tempLeft.empty()) << step;
            EXPECT_FALSE(Last().Interrupted()) << step;
            // Back where the batch left the folder, or the undo finished.
            const Contents now = Files();
            ASSERT_TRUE(now == kRenamed || now == made) << step;
            // The history takes the step that is left, and only that.
            if (now == kRenamed) {
                EXPECT_TRUE(Undo().leftAlone.empty()) << step;
                EXPECT_EQ(Files(), made) << step;
            } else {
                EXPECT_TRUE(Redo().leftAlone.empty()) << step;
                EXPECT_EQ(Files(), kRenamed) << step;
            }
        }
        EXPECT_GT(caught, 0) << "no kill of" << cut << " found a file in the temporary folder";
    }
}

INSTANTIATE_TEST_SUITE_P(Volumes, UndoKilledTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& volume) {
                             return volume.param ? "ByNames" : "ByIdentity";
                         });

} // namespace
} // namespace yotsubane::test
