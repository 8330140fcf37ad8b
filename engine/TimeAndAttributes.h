// SPDX-License-Identifier: MIT
#pragma once
// The modification time and attribute stage run on each file of a batch.

#include <optional>
#include <string>
#include <string_view>

#include "FileDates.h"
#include "RenameSettings.h"
#include "platform/FileTime.h"

namespace yotsubane {

class IFileSystem;

// Never stops the batch; false when a change that was asked for did not take.
// `date` is the file's, for the time from the date taken.
[[nodiscard]] bool UpdateTimeAndAttributes(const std::string& path, const TRenameSettings& settings,
                                           unsigned attributeValue, IFileSystem& fs,
                                           const TFileDate* date = nullptr);

// The time a file gets from `current` under the settings' timestamp mode:
// absolute sets the given second exactly, relative shifts by whole minutes and
// keeps seconds and fractions. From the date taken (TimestampFromTaken, over
// either mode): the moment of the date taken of `date`, or `current` when it
// has none, then shifted as the relative mode shifts. Empty when the time
// stays as it is.
std::optional<FileTime> NewModifiedTime(FileTime current, const TRenameSettings& settings,
                                        const TFileDate* date = nullptr);

// Reads "yyyy/mm/dd hh:nn:ss" as the date field lays it out: the first year
// place and the time places may be blank, the others must be digits. Empty
// when the text does not fit the layout or names no real date and time.
std::optional<LocalDateTime> ParseDatetimeField(std::string_view text);

} // namespace yotsubane
