// SPDX-License-Identifier: MIT
#pragma once
// The dates of listed files that new names and times are made from.

#include <optional>
#include <vector>

#include "platform/FileTime.h"
#include "platform/PhotoDate.h"

namespace yotsubane {

struct TFileDate {
    std::optional<TPhotoDate> taken; // none when the file's metadata tells no date taken
    FileTime modified;               // the modification time when the file was read
    auto operator<=>(const TFileDate&) const = default;
};

// One for each listed file, in list order.
using TFileDates = std::vector<TFileDate>;

} // namespace yotsubane
