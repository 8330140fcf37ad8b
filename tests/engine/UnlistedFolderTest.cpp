// SPDX-License-Identifier: MIT
// Each listing of a batch, an undo or a recovery failing in turn, and each
// step that gives a file its time and mode back: a run either refuses with
// nothing moved, or ends with what it did all recorded and told. A folder
// that could not be listed once must never yield a journal that knows no
// file, nor a restore that leaves a time or mode wrong unsaid.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>

#include "JournalFixture.h"
#include "engine/ExecuteRename.h"
#include "support/FaultyFileSystem.h"

namespace yotsubane::test {
namespace {

// The n-th call of `op` (from 1) fails, for `why`.
FaultyFileSystem::Rule NthOf(FsOp op, int n) {
    auto seen = std::make_shared<int>(0);
    return [op, n, seen](const FsCall& c) { return c.op == op && ++*seen == n; };
}

struct Look {
    FileTime modified;
    std::uint32_t mode = 0;
    bool operator==(const Look&) const = default;
};

class UnlistedFolderTest : public JournalTest {
protected:
    const std::vector<std::string> names{"a.txt", "b.txt", "c.txt"};

    // Names to new numbers, a time and read-only: every restore step has work.
    static TRenameSettings Stamping() {
        TRenameSettings s = Numbering();
        s.Timestamp = true;
        s.TimestampType = 0;
        s.Datetime = "2024/01/02 03:04:05";
        s.Attribute = true;
        s.AttrReadOnly = true;
        return s;
    }

