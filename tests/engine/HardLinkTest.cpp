// SPDX-License-Identifier: MIT
// A file under several names: a name the batch did not make stays, each
// listed name gets its own new name and its own way back, and only the
// batch's own move by link, cut off, loses the name it made.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "JournalFixture.h"

namespace yotsubane::test {
namespace {

using Contents = std::map<std::string, std::string>;

// Moves by a hard link and an unlink, as on NFS and FUSE volumes, told to
// the watch before each link; the process dies at move `killAt` before it
// (`cut` false) or between the link and the unlink (`cut` true).
class LinkingFileSystem : public TForwardingFileSystem {
public:
    LinkingFileSystem(IFileSystem& inner, int killAt, bool cut)
        : TForwardingFileSystem(inner), killAt_(killAt), cut_(cut) {}

    void WatchLinks(ILinkWatch* watch) override { watch_ = watch; }
    bool MoveEntry(const std::string& from, const std::string& to) override {
        const bool last = ++moves_ == killAt_;
        if (last && !cut_) raise(SIGKILL);
        if (watch_ && !watch_->WillLink(from, to)) return false;
        std::error_code error;
        std::filesystem::create_hard_link(from, to, error);
        if (error) return false;
        if (last) raise(SIGKILL);
        return std::filesystem::remove(from, error);
    }

private:
    const int killAt_;
    const bool cut_;
    int moves_ = 0;
    ILinkWatch* watch_ = nullptr;
};

// Each case on a volume that keeps identities, and on one that gives files
// new numbers when they are renamed, where journals follow them by names.
class HardLinkTest : public JournalTest, public ::testing::WithParamInterface<bool> {
protected:
    HardLinkTest() : JournalTest(GetParam()) {}

    void Link(const std::string& name, const std::string& second) {
        std::filesystem::create_hard_link(dir / name, dir / second);
    }
    bool SameFile(const std::string& a, const std::string& b) const {
        return std::filesystem::equivalent(dir / a, dir / b);
    }
    // The batch in a child that dies as `moves` says; false when it lived.
    bool Killed(const std::vector<std::string>& names, const TRenameSettings& settings, int killAt,
                bool cut) {
        const pid_t child = fork();
        if (child == 0) {
            LinkingFileSystem linking(fs, killAt, cut);
            RecordingHost quiet;
            Batch(names, settings, quiet, linking, Place());
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFSIGNALED(status);
    }
};

// Batch, undo and redo, each step exact: a second name outside the batch,
// and two listed names of one file.
TEST_P(HardLinkTest, EveryNameGoesItsOwnWayAndBack) {
    struct Case {
        const char* what;
        std::vector<std::string> listed;
        Contents batched;
        std::vector<std::pair<std::string, std::string>> sameFile; // after the batch
    };
    const std::vector<Case> cases = {
        {"unlisted second name",
         {"a.txt", "c.txt"},
         {{"b.dat", "a.txt#"}, {"x1.txt", "a.txt#"}, {"x2.txt", "c.txt#"}},
         {{"x1.txt", "b.dat"}}},
        {"two listed names",
         {"a.txt", "b.dat", "c.txt"},
         {{"x1.txt", "a.txt#"}, {"x2.dat", "a.txt#"}, {"x3.txt", "c.txt#"}},
         {{"x1.txt", "x2.dat"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartOver();
        MakeFiles({"a.txt", "c.txt"});
        Link("a.txt", "b.dat");
        const Contents start = Files();
        TRenameSettings x = Numbering(1, 1);
        x.BaseFileName = "x";
        x.AppendSeq = false;
        ASSERT_TRUE(Run(c.listed, x));
        EXPECT_EQ(Files(), c.batched);
        for (const auto& [a, b] : c.sameFile) EXPECT_TRUE(SameFile(a, b)) << a << " " << b;

        const TReverseResult undone = Undo();
        EXPECT_TRUE(undone.leftAlone.empty());

        EXPECT_EQ(Files(), start);
        EXPECT_TRUE(SameFile("a.txt", "b.dat"));

        EXPECT_TRUE(Redo().leftAlone.empty());
        EXPECT_EQ(Files(), c.batched);
        for (const auto& [a, b] : c.sameFile) EXPECT_TRUE(SameFile(a, b)) << a << " " << b;
        EXPECT_TRUE(Undo().leftAlone.empty());
        EXPECT_EQ(Files(), start);
    }
}

// Killed before any move of a small batch, then recovered: every listed
// file has its name back, and the links the batch never touched stay.
TEST_P(HardLinkTest, ARecoveryKeepsTheNamesTheBatchNeverTouched) {
    const std::vector<std::string> listed = {"1.txt", "2.txt", "3.txt"};
    int kills = 0;
    for (int k = 1; k <= 8; ++k, ++kills) {
        SCOPED_TRACE(k);
        StartOver();
        MakeFiles(listed);
        Link("1.txt", "h1.dat");
        Link("3.txt", "h3.dat");
        const Contents start = Files();
        TRenameSettings x = Numbering(1, 1);
        x.BaseFileName = "x";
        x.AppendSeq = false;
        if (!Killed(listed, x, k, false)) break;
        const TReverseResult recovered = Recover();
        EXPECT_TRUE(recovered.leftAlone.empty());
        EXPECT_EQ(Files(), start);
        EXPECT_TRUE(SameFile("1.txt", "h1.dat"));
        EXPECT_TRUE(SameFile("3.txt", "h3.dat"));
        EXPECT_FALSE(Last().journal);
    }
    EXPECT_GE(kills, 3);
}

// The batch's own move by link cut off between the link and the unlink: the
// link it made goes, a real second name stays.
TEST_P(HardLinkTest, ACutOffMoveByLinkIsSettled) {
    const std::vector<std::string> listed = {"a.txt", "b.txt", "c.txt"};
    int kills = 0;
    for (int k = 1; k <= 6; ++k, ++kills) {
        SCOPED_TRACE(k);
        StartOver();
        MakeFiles(listed);
        Link("b.txt", "h.dat");
        const Contents start = Files();
        TRenameSettings x = Numbering(1, 1);
        x.BaseFileName = "x";
        x.AppendSeq = false;
        if (!Killed(listed, x, k, true)) break;
        Recover();
        EXPECT_EQ(Files(), start);
        EXPECT_TRUE(SameFile("b.txt", "h.dat"));
        EXPECT_FALSE(Last().journal);
    }
    EXPECT_GE(kills, 3);
}

INSTANTIATE_TEST_SUITE_P(Volumes, HardLinkTest, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "ByNames" : "ByIdentity"; });

} // namespace
} // namespace yotsubane::test
