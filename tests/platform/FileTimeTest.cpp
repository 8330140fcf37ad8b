#include <gtest/gtest.h>

#include "platform/FileTime.h"

namespace yotsubane {
namespace {

TEST(FileTime, LocalRoundTripAndRealDatesOnly) {
    const LocalDateTime leap{2024, 2, 29, 23, 59, 59};
    const auto t = FromLocal(leap);
    ASSERT_TRUE(t);
    EXPECT_EQ(ToLocal(*t), leap);
    EXPECT_EQ(FormatLocal(leap), "2024/02/29 23:59:59");
    EXPECT_EQ(FormatLocal({2003, 4, 5, 6, 7, 8}), "2003/04/05 06:07:08");
    for (const LocalDateTime bad : {LocalDateTime{2023, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0},
                                    {2024, 0, 1, 0, 0, 0}, {2024, 4, 31, 0, 0, 0},
                                    {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0},
                                    {2024, 1, 1, 0, 0, 60}, {1900, 2, 29, 0, 0, 0}})
        EXPECT_FALSE(FromLocal(bad)) << FormatLocal(bad);
    EXPECT_TRUE(FromLocal({2000, 2, 29, 0, 0, 0}));
    EXPECT_TRUE(FromLocal({1969, 12, 31, 0, 0, 0})) << "before the epoch";
}

} // namespace
} // namespace yotsubane
