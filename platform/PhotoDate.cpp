// SPDX-License-Identifier: MIT
#include "PhotoDate.h"

namespace yotsubane {

// Turns a photo's wall clock into a moment by subtracting its offset: 12:00 at +540 minutes is
// 03:00 UTC.
std::optional<FileTime> PhotoDateTime(const TPhotoDate& date) {
    auto time = date.offsetMinutes ? FromUtc(date.local) : FromLocal(date.local);
    if (!time) return std::nullopt;
    if (date.offsetMinutes) time->seconds -= std::int64_t{*date.offsetMinutes} * 60;
    time->nanoseconds = date.nanoseconds;
    return time;
}

} // namespace yotsubane
