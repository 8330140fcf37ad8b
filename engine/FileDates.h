// SPDX-License-Identifier: MIT
#pragma once
// The dates of listed files that new names and times are made from.

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/FileTime.h"
#include "platform/MediaFields.h"
#include "platform/PhotoDate.h"

namespace yotsubane {

struct TFileDate {
    std::optional<TPhotoDate> taken; // none when the file's metadata tells no date taken
    FileTime modified;               // the modification time when the file was read
    TMediaFields fields{};           // read only when the settings name files by them
    auto operator<=>(const TFileDate&) const = default;
};

// One for each listed file, in list order.
using TFileDates = std::vector<TFileDate>;

// `dates` when it holds one date for each of `count` files, else null: a
// table of another list is none.
inline const TFileDates* FittingDates(const TFileDates* dates, std::size_t count) {
    return dates && dates->size() == count ? dates : nullptr;
}

// File i's date of a table that fits, or null.
inline const TFileDate* DateAt(const TFileDates* fitting, std::size_t i) {
    return fitting ? &(*fitting)[i] : nullptr;
}

} // namespace yotsubane
