// SPDX-License-Identifier: MIT
// The journal's text read back, sound and damaged.

#include <gtest/gtest.h>

#include "engine/Journal.h"

namespace yotsubane {
namespace {

const std::string kBegin = "yotsubane-journal 2\nB\t/w/f%09x\t7\ttmp0003\tb\t100\t5\n";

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
                             TrashedRecord(13, "v", "/h/Trash/files/v") + EndRecord(3);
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
        {kBegin + "F\t1\ta\t-\t-\t-\nF\t1\tb\t-\t-\t-\nS\n", false, true}, // one file twice
        {kBegin + "F\t1\ta\t-\t-\t-\nS\nM\ttmp\n", false, true},
        {kBegin + "F\t1\ta\t-\t-\t-\nS\nM\t../tmp0000\n", false, true},
        {kBegin + "F\t1\ta\t-\t-\t-\nS\nR\t2\tb\t/t/other/b\n", false, true},
        {kBegin + "F\t1\ta\t-\t-\t-\nS\nR\t2\tb\t/t/files/../b\n", false, true},
        {kBegin + "F\t1\ta\t-\t-\t-\nS\nR\t2\tb\tfiles/b\n", false, true},
        {kBegin + "W\t2\t/etc/passwd\nS\n", false, true},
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

} // namespace
} // namespace yotsubane
