// SPDX-License-Identifier: MIT
#pragma once
// The list of a tree batch on the command line: the folders read under the
// opened one, or the relative paths of --order, each folder's files in
// list order.

#include <string>
#include <string_view>
#include <vector>

#include "engine/TreeRuns.h"

namespace yotsubane {
class IFileSystem;
}

namespace yotsubane::cli {

struct CliOptions;

struct TreeList {
    std::vector<TTreeFolder> folders;
    std::vector<std::string> unreadable; // sub-folders skipped, by their relative paths
    // Folders whose folders are not listed as items: their volume gives
    // files new identities when renamed, and a folder cannot be followed.
    std::vector<std::string> noFolderItems;
    std::string error; // set when the list could not be had
};

// The opened folder and the folders after it (each given as `given`, read
// from its full path in `full`), each with the folders under it to the
// depth asked. Of several folders, each file is told with its folder as
// given. Throws TMaskError for a mask the matcher rejects.
TreeList ScannedTree(const CliOptions& o, const std::vector<std::string>& given,
                     const std::vector<std::string>& full, IFileSystem& fs);
// Two of the folders that are one folder, by the file system's key: their
// paths as shown, or empty when every folder is another.
std::string FolderTwice(const std::vector<TTreeFolder>& folders, const IFileSystem& fs);
// Paths relative to the opened folder, in list order; a folder's files are
// taken together where its first file stands.
TreeList OrderedTree(const std::vector<std::string>& paths, const std::string& root, IFileSystem& fs);
// A path of plain names, none "." or "..", joined by the separator.
bool IsRelativePath(std::string_view path, const IFileSystem& fs);
// Each file by its path in the tree, in list order.
std::vector<std::string> TreeNames(const std::vector<TTreeFolder>& folders, const IFileSystem& fs);

} // namespace yotsubane::cli
