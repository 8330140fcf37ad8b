// SPDX-License-Identifier: MIT
#include "FolderFiles.h"

#include "KeysAhead.h"
#include "platform/FileSystem.h"

namespace yotsubane {
TFolderFiles::TFolderFiles(const std::string& folder, IFileSystem& fs,
                           const std::vector<std::string_view>* given) {
    if (given) {
        listed_ = true;
        Index(*given);
        return;
    }
    listed_ = fs.ListIds(folder, [&](std::string_view name, bool isDirectory, TFileId id) {
        if (isDirectory) return;
        names_.Append(name);
        ids_.push_back(id);
    });
    if (!listed_) why_ = fs.LastFailure();
    // The names stay where they are now: the table may view them.
    Index(names_);
}

template <typename Names> void TFolderFiles::Index(const Names& names) {
    const std::size_t n = names.size();
    files_ = TNameTable::Over(names, false);
    TKeysAhead keys(
        n, [&](std::size_t k) { return files_.KeyOf(names[k]); },
        [&](const TNameTable::Key& key) { files_.Prefetch(key); });
    for (std::size_t k = 0; k < n; ++k)
        files_.AddNew(keys.At(k), TNameTable::Kind::File, static_cast<std::uint32_t>(k));
}

std::vector<TFileId> TFolderFiles::IdsOf(const std::vector<std::string>& names) const {
    std::vector<TFileId> ids(names.size());
    // Nothing to look up when the names were given or no file was listed: the result is one zero
    // identity per name.
    if (ids_.empty()) return ids;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const TNameTable::Hit hit = files_.Find(files_.KeyOf(names[i]));
        // A name the table lacks keeps its zero, so the result still lines up with names.
        if (hit.found) ids[i] = ids_[hit.value];
    }
    return ids;
}

std::vector<bool> TFolderFiles::Present(const std::vector<std::string>& names, const std::string& folder,
                                        IFileSystem& fs, std::vector<TFileId>* ids) const {
    const std::size_t n = names.size();
    TKeysAhead keys(
        n,
        [&](std::size_t i) { return fs.IsValidName(names[i]) ? files_.KeyOf(names[i]) : TNameTable::Key{}; },
        [&](const TNameTable::Key& key) { files_.Prefetch(key); });
    std::vector<bool> present(n, false);
    if (ids) ids->assign(n, TFileId{});
    for (std::size_t i = 0; i < n; ++i) {
        const TNameTable::Key& key = keys.At(i);
        if (key.name.empty()) continue;
        const TNameTable::Hit hit = listed_ ? files_.Find(key) : TNameTable::Hit{};
        if (hit.found && ids && !ids_.empty()) (*ids)[i] = ids_[hit.value];
        present[i] = hit.found || fs.FileExists(fs.JoinPath(folder, names[i]));
    }
    return present;
}

} // namespace yotsubane
