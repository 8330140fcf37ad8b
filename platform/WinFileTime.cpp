// SPDX-License-Identifier: MIT
#include "WinFileTime.h"

#include <cstdint>
#include <limits>

namespace yotsubane {
namespace {

// Converts between FILETIME and seconds plus nanoseconds counted from 1970, by moving the epoch
// and rescaling the 100-nanosecond steps.
constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;
constexpr std::int64_t kStepsPerSecond = 10'000'000;
constexpr std::int32_t kNanosecondsPerStep = 100;
// FILETIME values with the top bit set are rejected by the API.
constexpr std::int64_t kLastSecond =
    std::numeric_limits<std::int64_t>::max() / kStepsPerSecond - kSecondsFrom1601To1970 - 1;

} // namespace

FileTime FromFiletime(const FILETIME& time) {
    const std::uint64_t steps = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // Dividing unsigned, before the epoch is moved, keeps the remainder from going negative: one
    // step before 1970 gives seconds -1 and nanoseconds 999,999,900.
    const auto perSecond = static_cast<std::uint64_t>(kStepsPerSecond);
    return {static_cast<std::int64_t>(steps / perSecond) - kSecondsFrom1601To1970,
            static_cast<std::int32_t>(steps % perSecond) * kNanosecondsPerStep};
}

std::optional<FILETIME> ToFiletime(FileTime time) {
    if (time.seconds < -kSecondsFrom1601To1970 || time.seconds > kLastSecond || time.nanoseconds < 0 ||
        time.nanoseconds >= 1'000'000'000)
        return std::nullopt;
    // The bounds checked above keep this sum within 63 bits; a nanoseconds value of 250 adds 2
    // steps.
    const std::int64_t steps =
        (time.seconds + kSecondsFrom1601To1970) * kStepsPerSecond + time.nanoseconds / kNanosecondsPerStep;
    // The cut fraction counts here too: 1601 plus 99 nanoseconds is also zero steps.
    if (steps == 0) return std::nullopt;
    const auto bits = static_cast<std::uint64_t>(steps);
    FILETIME result;
    result.dwLowDateTime = static_cast<DWORD>(bits & 0xFFFFFFFFu);
    result.dwHighDateTime = static_cast<DWORD>(bits >> 32);
    return result;
}

} // namespace yotsubane
