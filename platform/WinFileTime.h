// SPDX-License-Identifier: MIT
#pragma once
// FILETIME, 100-nanosecond steps since 1601 UTC, and FileTime.

#include <windows.h>

#include <optional>

#include "FileTime.h"

namespace yotsubane {

FileTime FromFiletime(const FILETIME& time);
// Nanoseconds are cut to whole 100-nanosecond steps. Empty for a time that
// FILETIME cannot hold, and for its zero, which SetFileTime takes as "keep".
std::optional<FILETIME> ToFiletime(FileTime time);

} // namespace yotsubane
