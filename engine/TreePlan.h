// SPDX-License-Identifier: MIT
#pragma once
// A list of files of a folder and of the folders under it, each named by its
// path relative to the folder ("08 京都/IMG_0001.JPG"), taken apart into one
// batch per folder, and planned as the tree's batch will rename it: the
// window's preview and its batch read it.

#include <string>
#include <vector>

#include "RenamePlan.h"
#include "TreeRuns.h"

namespace yotsubane {

class IFileSystem;

struct TTreeList {
    std::vector<TTreeFolder> folders; // in the order their first file stands in the list
    // For each listed path: its folder and its place among that folder's names.
    std::vector<std::pair<std::size_t, std::size_t>> at;
};

// `root` the opened folder; `dates` (one for each path, or null) go with
// their files; `folders` (one for each path, or null) tells the folders
// among them, renamed as whole names after what is in them. Numbered as
// NumberFolders does.
TTreeList ListedTree(const std::string& root, const std::vector<std::string>& paths,
                     const TRenameSettings& settings, bool perFolder, const IFileSystem& fs,
                     const TFileDates* dates = nullptr, const std::vector<bool>* folders = nullptr);

// The plan of each path, in list order, its new name as a path too. `entries`
// are the tree's entries as the list read them (relative paths), which new
// names can meet.
TPlan PlanTree(const TTreeList& tree, const std::vector<TFolderEntry>& entries,
               const TRenameSettings& settings, const IFileSystem& naming, bool foldsCase);

// Whether any of the paths lies in a folder under the opened one.
bool AnyInSubfolder(const std::vector<std::string>& paths, const IFileSystem& fs);
// Whether any of the items is a folder.
bool AnyFolder(const std::vector<bool>& folders);

} // namespace yotsubane
