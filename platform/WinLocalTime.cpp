// SPDX-License-Identifier: MIT
#include "WinLocalTime.h"

#include <windows.h>

#include <limits>

namespace yotsubane {
namespace {

// SYSTEMTIME holds the years 1601 to 30827. The calendar repeats every 400
// years, weekdays included, so years outside 1602 ... 9998 are shifted into
// 1971 ... 2370 and back; the zone's rules for them are its first or last
// ones either way.
constexpr std::int64_t kSecondsPer400Years = 146'097LL * 86'400;
constexpr std::int64_t kFirstSafeSecond = -11'612'937'600; // 1602-01-01 UTC
constexpr std::int64_t kLastSafeSecond = 253'370'764'800;  // 9999-01-01 UTC
constexpr int kFirstSafeYear = 1602;
constexpr int kLastSafeYear = 9998;
constexpr std::int64_t kEpochAsFiletime = 11'644'473'600; // seconds from 1601 to 1970
constexpr std::int64_t kStepsPerSecond = 10'000'000;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The 400-year steps that bring `seconds` into range: none when it is.
std::int64_t CyclesOfSeconds(std::int64_t seconds) {
    if (seconds >= kFirstSafeSecond && seconds < kLastSafeSecond) return 0;
    constexpr std::int64_t k1971 = 31'536'000;
    std::int64_t cycles = FloorDiv(seconds, kSecondsPer400Years);
    if (seconds - cycles * kSecondsPer400Years < k1971) --cycles;
    return cycles;
}

std::int64_t CyclesOfYear(int year) {
    if (year >= kFirstSafeYear && year <= kLastSafeYear) return 0;
    return FloorDiv(std::int64_t{year} - 1971, 400);
}

// The zone's rules for one year, daylight saving included, as its dynamic
// rules have them. The ...Ex conversions do the same, but wine 8 lacks them.
std::optional<TIME_ZONE_INFORMATION> ZoneOfYear(WORD year) {
    DYNAMIC_TIME_ZONE_INFORMATION dynamic{};
    TIME_ZONE_INFORMATION zone{};
    if (GetDynamicTimeZoneInformation(&dynamic) == TIME_ZONE_ID_INVALID ||
        !GetTimeZoneInformationForYear(year, &dynamic, &zone))
        return std::nullopt;
    return zone;
}

std::optional<SYSTEMTIME> ToSystemTime(std::int64_t seconds) {
    const auto steps = static_cast<ULONGLONG>((seconds + kEpochAsFiletime) * kStepsPerSecond);
    const FILETIME ft{static_cast<DWORD>(steps), static_cast<DWORD>(steps >> 32)};
    SYSTEMTIME st{};
    if (!FileTimeToSystemTime(&ft, &st)) return std::nullopt;
    return st;
}

std::optional<std::int64_t> FromSystemTime(const SYSTEMTIME& st) {
    FILETIME ft{};
    if (!SystemTimeToFileTime(&st, &ft)) return std::nullopt;
    const auto steps = (static_cast<std::int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return steps / kStepsPerSecond - kEpochAsFiletime;
}

} // namespace

std::optional<LocalDateTime> WinToLocal(FileTime time) {
    const std::int64_t cycles = CyclesOfSeconds(time.seconds);
    const auto utc = ToSystemTime(time.seconds - cycles * kSecondsPer400Years);
    const auto zone = utc ? ZoneOfYear(utc->wYear) : std::nullopt;
    SYSTEMTIME local{};
    if (!zone || !SystemTimeToTzSpecificLocalTime(&*zone, &*utc, &local)) return std::nullopt;
    const std::int64_t year = local.wYear + cycles * 400;
    if (year < std::numeric_limits<int>::min() || year > std::numeric_limits<int>::max()) return std::nullopt;
    return LocalDateTime{static_cast<int>(year), local.wMonth, local.wDay, local.wHour,
                         local.wMinute,          local.wSecond};
}

std::optional<FileTime> WinFromLocal(const LocalDateTime& l) {
    const std::int64_t cycles = CyclesOfYear(l.year);
    SYSTEMTIME local{};
    local.wYear = static_cast<WORD>(l.year - cycles * 400);
    local.wMonth = static_cast<WORD>(l.month);
    local.wDay = static_cast<WORD>(l.day);
    local.wHour = static_cast<WORD>(l.hour);
    local.wMinute = static_cast<WORD>(l.minute);
    local.wSecond = static_cast<WORD>(l.second);
    const auto zone = ZoneOfYear(local.wYear);
    SYSTEMTIME utc{};
    if (!zone || !TzSpecificLocalTimeToSystemTime(&*zone, &local, &utc)) return std::nullopt;
    const auto seconds = FromSystemTime(utc);
    if (!seconds) return std::nullopt;
    return FileTime{*seconds + cycles * kSecondsPer400Years, 0};
}

} // namespace yotsubane
