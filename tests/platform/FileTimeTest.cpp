// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <ctime>

#include "platform/FileTime.h"
#include "platform/PhotoDate.h"
#include "support/ZoneScope.h"

namespace yotsubane {
namespace {

using test::ZoneScope;

TEST(FileTime, LocalRoundTripAndRealDatesOnly) {
    const LocalDateTime leap{2024, 2, 29, 23, 59, 59};
    const auto t = FromLocal(leap);
    ASSERT_TRUE(t);
    EXPECT_EQ(ToLocal(*t), leap);
    EXPECT_EQ(FormatLocal(leap), "2024/02/29 23:59:59");
    EXPECT_EQ(FormatLocal({2003, 4, 5, 6, 7, 8}), "2003/04/05 06:07:08");
    for (const LocalDateTime bad : {LocalDateTime{2023, 2, 29, 0, 0, 0},
                                    {2024, 13, 1, 0, 0, 0},
                                    {2024, 0, 1, 0, 0, 0},
                                    {2024, 4, 31, 0, 0, 0},
                                    {2024, 1, 1, 24, 0, 0},
                                    {2024, 1, 1, 0, 60, 0},
                                    {2024, 1, 1, 0, 0, 60},
                                    {1900, 2, 29, 0, 0, 0}})
        EXPECT_FALSE(FromLocal(bad)) << FormatLocal(bad);
    EXPECT_TRUE(FromLocal({2000, 2, 29, 0, 0, 0}));
    EXPECT_TRUE(FromLocal({1969, 12, 31, 0, 0, 0})) << "before the epoch";
}

// Fields read as UTC need no zone: the epoch, leap days, the far past.
TEST(FileTime, UtcFieldsCountFromTheEpoch) {
    const struct {
        LocalDateTime utc;
        std::int64_t seconds;
    } cases[] = {
        {{1970, 1, 1, 0, 0, 0}, 0},
        {{1969, 12, 31, 23, 59, 59}, -1},
        {{2000, 2, 29, 12, 0, 0}, 951'825'600},
        {{2024, 12, 31, 23, 59, 59}, 1'735'689'599},
        {{1601, 1, 1, 0, 0, 0}, -11'644'473'600},
    };
    for (const auto& c : cases) EXPECT_EQ(FromUtc(c.utc), (FileTime{c.seconds, 0})) << FormatLocal(c.utc);
    EXPECT_FALSE(FromUtc({2023, 2, 29, 0, 0, 0}));
}

// A date taken with an offset is one moment wherever it is read; without one
// it is local time here.
TEST(FileTime, PhotoDateByItsOffsetElseLocal) {
#ifndef _WIN32
    const ZoneScope zone("Asia/Tokyo");
#endif
    const LocalDateTime noon{2024, 5, 1, 12, 0, 0};
    TPhotoDate date{noon, 250'000'000, 9 * 60};
    EXPECT_EQ(PhotoDateTime(date), (FileTime{1'714'532'400, 250'000'000}));
    date.offsetMinutes = -150; // Newfoundland in summer
    EXPECT_EQ(PhotoDateTime(date), (FileTime{1'714'573'800, 250'000'000}));
    date.offsetMinutes.reset();
    auto local = FromLocal(noon);
    ASSERT_TRUE(local);
    local->nanoseconds = 250'000'000;
    EXPECT_EQ(PhotoDateTime(date), local);
    EXPECT_FALSE(PhotoDateTime({{2024, 2, 30, 0, 0, 0}, 0, 0}));
}

// Years far outside what the system's calendar calls take still come back.
TEST(FileTime, FarYearsComeBackAsGiven) {
    for (const int year : {1, 1000, 1600, 1601, 1602, 2400, 9999, 10000, 30828, 100000}) {
        const LocalDateTime local{year, 3, 1, 12, 0, 0};
        const auto t = FromLocal(local);
        ASSERT_TRUE(t) << year;
        EXPECT_EQ(ToLocal(*t), local) << year;
    }
}

// The hour that a zone skips when its clocks go forward is a real date and
// time all the same: it is given a time, which reads back an hour off.
TEST(FileTime, TheHourSkippedByDaylightSavingStillGivesATime) {
#ifndef _WIN32
    const ZoneScope zone("Europe/Berlin");
#endif
    const auto start = FromLocal({2024, 1, 1, 0, 0, 0});
    ASSERT_TRUE(start);
    // The day whose clock moves, then its hour.
    std::int64_t day = start->seconds;
    while (day < start->seconds + 366 * 86'400 && ToLocal({day, 0})->hour == ToLocal({day + 86'400, 0})->hour)
        day += 86'400;
    std::optional<LocalDateTime> skipped;
    for (std::int64_t s = day; s < day + 86'400 && !skipped; s += 3600) {
        const auto before = ToLocal({s, 0});
        const auto after = ToLocal({s + 3600, 0});
        ASSERT_TRUE(before && after);
        if (after->hour == (before->hour + 2) % 24) {
            skipped = *before;
            skipped->hour = (before->hour + 1) % 24;
            skipped->minute = 30;
        }
    }
    if (!skipped) GTEST_SKIP() << "the local time zone has no daylight saving";
    const auto t = FromLocal(*skipped);
    ASSERT_TRUE(t) << FormatLocal(*skipped);
    const auto back = ToLocal(*t);
    ASSERT_TRUE(back);
    EXPECT_NE(back, skipped);
    EXPECT_EQ(back->minute, 30);
    EXPECT_TRUE(back->hour == skipped->hour + 1 || back->hour == skipped->hour - 1) << FormatLocal(*back);
}

#ifdef _WIN32
// The local time of the Windows time zone, straight from Windows.
LocalDateTime WindowsLocal(std::int64_t seconds) {
    const auto steps = static_cast<ULONGLONG>((seconds + 11'644'473'600LL) * 10'000'000);
    const FILETIME ft{static_cast<DWORD>(steps), static_cast<DWORD>(steps >> 32)};
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    EXPECT_TRUE(FileTimeToSystemTime(&ft, &utc));
    EXPECT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local));
    return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

// Noon UTC of a day of this year.
std::int64_t UtcNoon(int month, int day) {
    SYSTEMTIME now{};
    GetSystemTime(&now);
    SYSTEMTIME noon{};
    noon.wYear = now.wYear;
    noon.wMonth = static_cast<WORD>(month);
    noon.wDay = static_cast<WORD>(day);
    noon.wHour = 12;
    FILETIME ft{};
    EXPECT_TRUE(SystemTimeToFileTime(&noon, &ft));
    const auto steps = (static_cast<std::int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return steps / 10'000'000 - 11'644'473'600LL;
}

LocalDateTime RuntimeLocal(std::int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    EXPECT_EQ(localtime_s(&tm, &t), 0);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// A TZ variable, as MSYS2 and Cygwin shells set it, moves the C runtime's
// local time but not the one of Windows, which is the user's.
TEST(FileTime, WindowsTakesItsOwnTimeZoneWhateverTZSays) {
    TIME_ZONE_INFORMATION zone{};
    GetTimeZoneInformation(&zone);
    // Zones hours away from the Windows one, two of them: TZ must change nothing.
    const bool inTokyo = zone.Bias == -540;
    for (const char* tz : {inTokyo ? "EST5" : "JST-9", inTokyo ? "UTC0" : "EST5"}) {
        SCOPED_TRACE(tz);
        const ZoneScope scope(tz);
        bool runtimeDiffers = false;
        // Every season of this year, whose rules are the ones Windows gives
        // without a zone named.
        for (const std::int64_t seconds : {UtcNoon(1, 15), UtcNoon(4, 15), UtcNoon(7, 15), UtcNoon(10, 15)}) {
            SCOPED_TRACE(seconds);
            const LocalDateTime expected = WindowsLocal(seconds);
            EXPECT_EQ(ToLocal({seconds, 0}), expected);
            EXPECT_EQ(FromLocal(expected), (FileTime{seconds, 0}));
            runtimeDiffers = runtimeDiffers || RuntimeLocal(seconds) != expected;
        }
        EXPECT_TRUE(runtimeDiffers) << "TZ did not reach the C runtime: the test shows nothing";
    }
}
#endif

} // namespace
} // namespace yotsubane
