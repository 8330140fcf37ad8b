#include <gtest/gtest.h>

#include "engine/SequenceDigits.h"

namespace yotsubane {
namespace {

TEST(NeededSequenceDigits, AsksOnlyWhenTheLastNumberIsTooWide) {
    struct Case {
        bool sequence, autoUp;
        int length, start, files, expected;
    };
    const Case cases[] = {
        {true, false, 2, 0, 150, 3},   {true, false, 2, 100, 5, 3}, {true, false, 2, 0, 100, 0},
        {true, false, 3, 0, 150, 0},   {true, true, 2, 0, 150, 0},  {false, false, 2, 0, 150, 0},
        {true, false, 6, 999999, 2, 7}, {true, false, 1, 0, 0, 0},  {true, false, 1, 1, 9, 0},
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

TEST(SequenceDigitsQuestion, Text) {
    EXPECT_EQ(SequenceDigitsQuestion(3),
              "連番の桁数が小さすぎます。最低でも 3桁は必要です。\n\n 3 桁に変更して続行しますか？");
}

} // namespace
} // namespace yotsubane
