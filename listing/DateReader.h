#pragma once
// Reads the dates that names and times are made from, for a folder's files.

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/FileDates.h"

namespace yotsubane {

class IFileSystem;

struct TDateReading {
    bool taken = true;                         // the metadata too; else modification times only
    std::atomic<std::size_t>* done = nullptr;  // counted up for each file read, for progress
    const std::atomic<bool>* stop = nullptr;   // once set, the files not yet read stay unread
};

// One date for each of `names` in `folder`, in their order. A file that
// cannot be read has no date taken and a zero time.
TFileDates ReadFileDates(IFileSystem& fs, const std::string& folder, const std::vector<std::string>& names,
                         const TDateReading& reading = {});

} // namespace yotsubane