    void Fresh() {
        StartOver();
        MakeFiles(names);
        for (const auto& name : names) {
            ASSERT_TRUE(fs.WriteModifiedTime(dir / name, FileTime{1'600'000'000, 250'000'000}));
#ifndef _WIN32
            ASSERT_TRUE(fs.WriteMode(dir / name, 0640)); // the mode there is the attributes
#endif
        }
    }
    std::map<std::string, Look> Looks() {
        std::map<std::string, Look> looks;
        for (const auto& name : ListNames(dir.Path()))
            looks[name] = {fs.ReadModifiedTime(dir / name).value_or(FileTime{}),
                           fs.ReadMode(dir / name).value_or(0)};
        return looks;
    }
    // How many calls of `op` a run makes with nothing failing.
    template <typename Run> static int CallsOf(FsOp op, Run run) {
        FaultyFileSystem counting;
        run(counting);
        return static_cast<int>(counting.CountOf(op));
    }
    TBatchStatus BatchThrough(IFileSystem& through, const TRenameSettings& s) {
        return Batch(names, s, host, through, Place());
    }
    // The journal of the batch just run, as one cut off before its end.
    void CutOffTheEnd() {
        const std::string path = Last().path;
        std::string text = ReadFile(path);
        const auto end = text.rfind("\nE\t");
        ASSERT_NE(end, std::string::npos) << text;
        text.erase(end + 1);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        ASSERT_TRUE(Last().Interrupted());
    }
};

// A batch that lists the folder itself (an order list, the window): each of
// its listings failing refuses it whole, or the journal it keeps still
// undoes every file.
TEST_F(UnlistedFolderTest, EachListingOfABatchFailingRefusesItOrKeepsItUndoable) {
    for (const TRenameSettings& s : {Numbering(), Stamping()}) {
        Fresh();
        const auto start = Files();
        const auto startLooks = Looks();
        const int listings = CallsOf(FsOp::ListFolder, [&](IFileSystem& counting) {
            ASSERT_EQ(BatchThrough(counting, s), TBatchStatus::Done);
        });
        ASSERT_GT(listings, 0);
        int refused = 0;
        for (int k = 1; k <= listings; ++k) {
            Fresh();
            FaultyFileSystem faulty;
            faulty.FailWhen(NthOf(FsOp::ListFolder, k), TFailure::Denied);
            const TBatchStatus status = BatchThrough(faulty, s);
            if (status == TBatchStatus::FolderUnreadable) {
                ++refused;
                EXPECT_EQ(Files(), start) << "listing " << k;
                EXPECT_EQ(Looks(), startLooks) << "listing " << k;
                EXPECT_TRUE(History().entries.empty()) << "listing " << k;
                continue;
            }
            ASSERT_EQ(status, TBatchStatus::Done) << "listing " << k;
            EXPECT_NE(Files(), start) << "listing " << k;
            EXPECT_EQ(Undo().status, TBatchStatus::Done) << "listing " << k;
            EXPECT_EQ(Files(), start) << "listing " << k << ": the journal lost files";
            EXPECT_EQ(Looks(), startLooks) << "listing " << k;
        }
        // The first listing is the one every batch of this kind needs.
        EXPECT_GT(refused, 0);
    }
}

// Undo and recovery refuse, nothing moved, whichever listing fails; the
// journal stays, and the run works once the folder can be listed.
TEST_F(UnlistedFolderTest, EachListingOfAnUndoOrARecoveryFailingRefusesIt) {
    for (const bool recovery : {false, true}) {
        const auto reverse = [&](IFileSystem& through) {
            return recovery ? RecoverBatch(Request(through)) : UndoBatch(Request(through));
        };
        const auto prepare = [&] {
            Fresh();
            ASSERT_TRUE(Run(names, Stamping()));
            if (recovery) CutOffTheEnd();
        };
        prepare();
        const auto start = Made(names);
        const auto renamed = Files();
        const auto renamedLooks = Looks();
        const int listings = CallsOf(FsOp::ListFolder, [&](IFileSystem& counting) {
            ASSERT_EQ(reverse(counting).status, TBatchStatus::Done);
        });
        ASSERT_GT(listings, 0);
        for (int k = 1; k <= listings; ++k) {
            prepare();
            FaultyFileSystem faulty;
            faulty.FailWhen(NthOf(FsOp::ListFolder, k), TFailure::Denied);
            const TReverseResult result = reverse(faulty);
            const std::string what = (recovery ? "recovery, listing " : "undo, listing ") + std::to_string(k);
            if (result.status == TBatchStatus::FolderUnreadable) {
                EXPECT_EQ(result.unreadableWhy, TFailure::Denied) << what;
                EXPECT_EQ(Files(), renamed) << what;
                EXPECT_EQ(Looks(), renamedLooks) << what;
                EXPECT_EQ(reverse(fs).status, TBatchStatus::Done) << what;
            } else {
                EXPECT_EQ(result.status, TBatchStatus::Done) << what;
            }
            EXPECT_EQ(Files(), start) << what;
            EXPECT_FALSE(Last().Interrupted()) << what;
        }
    }
}

// Each call that gives a time or mode back failing in turn: the file is
// told as one whose time or attributes could not be given back, or it has
// them all the same (a time refused under read-only is written again once
// the mode is back).
TEST_F(UnlistedFolderTest, EachRestoreOfATimeOrModeThatFailsIsTold) {
    Fresh();
    const auto startLooks = Looks();
    for (const FsOp op : {FsOp::WriteModifiedTime, FsOp::WriteMode}) {
        Fresh();
        ASSERT_TRUE(Run(names, Stamping()));
        const int calls = CallsOf(op, [&](IFileSystem& counting) {
            ASSERT_EQ(UndoBatch(Request(counting)).status, TBatchStatus::Done);
        });
        ASSERT_GE(calls, static_cast<int>(names.size()));
        for (int k = 1; k <= calls; ++k) {
            Fresh();
            ASSERT_TRUE(Run(names, Stamping()));
            FaultyFileSystem faulty;
            faulty.FailWhen(NthOf(op, k), TFailure::ReadOnly);
            const TReverseResult result = UndoBatch(Request(faulty));
            const std::string what =
                std::string(op == FsOp::WriteMode ? "mode" : "time") + " call " + std::to_string(k);
            EXPECT_EQ(result.status, TBatchStatus::Done) << what;
            EXPECT_EQ(Files(), Made(names)) << what;
            const auto looks = Looks();
            for (const auto& name : names) {
                const bool told = std::find(result.notStamped.begin(), result.notStamped.end(), name) !=
                                  result.notStamped.end();
                if (told) {
                    EXPECT_NE(LeftAloneMessage(result).find(name + ": "), std::string::npos) << what;
                    continue;
                }
                EXPECT_EQ(looks.at(name), startLooks.at(name)) << what << ": " << name << " was not told";
            }
        }
    }
}

// Each move of an undo failing in turn: every file is home, or told by the
// name it has, with its content; none is lost.
TEST_F(UnlistedFolderTest, EachMoveOfAnUndoThatFailsIsTold) {
    // Names taken in a ring: the undo needs a temporary folder too.
    const TRenameSettings ring = BareNumbers();
    const std::vector<std::string> swapped{"2.txt", "1.txt"};
    const auto prepare = [&] {
        StartOver();
        MakeFiles({"1.txt", "2.txt"});
        ASSERT_TRUE(Run(swapped, ring));
    };
    prepare();
    const int moves = CallsOf(FsOp::MoveEntry, [&](IFileSystem& counting) {
        ASSERT_EQ(UndoBatch(Request(counting)).status, TBatchStatus::Done);
    });
    ASSERT_GT(moves, 0);
    for (int k = 1; k <= moves; ++k) {
        prepare();
        const auto before = Files();
        FaultyFileSystem faulty;
        faulty.FailWhen(NthOf(FsOp::MoveEntry, k), TFailure::Busy);
        const TReverseResult result = UndoBatch(Request(faulty));
        const std::string what = "move " + std::to_string(k);

        // Every content once: in the folder, or in a temporary folder that
        // the undo names.
        std::multiset<std::string> contents, contentsBefore;
        for (const auto& [name, content] : before) contentsBefore.insert(content);
        for (const auto& name : ListNames(dir.Path())) {
            if (!LooksLikeTempFolder(name)) {
                const std::string content = ReadFile(dir / name);
                contents.insert(content);
                const bool atHome = content == name + "#";
                const bool told = std::find(result.leftAlone.begin(), result.leftAlone.end(), name) !=
                                  result.leftAlone.end();
                EXPECT_TRUE(atHome || told) << what << ": " << name << " holds " << content;
                continue;
            }
            const std::string temp = dir / name;
            const auto waiting = ListNames(temp);
            for (const auto& file : waiting) contents.insert(ReadFile(temp + kSeparator + file));
            if (!waiting.empty()) {
                EXPECT_EQ(result.tempLeft, temp) << what;
            }
        }
        EXPECT_EQ(contents, contentsBefore) << what;
    }
}

} // namespace
} // namespace yotsubane::test
