// SPDX-License-Identifier: MIT
#include "PhotoDate.h"

#include <string_view>

#include "FileBytes.h"
#include "ImageDate.h"
#include "MovieDate.h"

namespace yotsubane {
namespace {

constexpr std::size_t kHeadSize = 64;

std::string_view HeadOf(const TByteSource& bytes, char (&head)[kHeadSize]) {
    const std::size_t n = bytes.Size() < kHeadSize ? static_cast<std::size_t>(bytes.Size()) : kHeadSize;
    return bytes.Read(0, head, n) ? std::string_view(head, n) : std::string_view();
}

} // namespace

// A movie by its first boxes, whatever its extension says; anything else
// goes to the picture reader.
std::optional<TPhotoDate> ReadPhotoDate(const std::string& path) {
    {
        const auto bytes = OpenFileBytes(path);
        if (!bytes || bytes->Size() == 0) return std::nullopt;
        char head[kHeadSize];
        if (LooksLikeMovie(HeadOf(*bytes, head))) return ReadMovieDate(*bytes);
    } // closed before the picture reader opens it again
    return ReadImageDate(path);
}

#ifndef _WIN32
std::optional<TPhotoDate> ReadPhotoDateFromMemory(const unsigned char* data, std::size_t size) {
    if (data == nullptr || size == 0) return std::nullopt;
    const TMemoryBytes bytes(data, size);
    char head[kHeadSize];
    if (LooksLikeMovie(HeadOf(bytes, head))) return ReadMovieDate(bytes);
    return ReadImageDateFromMemory(data, size);
}
#endif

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
