// SPDX-License-Identifier: MIT
#pragma once
// The date taken of a picture by the platform's reader: exiv2 on Linux, the
// Windows property system on Windows. ReadPhotoDate sends movies elsewhere.

#include <cstddef>
#include <optional>
#include <string>

#include "PhotoDate.h"

namespace yotsubane {

std::optional<TPhotoDate> ReadImageDate(const std::string& path);
#ifndef _WIN32
std::optional<TPhotoDate> ReadImageDateFromMemory(const unsigned char* data, std::size_t size);
#endif

} // namespace yotsubane
