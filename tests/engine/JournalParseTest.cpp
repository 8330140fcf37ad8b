// SPDX-License-Identifier: MIT
// The journal's text read back, sound and damaged.

#include <gtest/gtest.h>

#include "engine/Journal.h"

namespace yotsubane {
namespace {

const std::string kBegin = "yotsubane-journal 2\nB\t/w/f%09x\t7\ttmp0003\tb\t100\t5\n";
const std::string kByNamesBegin = kBegin + "N\n";

TEST(JournalParseTest, WhatIsWrittenIsReadBack) {
    TJournal j;
    j.folder = "/w/a\tb%c\nd";
    j.device = 77;
    j.begun = {1700000000, 42};
    j.tempFolders = {"tmp0001", "tmp0002"};
    j.entries.push_back({"x\ty", 10, TStamp{{-5, 999999999}, 0644}, {}, {}});
    j.entries.push_back({"z", 0, std::nullopt, {}, {}});
    j.entries.push_back({"", 12, std::nullopt, {"/h/Trash/files/z.2"}, {}});
    const std::string text = StartBlock(j) + TrashedRecord(10, "w", "/h/Trash/files/w") +
                             TrashedRecord(13, "v", "/h/Trash/files/v") +
                             BroughtBackRecord("/h/Trash/files/z.2", {7, {1600000000, 5}}) + EndRecord(3);
    const TJournalText read = ParseJournal(text);
    ASSERT_TRUE(read.journal) << read.problem;
    const TJournal& r = *read.journal;
    EXPECT_EQ(r.folder, j.folder);
    EXPECT_EQ(r.device, 77u);
    EXPECT_EQ(r.begun, j.begun);
    EXPECT_EQ(r.tempFolders, j.tempFolders);
    EXPECT_TRUE(r.started && r.ended);
    EXPECT_EQ(r.changed, 3);
    ASSERT_EQ(r.entries.size(), 4u);
    EXPECT_EQ(r.entries[0].name, "x\ty");
    EXPECT_EQ(r.entries[0].stamp->modified, (FileTime{-5, 999999999}));
    EXPECT_EQ(r.entries[0].stamp->mode, 0644u);
    EXPECT_EQ(r.entries[0].trashed, std::vector<std::string>{"/h/Trash/files/w"});
    EXPECT_FALSE(r.entries[1].stamp);
    EXPECT_TRUE(r.entries[2].InTrashAtStart());
    EXPECT_EQ(r.entries[2].broughtBack, (TLooks{7, {1600000000, 5}}));
    // A file in the way that went to the trash is one more file to give back.
    EXPECT_EQ(r.entries[3].name, "v");
    EXPECT_EQ(r.entries[3].file, 13u);
}

TEST(JournalParseTest, DamagedTextIsRefusedOrCutWhereItMayBe) {
    struct Case {
        std::string text;
        bool journal; // a journal is read
        bool problem; // it is refused with a reason
        bool ended = false;
    };
    const Case cases[] = {
        {"", false, false},
        {"yotsubane-journal 1\nB\t/f\t\n", false, false}, // another format: not ours to read
        {kBegin, false, true},                            // the list never finished
        {kBegin + "F\t1\ta\t-\t-\t-\n", false, true},
        {kBegin + "F\t1\ta\t-\t-\t-\nS\n", true, false},
        {kBegin + "F\t1\ta\t-\t-\t-\nS\nE\t1\n", true, false, true},
        {kBegin + "F\t1\ta\t-\t-\t-\nS\nE\t1", true, false, false},         // the end cut off
        {kBegin + "F\t1\ta\t-\t-\t-\nS\nR\t1\tb\t/t/files/b", true, false}, // a record cut off
        {kBegin + "F\t1\ta\t-\t-\t-\nS\nX\t1\nE\t1\n", false, true},        // unknown record
        {kBegin + "F\t1\ta\t-\t-\t-\nS\nE\t1\nM\ttmp0004\n", false, true},  // after the end
        {kBegin + "F\t1\ta\t-\t-\t-\nS\nQ", true, false},                   // a torn last line, no end
        {kBegin + "F\t1\ta\t-\t-\t-\nS\nQ\n", false, true},                 // a whole line that is no record
        {kBegin + "F\tx\ta\t-\t-\t-\nS\n", false, true},                    // no identity
        {kBegin + "F\t1\ta\t5\t-\t-\nS\n", false, true},                    // half a stamp
        {kBegin + "F\t1\ta\t5\t2000000000\t1\nS\n", false, true},
        {kBegin + "F\t1\t..\t-\t-\t-\nS\n", false, true},
        {kBegin + "F\t1\ta%2Fb\t-\t-\t-\nS\n", false, true}, // a separator, escaped
        {kBegin + "F\t1\ta%00\t-\t-\t-\nS\n", false, true},
        {kBegin + "F\t1\ta%4\t-\t-\t-\nS\n", false, true},                 // a broken escape
        {kBegin + "F\t1\ta\t-\t-\t-\nF\t1\tb\t-\t-\t-\nS\n", true, false}, // one file, two names
        {kBegin + "F\t1\ta\t-\t-\t-\nK\t1\ta\nS\n", false, true},          // a kept name listed
        {kBegin + "F\t1\ta\t-\t-\t-\nK\t2\tb\nS\n", false, true},          // kept of no file
        {kBegin + "F\t1\ta\t-\t-\t-\nS\nL\ta\t../b\n", false, true},       // a link out of the folder
        {kBegin + "F\t1\ta\t-\t-\t-\nS\nM\ttmp\n", false, true},
        {kBegin + "F\t1\ta\t-\t-\t-\nS\nM\t../tmp0000\n", false, true},
        {kBegin + "F\t1\ta\t-\t-\t-\nS\nR\t2\tb\t/t/other/b\n", false, true},
        {kBegin + "F\t1\ta\t-\t-\t-\nS\nR\t2\tb\t/t/files/../b\n", false, true},
        {kBegin + "F\t1\ta\t-\t-\t-\nS\nR\t2\tb\tfiles/b\n", false, true},
        {kBegin + "W\t2\t/etc/passwd\nS\n", false, true},
        // The program's own trash folder on a drive, and on a share, of Windows.
        {kBegin + "F\t1\ta\t-\t-\t-\nS\nR\t2\tb\tE:\\.yotsubane-trash\\S-1\\files\\b\n", true, false},
        {kBegin + "F\t1\ta\t-\t-\t-\nS\nR\t2\tb\t\\\\nas\\photos\\.yotsubane-trash\\S-1\\files\\b\n", true,
         false},
        {kBegin + "F\t1\ta\t-\t-\t-\nS\nR\t2\tb\t\\\\?\\C:\\t\\files\\b\n", false, true}, // a device path
        {kBegin + "F\t1\ta\t-\t-\t-\nS\nR\t2\tb\t\\\\nas\\b\n", false, true},             // no share
        // What an undo brought back from the trash: one of its W places, once.
        {kBegin + "W\t2\t/t/files/b\nS\nA\t/t/files/b\t6\t1\t2\nE\t1\n", true, false, true},
        {kBegin + "W\t2\t/t/files/b\nS\nA\t/t/files/c\t6\t1\t2\n", false, true},
        {kBegin + "W\t2\t/t/files/b\nS\nA\t/t/files/b\t6\t1\t2\nA\t/t/files/b\t6\t1\t2\n", false, true},
        {kBegin + "W\t2\t/t/files/b\nS\nA\t/t/files/b\t-6\t1\t2\n", false, true},
        {kBegin + "W\t2\t/t/files/b\nW\t3\t/t/files/b\nS\n", false, true},
        {"yotsubane-journal 2\nB\t\t7\t\tb\t1\t1\nS\n", false, true},   // no folder
        {"yotsubane-journal 2\nB\t/f\t7\t\tq\t1\t1\nS\n", false, true}, // unknown kind
        {"yotsubane-journal 2\nS\n", false, true},
#ifndef _WIN32
        // A backslash is part of a name here, in the folder and in the trash.
        {kBegin + "F\t1\ta\\b\t-\t-\t-\nS\nR\t2\tc\\d\t/t/files/c\\d\n", true, false},
        {kBegin + "F\t1\ta\t-\t-\t-\nS\nR\t2\tb\t/t\\files/b\n", false, true},
#endif
    };
    for (const auto& c : cases) {
        const TJournalText read = ParseJournal(c.text);
        EXPECT_EQ(read.journal.has_value(), c.journal) << c.text;
        EXPECT_EQ(!read.problem.empty(), c.problem) << c.text;
        if (read.journal) {
            EXPECT_EQ(read.journal->ended, c.ended) << c.text;
        }
    }
}

// By names: each file starts at its name and follows the moves recorded; a
// cancelled move is not made, and the last one is in doubt.
TEST(JournalParseTest, AJournalByNamesFollowsEveryMove) {
    const std::string start = kByNamesBegin + "F\t0\ta\t-\t-\t-\nF\t0\tb\t-\t-\t-\nF\t0\tc\t-\t-\t-\nS\n";
    const std::string moves = StepRecord("a", "tmp0003/a") + StepRecord("b", "a") + StepRecord("c", "x") +
                              CancelledRecord() + TrashedRecord(0, "c", {}) +
                              TrashedRecord(0, "c", "/t/files/c") + StepRecord("tmp0003/a", "b") +
                              TrashedRecord(0, "y", "/t/files/y", TStamp{{1500, 7}, 0640}) +
                              StepRecord("/t/files/c", "c") + StepRecord("b", "z");
    const TJournalText read = ParseJournal(start + moves);
    ASSERT_TRUE(read.journal) << read.problem;
    const TJournal& j = *read.journal;
    EXPECT_TRUE(j.byNames);
    ASSERT_EQ(j.entries.size(), 4u);
    // a went through the temporary folder to b; c to the trash and back; y,
    // a file in the way, to the trash.
    EXPECT_EQ(j.at, (std::vector<std::string>{"b", "a", "c", "/t/files/y"}));
    EXPECT_EQ(j.entries[3].name, "y");
    // Its time and mode, recorded as it went, are given back with its name.
    ASSERT_TRUE(j.entries[3].stamp);
    EXPECT_EQ(j.entries[3].stamp->modified, (FileTime{1500, 7}));
    EXPECT_EQ(j.entries[3].stamp->mode, 0640u);
    EXPECT_FALSE(j.entries[2].stamp);
    EXPECT_EQ(j.entries[2].trashIntents, std::vector<std::string>{"c"});
    ASSERT_TRUE(j.doubt);
    EXPECT_EQ(j.doubt->entry, 0u);
    EXPECT_EQ(j.doubt->to, "z");
    // Once a record follows it, the last move was made; cancelled, it was not.
    EXPECT_EQ(ParseJournal(start + moves + EndRecord(3)).journal->at[0], "z");
    EXPECT_FALSE(ParseJournal(start + moves + EndRecord(3)).journal->doubt);
    const TJournalText cancelled = ParseJournal(start + moves + CancelledRecord());
    EXPECT_EQ(cancelled.journal->at[0], "b");
    EXPECT_FALSE(cancelled.journal->doubt);
}

// Moves side by side: each is in doubt until a record after the group, and
// one from a place cancelled after it was not made.
TEST(JournalParseTest, MovesSideBySideAreEachInDoubtUntilARecordFollows) {
    const std::string start = kByNamesBegin + "F\t0\ta\t-\t-\t-\nF\t0\tb\t-\t-\t-\nF\t0\tc\t-\t-\t-\nS\n";
    const std::string group =
        TogetherRecord(3) + StepRecord("a", "x") + StepRecord("b", "y") + StepRecord("c", "z");
    const TJournalText cut = ParseJournal(start + group + CancelledFromRecord("b"));
    ASSERT_TRUE(cut.journal) << cut.problem;
    EXPECT_FALSE(cut.journal->doubt);
    ASSERT_EQ(cut.journal->doubts.size(), 2u);
    EXPECT_EQ(cut.journal->doubts[0].to, "x");
    EXPECT_EQ(cut.journal->doubts[1].entry, 2u);
    EXPECT_EQ(cut.journal->at, (std::vector<std::string>{"a", "b", "c"}));
    // A record after it: the rest were made, and the next move goes on from there.
    const TJournalText on =
        ParseJournal(start + group + CancelledFromRecord("b") + StepRecord("x", "b") + EndRecord(3));
    ASSERT_TRUE(on.journal) << on.problem;
    EXPECT_TRUE(on.journal->doubts.empty());
    // b stayed, and a took its name for good.
    EXPECT_EQ(on.journal->at, (std::vector<std::string>{"b", "", "z"}));
    // Cut off inside the group: every move read is in doubt.
    const TJournalText torn = ParseJournal(start + TogetherRecord(3) + StepRecord("a", "x"));
    ASSERT_TRUE(torn.journal) << torn.problem;
    EXPECT_EQ(torn.journal->doubts.size(), 1u);

    struct Case {
        std::string records;
        bool sound;
    };
    const Case cases[] = {
        {TogetherRecord(2) + StepRecord("a", "x") + StepRecord("b", "y") + StepRecord("x", "a"), true},
        // Two moves of a group on one place could not each be settled alone.
        {TogetherRecord(2) + StepRecord("a", "x") + StepRecord("x", "y"), false},
        {TogetherRecord(2) + StepRecord("a", "x") + StepRecord("b", "x"), false},
        // Only moves inside it, only its own cancelled, and by their place.
        {TogetherRecord(2) + StepRecord("a", "x") + EndRecord(1), false},
        {group + CancelledFromRecord("x"), false},
        {group + CancelledFromRecord("a") + CancelledFromRecord("a"), false},
        {group + CancelledRecord(), false},
        {CancelledFromRecord("a"), false},
        {TogetherRecord(1) + StepRecord("a", "x"), false},
        {TogetherRecord(4) + StepRecord("a", "x"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseJournal(start + c.records).journal.has_value(), c.sound) << c.records;
    // A journal by identity has no moves to group.
    EXPECT_FALSE(ParseJournal(kBegin + "F\t1\ta\t-\t-\t-\nS\n" + TogetherRecord(2)).journal);
}

// A move names places of the folder only: its names, names in its recorded
// temporary folders, places in the trash that the journal recorded.
TEST(JournalParseTest, AMoveOutsideTheJournalsPlacesIsRefused) {
    const std::string start = kByNamesBegin + "F\t0\ta\t-\t-\t-\nS\n";
    struct Case {
        std::string records;
        bool sound;
    };
    const Case cases[] = {
        {"P\ta\tb\nP\tb\ttmp0003/b\nM\ttmp0005\nP\ttmp0003/b\ttmp0005/b\n", true},
        {"P\ta\ttmp0004/a\n", false}, // a temporary folder not recorded
        {"P\ta\ttmp0003/../a\n", false},
        {"P\ta\t/t/files/a\n", false}, // a trash place not recorded
        {"P\ta\t../a\n", false},
        {"P\ta\ta\n", false},
        {"P\ta\n", false},
        {"C\n", false}, // nothing to cancel
        {"P\ta\tb\nC\nC\n", false},
        {"R\t5\ta\t/t/files/a\n", false},         // an identity in a journal by names
        {"R\t0\ttmp0003/q\t/t/files/q\n", false}, // a file in the way lies in the folder
        {"R\t0\ta\t/t/files/a\nP\t/t/files/a\ta\n", true},
        {"R\t0\tq\t/t/files/q\t5\t0\t420\n", true}, // with its time and mode
        {"R\t0\tq\t\t5\t0\t420\n", false},          // a stamp, but no place yet
        {"R\t0\tq\t/t/files/q\t5\t0\n", false},     // half a stamp
        {"R\t0\tq\t/t/files/q\t5\t-1\t420\n", false},
    };
    for (const auto& c : cases) {
        const TJournalText read = ParseJournal(start + c.records);
        EXPECT_EQ(read.journal.has_value(), c.sound) << c.records;
    }
    // Files are known by names only, and moves only in a journal by names.
    EXPECT_FALSE(ParseJournal(kByNamesBegin + "F\t7\ta\t-\t-\t-\nS\n").journal);
    EXPECT_FALSE(ParseJournal(kBegin + "F\t1\ta\t-\t-\t-\nS\nP\ta\tb\n").journal);
    EXPECT_FALSE(ParseJournal(kBegin + "F\t1\ta\t-\t-\t-\nN\nS\n").journal);
}

} // namespace
} // namespace yotsubane
