// SPDX-License-Identifier: MIT
#include "TreePlan.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/FileSystem.h"

namespace yotsubane {
namespace {

// "a/b/c.jpg" as "a/b" and "c.jpg"; a name of the folder itself has no folder.
std::pair<std::string, std::string> Split(const std::string& path, char separator) {
    const std::size_t cut = path.rfind(separator);
    if (cut == std::string::npos) return {{}, path};
    return {path.substr(0, cut), path.substr(cut + 1)};
}

std::string Joined(const IFileSystem& fs, const std::string& folder, std::string_view name) {
    return folder.empty() ? std::string(name) : fs.JoinPath(folder, name);
}

// The folder's plan; its listed names are among `entries`.
TPlan PlanListedItems(const std::vector<TFolderEntry>& entries, const TTreeFolder& f,
                      const TRenameSettings& settings, const IFileSystem& naming, bool foldsCase) {
    const TFileDates* dates = f.dates.empty() ? nullptr : &f.dates;
    if (f.whole.empty())
        return PlanRenames(entries, f.names, FolderSettings(settings, f), naming, foldsCase, dates);
    std::set<std::string_view> listed(f.names.begin(), f.names.end());
    std::vector<TFolderEntry> others;
    for (const auto& e : entries)
        if (!listed.count(e.name)) others.push_back(e);
    return PlanListedRenames(others, f.names, FolderSettings(settings, f), naming, foldsCase, dates, nullptr,
                             &f.whole);
}

} // namespace

TTreeList ListedTree(const std::string& root, const std::vector<std::string>& paths,
                     const TRenameSettings& settings, bool perFolder, const IFileSystem& fs,
                     const TFileDates* dates, const std::vector<bool>* folders) {
    const bool anyFolder = folders && std::find(folders->begin(), folders->end(), true) != folders->end();
    TTreeList tree;
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        auto [folder, name] = Split(paths[i], fs.Separator());
        const auto [place, added] = index.emplace(folder, tree.folders.size());
        if (added) {
            TTreeFolder f;
            f.path = folder.empty() ? root : fs.JoinPath(root, folder);
            f.shown = folder;
            f.depth = folder.empty()
                          ? 0
                          : 1 + static_cast<int>(std::count(folder.begin(), folder.end(), fs.Separator()));
            f.relative = std::move(folder);
            tree.folders.push_back(std::move(f));
        }
        TTreeFolder& f = tree.folders[place->second];
        tree.at.emplace_back(place->second, f.names.size());
        f.names.push_back(std::move(name));
        if (dates && dates->size() == paths.size()) f.dates.push_back((*dates)[i]);
        if (anyFolder) f.whole.push_back((*folders)[i]);
    }
    NumberFolders(tree.folders, settings, perFolder);
    return tree;
}

TPlan PlanTree(const TTreeList& tree, const std::vector<TFolderEntry>& entries,
               const TRenameSettings& settings, const IFileSystem& naming, bool foldsCase) {
    // Each folder's entries by their own names.
    std::map<std::string, std::vector<TFolderEntry>> byFolder;
    for (const auto& e : entries) {
        auto [folder, name] = Split(e.name, naming.Separator());
        byFolder[folder].push_back({std::move(name), e.isDirectory});
    }
    std::vector<TPlan> plans;
    for (const auto& f : tree.folders) {
        const auto& folderEntries = byFolder[f.relative];
        plans.push_back(PlanListedItems(folderEntries, f, settings, naming, foldsCase));
    }
    TNameList names;
    std::vector<TPlanStatus> statuses;
    statuses.reserve(tree.at.size());
    for (const auto& [folder, k] : tree.at) {
        const TPlannedName planned = plans[folder][k];
        names.Append(planned.newName.empty()
                         ? std::string()
                         : Joined(naming, tree.folders[folder].relative, planned.newName));
        statuses.push_back(planned.status);
    }
    return TPlan(std::move(names), std::move(statuses));
}

bool AnyFolder(const std::vector<bool>& folders) {
    return std::find(folders.begin(), folders.end(), true) != folders.end();
}

bool AnyInSubfolder(const std::vector<std::string>& paths, const IFileSystem& fs) {
    return std::any_of(paths.begin(), paths.end(),
                       [&](const std::string& p) { return p.find(fs.Separator()) != std::string::npos; });
}

} // namespace yotsubane
