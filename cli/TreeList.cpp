// SPDX-License-Identifier: MIT
#include "TreeList.h"

#include <algorithm>
#include <map>

#include "CliOptions.h"
#include "engine/ExecuteRename.h"
#include "listing/TreeScan.h"
#include "platform/DotFiles.h"
#include "platform/FileSystem.h"

namespace yotsubane::cli {

namespace {

int Depth(const std::string& relative, const IFileSystem& fs) {
    if (relative.empty()) return 0;
    return 1 + static_cast<int>(std::count(relative.begin(), relative.end(), fs.Separator()));
}

// The folder's own folders as items before its files (all of them, as the
// mask does not apply to folders; a dot-folder with --all only; never a
// temporary folder of a batch), each named as a whole.
void ListFolderItems(const CliOptions& o, TTreeFolder& folder, TreeList& list, IFileSystem& fs) {
    std::vector<std::string> items;
    std::vector<std::string> kept;
    for (auto& name : folder.subfolders) {
        const bool listed = (o.all || !IsDotFile(name)) && !LooksLikeTempFolder(name);
        (listed ? items : kept).push_back(std::move(name));
    }
    folder.subfolders = std::move(kept);
    if (items.empty() && !o.onlyFolders) return;
    if (!items.empty() && !fs.VolumeOf(folder.path).stableIds) {
        list.noFolderItems.push_back(folder.shown.empty() ? std::string(".") : folder.shown);
        folder.subfolders.insert(folder.subfolders.end(), items.begin(), items.end());
        items.clear();
    }
    std::sort(items.begin(), items.end(), [](const std::string& a, const std::string& b) {
        const int c = CompareText(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    if (o.descending) std::reverse(items.begin(), items.end());
    std::vector<TFileId> ids;
    ids.reserve(items.size());
    for (const auto& name : items)
        ids.push_back(fs.FileIdOf(fs.JoinPath(folder.path, name)).value_or(TFileId{}));
    if (o.onlyFolders) {
        folder.others.insert(folder.others.end(), folder.names.begin(), folder.names.end());
        folder.names.clear();
        folder.ids.clear();
    }
    folder.whole.assign(items.size(), true);
    folder.whole.resize(items.size() + folder.names.size(), false);
    folder.names.insert(folder.names.begin(), items.begin(), items.end());
    if (!o.dryRun) folder.ids.insert(folder.ids.begin(), ids.begin(), ids.end());
}

// One folder given and the folders under it. `several`: its files are told
// with the folder as given; the journal knows each folder after the first
// by its full path.
bool ScanOne(const CliOptions& o, const std::string& given, const std::string& full, bool first, bool several,
             TreeList& list, IFileSystem& fs) {
    TTreeScan scan = ScanTree(fs, full, o.mask, o.sort, o.depth.value_or(0), ReadPhotoDate, o.all);
    for (auto& skipped : scan.unreadable)
        list.unreadable.push_back(several ? fs.JoinPath(given, skipped) : skipped);
    if (scan.failed) return false;
    for (auto& read : scan.folders) {
        TTreeFolder folder;
        folder.shown = !several                ? read.relative
                       : read.relative.empty() ? given
                                               : fs.JoinPath(given, read.relative);
        folder.depth = Depth(read.relative, fs);
        folder.relative = first ? std::move(read.relative) : read.path;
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
        if (o.folderItems) ListFolderItems(o, folder, list, fs);
        list.folders.push_back(std::move(folder));
    }
    return true;
}

} // namespace

TreeList ScannedTree(const CliOptions& o, const std::vector<std::string>& given,
                     const std::vector<std::string>& full, IFileSystem& fs) {
    TreeList list;
    for (std::size_t i = 0; i < given.size(); ++i)
        if (!ScanOne(o, given[i], full[i], i == 0, given.size() > 1, list, fs)) {
            list.error = given[i];
            list.folders.clear();
            return list;
        }
    if (o.descending) std::reverse(list.folders.begin(), list.folders.end());
    return list;
}

std::string FolderTwice(const std::vector<TTreeFolder>& folders, const IFileSystem& fs) {
    std::map<std::string, const TTreeFolder*> seen;
    for (const auto& f : folders) {
        const auto [at, added] = seen.emplace(fs.FolderKey(f.path), &f);
        if (!added) return at->second->path;
    }
    return {};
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
            folder.shown = relative;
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
