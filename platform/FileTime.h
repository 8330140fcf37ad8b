// SPDX-License-Identifier: MIT
#pragma once
// File times with full precision, and their local wall-clock form.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace yotsubane {

// Seconds and nanoseconds since 1970-01-01 00:00:00 UTC.
struct FileTime {
    std::int64_t seconds = 0;
    std::int32_t nanoseconds = 0;
    auto operator<=>(const FileTime&) const = default;
};

struct LocalDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    auto operator<=>(const LocalDateTime&) const = default;
};

// Local time, daylight saving included: as the C library sees it on POSIX,
// by the Windows time zone on Windows (whatever TZ says there).
std::optional<LocalDateTime> ToLocal(FileTime time);
// Empty when the fields do not form a real date and time.
std::optional<FileTime> FromLocal(const LocalDateTime& local);
// The fields read as UTC; empty when they do not form a real date and time.
std::optional<FileTime> FromUtc(const LocalDateTime& utc);
// "yyyy/mm/dd hh:nn:ss".
std::string FormatLocal(const LocalDateTime& local);

} // namespace yotsubane
