// SPDX-License-Identifier: MIT
#pragma once
// The date a photo was taken, read from the file's own metadata: exiv2 on
// Linux, the Windows property system on Windows.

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

// EXIF DateTimeOriginal, else CreateDate (DateTimeDigitized). Empty when the
// file has neither, cannot be read, or is damaged; never throws. May run on
// several threads at once.
std::optional<TPhotoDate> ReadPhotoDate(const std::string& path);

#ifndef _WIN32
// The same for a file's bytes in memory (exiv2 only).
std::optional<TPhotoDate> ReadPhotoDateFromMemory(const unsigned char* data, std::size_t size);
#endif

// The moment it stands for: by the offset when the file tells it, else as
// local time here. Empty when the fields name no real date and time.
std::optional<FileTime> PhotoDateTime(const TPhotoDate& date);

} // namespace yotsubane
