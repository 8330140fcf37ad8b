// SPDX-License-Identifier: MIT
#pragma once
// Local time by the Windows time zone, not by the C runtime's TZ variable,
// which shells such as MSYS2 and Cygwin set and Windows programs ignore.

#include <optional>

#include "FileTime.h"

namespace yotsubane {

std::optional<LocalDateTime> WinToLocal(FileTime time);
// `local` must be a real date and time.
std::optional<FileTime> WinFromLocal(const LocalDateTime& local);

} // namespace yotsubane
