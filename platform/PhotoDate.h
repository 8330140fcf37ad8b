// SPDX-License-Identifier: MIT
#pragma once
// The date a photo or movie was taken, read from the file's own metadata:
// pictures by exiv2 on Linux and the Windows property system on Windows,
// QuickTime and MP4 movies by our own reader of their boxes (MovieDate.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "FileTime.h"

namespace yotsubane {

struct TPhotoDate {
    LocalDateTime local;              // the camera's wall clock, as written
    std::int32_t nanoseconds = 0;     // from the sub-second field, when there is one
    std::optional<int> offsetMinutes; // east of UTC, when the file tells it
    auto operator<=>(const TPhotoDate&) const = default;
};

// A picture's EXIF DateTimeOriginal, else CreateDate (DateTimeDigitized); a
// movie's creation date. Empty when the file has none, cannot be read, or is
// damaged; never throws. May run on several threads at once.
std::optional<TPhotoDate> ReadPhotoDate(const std::string& path);

#ifndef _WIN32
// The same for a file's bytes in memory (pictures by exiv2 only).
std::optional<TPhotoDate> ReadPhotoDateFromMemory(const unsigned char* data, std::size_t size);
#endif

// The moment it stands for: by the offset when the file tells it, else as
// local time here. Empty when the fields name no real date and time.
std::optional<FileTime> PhotoDateTime(const TPhotoDate& date);

} // namespace yotsubane
