// SPDX-License-Identifier: MIT
#pragma once
// Texts of file times and attribute bits, and the joining of a folder and a name.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/FileTime.h"

namespace yotsubane {

// "yyyy/mm/dd hh:nn:ss" in local time.
std::string FileTimeToStr(FileTime time);
// "S", "H", "R", "A" for the bits that are set, in this order.
std::string FileAttrToStr(std::uint32_t attr);
// Folder and name with one separator between them; none is added when the
// folder already ends in a separator that is a character of its own.
std::string CombinePath(std::string_view folder, std::string_view name, char separator = '/');

} // namespace yotsubane
