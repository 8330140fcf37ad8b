// SPDX-License-Identifier: MIT
// The end record of a journal against a full disk and a failing write: a
// full disk cannot keep it out, and a failure to write it is told.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <filesystem>
#include <fstream>

#include "JournalFixture.h"
#include "platform/JournalFile.h"
#include "support/FaultyFileSystem.h"
#include "support/FileSizeLimit.h"

namespace yotsubane::test {
namespace {

// A tiny tmpfs of its own, mounted while the object lives (root only).
class SmallVolume {
public:
    SmallVolume() {
        mounted_ = mount("tmpfs", folder_.Path().c_str(), "tmpfs", 0, "size=256k,mode=0700") == 0;
    }
    ~SmallVolume() {
        if (mounted_) umount2(folder_.Path().c_str(), MNT_DETACH);
    }
    SmallVolume(const SmallVolume&) = delete;
    SmallVolume& operator=(const SmallVolume&) = delete;
    bool Mounted() const { return mounted_; }
    std::string operator/(const std::string& name) const { return folder_ / name; }

    // Writes until the volume takes no more.
    void Fill() const {
        std::ofstream filler(folder_ / "filler", std::ios::binary);
        const std::string page(4096, 'x');
        while (filler.write(page.data(), static_cast<std::streamsize>(page.size())) && filler.flush()) {}
    }
    void Empty() const { std::filesystem::remove(folder_ / "filler"); }

private:
    TempDir folder_;
    bool mounted_ = false;
};

class EndRecordTest : public JournalTest {
protected:
    std::string JournalText() { return ReadWholeFile(Last().path).value_or(""); }
    // `act` just before the run's first move.
    void BeforeFirstMove(const std::function<void()>& act) {
        faulty.FailWhen([act, done = false](const FsCall& c) mutable {
            if (c.op == FsOp::MoveEntry && !done) {
                done = true;
                act();
            }
            return false;
        });
    }
    FaultyFileSystem faulty;
};

// By names every move is recorded: the journal grows page by page after
// the disk is full. A move whose record finds no place is not made (the
// file keeps its name), and the end still fits in the room kept for it.
TEST_F(EndRecordTest, AFullStateFolderStillTakesTheEnd) {
    const SmallVolume volume;
    if (!volume.Mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    std::vector<std::string> names;
    for (int k = 0; k < 200; ++k)
        names.push_back("a-rather-long-name-for-the-records-" + std::to_string(k) + ".txt");
    MakeFiles(names);
    RenumberingFileSystem renumbered{faulty};
    TJournalPlace place{volume / "state", trash.get()};
    BeforeFirstMove([&] { volume.Fill(); });
    const TBatchStatus status = Batch(names, Numbering(), host, renumbered, place);

    EXPECT_EQ(status, TBatchStatus::Done);
    const TFolderJournal last = LoadFolderJournal(dir.Path(), place, renumbered);
    ASSERT_TRUE(last.journal) << last.problem;
    EXPECT_TRUE(last.journal->ended);
    EXPECT_GT(last.journal->changed, 0);
    EXPECT_LT(last.journal->changed, 200);

    // The history takes the batch in once there is room again.
    volume.Empty();
    const TReverseResult undone = UndoBatch({.folder = dir.Path(), .fs = renumbered, .place = place});
    EXPECT_EQ(undone.status, TBatchStatus::Done);
    EXPECT_TRUE(undone.leftAlone.empty());
    EXPECT_EQ(Files(), Made(names));
}

// The end record fails for real (past the file size limit): the batch and
// the undo say so, and the next run finds the journal as one cut off.
TEST_F(EndRecordTest, AnEndThatCannotBeWrittenIsTold) {
    const std::vector<std::string> names = {"a.txt", "b.txt", "c.txt"};
    MakeFiles(names);
    std::optional<FileSizeLimit> limit;
    BeforeFirstMove([&] { limit.emplace(std::filesystem::file_size(Last().path)); });
    EXPECT_EQ(Batch(names, Numbering(2), host, faulty, Place()), TBatchStatus::EndNotWritten);
    limit.reset();
    EXPECT_EQ(Files().count("a00.txt"), 1u);
    EXPECT_TRUE(Last().Interrupted());
    const std::string message = StatusMessage(TBatchStatus::EndNotWritten, dir.Path(), Place());
    EXPECT_NE(message.find(state.Path()), std::string::npos) << message;
    EXPECT_NE(StatusMessage(TBatchStatus::Unfinished, dir.Path(), Place()).find("終わりの記録"),
              std::string::npos);
    EXPECT_NE(RecoveryQuestion({}).find("終わりの記録"), std::string::npos);
    // What recovery does then: the whole batch taken back.
    EXPECT_EQ(Recover().status, TBatchStatus::Done);
    EXPECT_EQ(Files(), Made(names));

    ASSERT_TRUE(Run(names, Numbering(2)));
    FaultyFileSystem undoing;
    undoing.FailWhen([&, done = false](const FsCall& c) mutable {
        if (c.op == FsOp::MoveEntry && !done) {
            done = true;
            limit.emplace(std::filesystem::file_size(Last().path));
        }
        return false;
    });
    const TReverseResult undone = UndoBatch(Request(undoing));
    limit.reset();
    EXPECT_EQ(undone.status, TBatchStatus::EndNotWritten);
    EXPECT_EQ(undone.restored, 3);
    EXPECT_EQ(Files(), Made(names));
}

} // namespace
} // namespace yotsubane::test
