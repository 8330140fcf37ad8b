// SPDX-License-Identifier: MIT
#include "FileTime.h"

#include <cstdio>
#include <ctime>

#ifdef _WIN32
#include "WinLocalTime.h"
#endif

namespace yotsubane {

// Converts between seconds since 1970 and calendar fields, in local time or UTC, and prints such
// fields as text. Local conversions go to the Windows helpers or to the C library, while UTC is
// worked out by arithmetic alone. Both ways back to a FileTime first refuse impossible fields.
// Nanoseconds are dropped on the POSIX way out and come back as 0.
std::optional<LocalDateTime> ToLocal(FileTime time) {
#ifdef _WIN32
    return WinToLocal(time);
#else
    const auto t = static_cast<std::time_t>(time.seconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return std::nullopt;
    return LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
#endif
}

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsRealDateTime(const LocalDateTime& l) {
    // The month is tested first because DaysInMonth indexes its table with month - 1. A leap
    // second, 60, is refused.
    return l.month >= 1 && l.month <= 12 && l.day >= 1 && l.day <= DaysInMonth(l.year, l.month) &&
           l.hour >= 0 && l.hour <= 23 && l.minute >= 0 && l.minute <= 59 && l.second >= 0 && l.second <= 59;
}

} // namespace

std::optional<FileTime> FromLocal(const LocalDateTime& local) {
    if (!IsRealDateTime(local)) return std::nullopt;
#ifdef _WIN32
    return WinFromLocal(local);
#else
    std::tm tm{};
    // tm counts years from 1900 and months from 0: 2024/03 becomes 124 and 2.
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    tm.tm_isdst = -1; // let the C library decide whether daylight saving applies
    const std::time_t t = std::mktime(&tm);
    // mktime answers -1 for an error, but also for 1969-12-31 23:59:59 UTC.
    if (t == static_cast<std::time_t>(-1) && tm.tm_year + 1900 != 1969 && tm.tm_year + 1900 != 1970)
        return std::nullopt;
    return FileTime{static_cast<std::int64_t>(t), 0};
#endif
}

std::optional<FileTime> FromUtc(const LocalDateTime& l) {
    if (!IsRealDateTime(l)) return std::nullopt;
    // Days since 1970-01-01 in the proleptic Gregorian calendar, counted by
    // eras of 400 years from a year that starts in March.
    const int y = l.year - (l.month <= 2 ? 1 : 0);
    // Division truncates toward zero, so negative years are shifted to round down: y = -1 gives
    // era -1 and yearOfEra 399.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    // March counts as month 0, which puts a leap day last in the year: March 1 gives 0, April 1
    // gives 31.
    const int dayOfYear = (153 * ((l.month + 9) % 12) + 2) / 5 + l.day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01, era 4 and dayOfEra 135080 give 584388 + 135080 - 719468 = 0.
    const std::int64_t days = std::int64_t{era} * 146097 + dayOfEra - 719468;
    return FileTime{days * 86400 + std::int64_t{l.hour} * 3600 + std::int64_t{l.minute} * 60 + l.second, 0};
}

std::string FormatLocal(const LocalDateTime& l) {
    char text[64];
    // Nothing is validated here; snprintf bounds the text to the buffer, terminator included.
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", l.year, l.month, l.day, l.hour,
                  l.minute, l.second);
    return text;
}

} // namespace yotsubane
