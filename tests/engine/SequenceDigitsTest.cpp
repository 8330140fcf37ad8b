// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "engine/SequenceDigits.h"

namespace yotsubane {
namespace {

// Checks when a numbering batch must ask for more digits, and when it must be refused because a
// number would fall below zero. Tables of settings are fed to NeededSequenceDigits and
// SequenceRangeProblem, which are plain calls on the settings and a file count, with no files
// touched. The last parts compare the Japanese texts word for word.
TEST(NeededSequenceDigits, AsksOnlyWhenTheLastNumberIsTooWide) {
    struct Case {
        bool sequence, autoUp;
        int length, start, files, expected;
    };
    // 0 means nothing to ask: from 0, 150 files end at 149 and need 3 digits, but 100 end at 99
    // and fit in 2.
    const Case cases[] = {
        {true, false, 2, 0, 150, 3},    {true, false, 2, 100, 5, 3}, {true, false, 2, 0, 100, 0},
        {true, false, 3, 0, 150, 0},    {true, true, 2, 0, 150, 0},  {false, false, 2, 0, 150, 0},
        {true, false, 6, 999999, 2, 7}, {true, false, 1, 0, 0, 0},   {true, false, 1, 1, 9, 0},
    };
    for (const auto& c : cases) {
        TRenameSettings s;
        s.Sequence = c.sequence;
        s.AutoUpDigit = c.autoUp;
        s.NumberLength = c.length;
        s.StartNumber = c.start;
        EXPECT_EQ(NeededSequenceDigits(s, c.files), c.expected)
            << c.length << " digits from " << c.start << " for " << c.files;
    }
}

// With a step the last number is start + step × (files − 1); counting down
// the first one is the widest, and none may fall below zero.
TEST(NeededSequenceDigits, CountsWithTheStepAndRefusesNumbersBelowZero) {
    struct Case {
        int length, start, step, files, digits;
        bool refused;
    };
    // Eleven files from 10 by -1 end at 0, yet the first needs 2 digits. From 5 by -5, two files
    // end exactly at 0 and pass; a third would get -5.
    const Case cases[] = {
        {2, 0, 10, 10, 0, false}, {2, 0, 10, 11, 3, false},  {2, 0, 999999, 3, 7, false},
        {1, 9, -1, 10, 0, false}, {1, 10, -1, 11, 2, false}, {3, 5, -1, 7, 0, true},
        {3, 5, -5, 2, 0, false},  {3, 5, -5, 3, 0, true},    {3, 0, 0, 1000, 0, false},
        {3, 0, -1, 1, 0, false},
    };
    for (const auto& c : cases) {
        // Sequence stays at its default, which must be on for the refused rows to hold.
        TRenameSettings s;
        s.NumberLength = c.length;
        s.StartNumber = c.start;
        s.NumberStep = c.step;
        const std::string what =
            std::to_string(c.start) + " by " + std::to_string(c.step) + " for " + std::to_string(c.files);
        EXPECT_EQ(NeededSequenceDigits(s, c.files), c.digits) << what;
        EXPECT_EQ(SequenceRangeProblem(s, c.files).has_value(), c.refused) << what;
        s.Sequence = false;
        EXPECT_FALSE(SequenceRangeProblem(s, c.files)) << "no numbers: " << what;
    }
    TRenameSettings s;
    s.StartNumber = 5;
    s.NumberStep = -1;
    EXPECT_EQ(SequenceRangeProblem(s, 7).value(),
              "増分 -1 では、開始番号 5 から 7 個のファイルに番号を付けられません（最後の番号が -1 "
              "になります）。\n開始番号を大きくするか、増分を変えてください。");
}

TEST(SequenceDigitsQuestion, Text) {
    EXPECT_EQ(SequenceDigitsQuestion(3),
              "連番の桁数が小さすぎます。最低でも 3桁は必要です。\n\n 3 桁に変更して続行しますか？");
}

} // namespace
} // namespace yotsubane
