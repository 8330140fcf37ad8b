// SPDX-License-Identifier: MIT
#pragma once
// Names made from a file's date.
//
// The format's fields, lowercase, the longest one read first:
//   yyyy  year, 4 digits          yy  year, last 2 digits
//   mm    month, 2 digits         m   month, no leading zero
//   dd    day, 2 digits           d   day
//   hh    hour 0-23, 2 digits     h   hour
//   nn    minute, 2 digits        n   minute ("nn" as the date field writes
//                                     it, since "mm" is the month)
//   ss    second, 2 digits        s   second
//   zzz   milliseconds, 3 digits, from the sub-seconds
// Anything else is copied as it is; text in double quotes is copied without
// reading fields in it, the quotes dropped ("d" then stays a letter). A
// quote left open runs to the end.

#include <cstdint>
#include <string>
#include <string_view>

#include "FileDates.h"
#include "RenameSettings.h"
#include "platform/FileTime.h"

namespace yotsubane {

std::string FormatDateName(std::string_view format, const LocalDateTime& local, std::int32_t nanoseconds);

// The wall-clock date a file is named by.
struct TNamingDate {
    LocalDateTime local;
    std::int32_t nanoseconds = 0;
    bool fellBack = false; // the date taken was asked for and the file has none
};

// By `source` (kDateFromTaken, kDateFromModified): the date taken as the
// camera wrote it, or the modification time in local time here, which also
// stands in for a date taken the file does not have.
TNamingDate NamingDate(const TFileDate& date, int source);

// The file's name part made by the settings' format and source.
std::string DateNameOf(const TFileDate& date, const TRenameSettings& settings);

// Whether the settings make names or times from dates (or names from the
// fields, which come with the dates), and whether from the date taken, which
// only the file's metadata tells.
bool NeedsDates(const TRenameSettings& settings);
bool NeedsDateTaken(const TRenameSettings& settings);
// Whether the file's name or time falls back to its modification time: the
// settings want the date taken and the file has none.
bool FallsBack(const TFileDate& date, const TRenameSettings& settings);

} // namespace yotsubane
