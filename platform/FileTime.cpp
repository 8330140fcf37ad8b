#include "FileTime.h"

#include <cstdio>
#include <ctime>
#include <limits>

namespace yotsubane {

namespace {

#ifdef _WIN32
// The C runtime of Windows knows only the years 1970 to 3000, and it applies
// one daylight-saving rule to every year. The calendar repeats every 400
// years, weekdays included, so other years are shifted into that range and back.
constexpr std::int64_t kSecondsPer400Years = 146'097LL * 86'400;
constexpr std::int64_t kFirstSafeSecond = 31'536'000;     // 1971-01-01 UTC
constexpr std::int64_t kLastSafeSecond = 32'472'144'000;  // 2999-01-01 UTC
constexpr int kFirstSafeYear = 1971;
constexpr int kLastSafeYear = 2998;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The 400-year steps that bring `seconds` to 1971 ... 2371.
std::int64_t CyclesOfSeconds(std::int64_t seconds) {
    if (seconds >= kFirstSafeSecond && seconds < kLastSafeSecond) return 0;
    std::int64_t cycles = FloorDiv(seconds, kSecondsPer400Years);
    if (seconds - cycles * kSecondsPer400Years < kFirstSafeSecond) --cycles;
    return cycles;
}

// The 400-year steps that bring `year` to 1971 ... 2370.
std::int64_t CyclesOfYear(int year) {
    if (year >= kFirstSafeYear && year <= kLastSafeYear) return 0;
    return FloorDiv(std::int64_t{year} - kFirstSafeYear, 400);
}

std::optional<LocalDateTime> ToLocalShifted(std::int64_t seconds) {
    const std::int64_t cycles = CyclesOfSeconds(seconds);
    const auto t = static_cast<std::time_t>(seconds - cycles * kSecondsPer400Years);
    std::tm tm{};
    if (localtime_s(&tm, &t) != 0) return std::nullopt;
    const std::int64_t year = tm.tm_year + 1900 + cycles * 400;
    if (year < std::numeric_limits<int>::min() || year > std::numeric_limits<int>::max())
        return std::nullopt;
    return LocalDateTime{static_cast<int>(year), tm.tm_mon + 1, tm.tm_mday,
                         tm.tm_hour,             tm.tm_min,     tm.tm_sec};
}
#endif

} // namespace

std::optional<LocalDateTime> ToLocal(FileTime time) {
#ifdef _WIN32
    return ToLocalShifted(time.seconds);
#else
    const auto t = static_cast<std::time_t>(time.seconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return std::nullopt;
    return LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                         tm.tm_hour,        tm.tm_min,     tm.tm_sec};
#endif
}

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsRealDateTime(const LocalDateTime& l) {
    return l.month >= 1 && l.month <= 12 && l.day >= 1 && l.day <= DaysInMonth(l.year, l.month) &&
           l.hour >= 0 && l.hour <= 23 && l.minute >= 0 && l.minute <= 59 && l.second >= 0 &&
           l.second <= 59;
}

} // namespace

std::optional<FileTime> FromLocal(const LocalDateTime& local) {
    if (!IsRealDateTime(local)) return std::nullopt;
#ifdef _WIN32
    const std::int64_t cycles = CyclesOfYear(local.year);
    const auto year = static_cast<int>(local.year - cycles * 400);
#else
    const int year = local.year;
#endif
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    tm.tm_isdst = -1;  // let the C library decide whether daylight saving applies
    const std::time_t t = std::mktime(&tm);
#ifdef _WIN32
    // The shifted year is far from 1970, where -1 could be a real answer.
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return FileTime{static_cast<std::int64_t>(t) + cycles * kSecondsPer400Years, 0};
#else
    // mktime answers -1 for an error, but also for 1969-12-31 23:59:59 UTC.
    if (t == static_cast<std::time_t>(-1) && tm.tm_year + 1900 != 1969 && tm.tm_year + 1900 != 1970)
        return std::nullopt;
    return FileTime{static_cast<std::int64_t>(t), 0};
#endif
}

std::string FormatLocal(const LocalDateTime& l) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", l.year, l.month, l.day,
                  l.hour, l.minute, l.second);
    return text;
}

} // namespace yotsubane
