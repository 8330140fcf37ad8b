// SPDX-License-Identifier: MIT
#pragma once
// The files of a folder and of the folders under it, each folder read as
// ScanNames reads one, with its path relative to the opened folder. Links to
// folders are entries of their folder, never followed, so no tree loops.

#include <string>
#include <vector>

#include "FileInfoList.h"

namespace yotsubane {

// No limit to how deep the tree is read.
inline constexpr int kWholeTree = -1;

struct TTreeFolderScan {
    std::string relative; // empty for the opened folder; parts joined by the separator
    std::string path;     // the folder's full path
    TFileId id;           // which folder it was when it was read
    TNameScan scan;       // its files, sub-folders and other names
};

struct TTreeScan {
    // The opened folder first, then each folder before the folders under it,
    // sub-folders in the order of their names.
    std::vector<TTreeFolderScan> folders;
    // Sub-folders that could not be read, by their relative paths; skipped.
    std::vector<std::string> unreadable;
    bool failed = false; // the opened folder itself could not be read
};

// `depth`: how many levels of sub-folders are read (0 the folder alone), or
// kWholeTree. Without `withDotFiles` a dot-folder is not entered, as its
// files would not be listed. A rejected mask piece throws TMaskError.
TTreeScan ScanTree(IFileSystem& fs, const std::string& folder, const std::string& mask, TSortOrder order,
                   int depth, const TPhotoDateReader& readTaken = ReadPhotoDate, bool withDotFiles = true);

// "a/b" and "x.jpg" as the list shows it: the name alone in the opened folder.
std::string RelativeName(const IFileSystem& fs, const std::string& relative, const std::string& name);

} // namespace yotsubane
