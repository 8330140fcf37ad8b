// SPDX-License-Identifier: MIT
#pragma once
// Reads the dates that names and times are made from, for a folder's files.

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/FileDates.h"
#include "platform/MediaFields.h"
#include "platform/PhotoDate.h"

namespace yotsubane {

class IFileSystem;

// Reads one file's date taken; called from several threads at once.
using TPhotoDateReader = std::function<std::optional<TPhotoDate>(const std::string& path)>;
// Reads one file's fields of the kinds asked for; called from several threads at once.
using TFieldReader = std::function<TMediaFields(const std::string& path, TFieldKinds kinds)>;

struct TDateReading {
    bool taken = true;                        // the metadata too; else modification times only
    std::atomic<std::size_t>* done = nullptr; // counted up for each file read, for progress
    const std::atomic<bool>* stop = nullptr;  // once set, the files not yet read stay unread
    TPhotoDateReader readTaken = ReadPhotoDate;
    std::size_t threads = 0; // 0: as many as the machine and the files call for
    bool modified = true;    // the modification times; a list that has them leaves them out
    TFieldKinds fields{};    // the fields names are made from: none unless asked
    TFieldReader readFields = ReadMediaFields;
};

// The threads a reading of `files` uses when it is left to choose: one per
// few hundred files, no more than the machine's hardware threads, at most 8.
std::size_t DateReadingThreads(std::size_t files);

// One date for each of `names` in `folder`, in their order, read on several
// threads. A file that cannot be read, or was not read before the stop, has
// no date taken and a zero time.
TFileDates ReadFileDates(IFileSystem& fs, const std::string& folder, const std::vector<std::string>& names,
                         const TDateReading& reading = {});

} // namespace yotsubane
