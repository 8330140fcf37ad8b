// SPDX-License-Identifier: MIT
#pragma once
// All that a person can tell of a folder tree on disk: each entry's name,
// kind, full mode, and each file's content and time to the nanosecond.

#include <map>
#include <string>

#include "platform/FileTime.h"

namespace yotsubane::test {

struct SnapshotEntry {
    bool folder = false;
    unsigned mode = 0;   // the permission bits
    std::string content; // files only
    FileTime modified;   // files only: a folder's time follows its entries
    bool operator==(const SnapshotEntry&) const = default;
};
using FolderSnapshot = std::map<std::string, SnapshotEntry>; // by path relative to the folder

FolderSnapshot SnapshotOf(const std::string& folder);
// One line per entry that is missing, unexpected or changed; empty when equal.
std::string SnapshotDifferences(const FolderSnapshot& before, const FolderSnapshot& after);
// The entries of a folder; 0 when there is none.
std::size_t EntriesIn(const std::string& folder);

} // namespace yotsubane::test
