// SPDX-License-Identifier: MIT
#pragma once
// What a folder holds, exactly enough to tell that a batch was taken back:
// every name, each file's bytes, modification time to the nanosecond and
// permission bits.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace yotsubane::crash {

struct EntryState {
    bool folder = false;
    std::string content; // a file's bytes; a folder's names, one a line
    std::int64_t seconds = 0;
    long nanoseconds = 0;
    unsigned mode = 0; // st_mode & 07777; a folder's is not kept

    bool operator==(const EntryState&) const = default;
};

using FolderState = std::map<std::string, EntryState>;

FolderState ReadFolder(const std::string& folder);

// What the trash holds, as "files/NAME" and "info/NAME"; empty when it is not there.
std::set<std::string> ReadTrash(const std::string& trash);

// The bytes of each file in the trash, whatever name the trash gave it.
std::multiset<std::string> TrashedContents(const std::string& trash);
// Entries of ReadTrash without their other half: a file without its
// .trashinfo, or one without its file.
std::vector<std::string> UnpairedTrash(const std::set<std::string>& entries);

// One line per difference; none when the folders are equal.
std::vector<std::string> Differences(const FolderState& expected, const FolderState& found);

// How many files of `expected` have their bytes nowhere now: not in the
// folder, its temporary folders or the trash's files.
int LostFiles(const FolderState& expected, const std::string& folder, const std::string& trash);

// The names of the batches' temporary folders, tmp0000 to tmp9999, in the folder.
std::vector<std::string> TemporaryFolders(const FolderState& state);

} // namespace yotsubane::crash
