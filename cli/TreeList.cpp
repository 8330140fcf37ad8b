// SPDX-License-Identifier: MIT
#include "TreeList.h"

#include <algorithm>
#include <map>

#include "CliOptions.h"
#include "listing/TreeScan.h"
#include "platform/FileSystem.h"

namespace yotsubane::cli {

TreeList ScannedTree(const CliOptions& o, IFileSystem& fs) {
    TTreeScan scan = ScanTree(fs, o.folder, o.mask, o.sort, o.depth.value_or(0), ReadPhotoDate, o.all);
    TreeList list;
    list.unreadable = std::move(scan.unreadable);
    if (scan.failed) return list;
    for (auto& read : scan.folders) {
        TTreeFolder folder;
        folder.relative = std::move(read.relative);
        folder.path = std::move(read.path);
        folder.id = read.id;
        folder.names = std::move(read.scan.files);
        if (!o.dryRun) folder.ids = std::move(read.scan.ids);
        if (o.descending) {
            std::reverse(folder.names.begin(), folder.names.end());
            std::reverse(folder.ids.begin(), folder.ids.end());
        }
        folder.others = std::move(read.scan.others);
        folder.subfolders = std::move(read.scan.folders);
        folder.listed = true;
        list.folders.push_back(std::move(folder));
    }
    if (o.descending) std::reverse(list.folders.begin(), list.folders.end());
    return list;
}

bool IsRelativePath(std::string_view path, const IFileSystem& fs) {
    for (;;) {
        const std::size_t cut = path.find(fs.Separator());
        const std::string_view part = path.substr(0, cut);
        if (part.empty() || part == "." || part == ".." || !fs.IsValidName(part)) return false;
        if (cut == std::string_view::npos) return true;
        path.remove_prefix(cut + 1);
    }
}

TreeList OrderedTree(const std::vector<std::string>& paths, const std::string& root, IFileSystem& fs) {
    TreeList list;
    std::map<std::string, std::size_t> at;
    for (const auto& path : paths) {
        const std::size_t cut = path.rfind(fs.Separator());
        std::string relative = cut == std::string::npos ? std::string() : path.substr(0, cut);
        std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
        auto [place, added] = at.emplace(relative, list.folders.size());
        if (added) {
            TTreeFolder folder;
            folder.path = relative.empty() ? root : fs.JoinPath(root, relative);
            folder.id = fs.FileIdOf(folder.path).value_or(TFileId{});
            folder.relative = std::move(relative);
            list.folders.push_back(std::move(folder));
        }
        list.folders[place->second].names.push_back(std::move(name));
    }
    return list;
}

std::vector<std::string> TreeNames(const std::vector<TTreeFolder>& folders, const IFileSystem& fs) {
    std::vector<std::string> names;
    for (const auto& f : folders)
        for (const auto& name : f.names)
            names.push_back(f.relative.empty() ? name : fs.JoinPath(f.relative, name));
    return names;
}

} // namespace yotsubane::cli
