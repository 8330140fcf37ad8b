// SPDX-License-Identifier: MIT
#include "support/CaseFoldingFileSystem.h"

#include "engine/NameTable.h"

namespace yotsubane::test {

std::optional<std::string> CaseFoldingFileSystem::Holder(const std::string& path) {
    const auto cut = path.rfind(Separator());
    if (cut == std::string::npos) return std::nullopt;
    const std::string folder = path.substr(0, cut);
    const std::string_view name = std::string_view(path).substr(cut + 1);
    std::optional<std::string> holder;
    Inner().ListNameKinds(folder, [&](std::string_view entry, bool) {
        if (!holder && EqualFolded(entry, name)) holder = JoinPath(folder, entry);
    });
    return holder;
}

std::string CaseFoldingFileSystem::Found(const std::string& path) {
    refused_ = false;
    if (Inner().FileExists(path) || Inner().FolderExists(path)) return path;
    return Holder(path).value_or(path);
}

bool CaseFoldingFileSystem::MakeFolder(const std::string& path) {
    if (Found(path) != path || Inner().FolderExists(path)) return Refused();
    return Inner().MakeFolder(path);
}

bool CaseFoldingFileSystem::MoveEntry(const std::string& from, const std::string& to) {
    const std::string source = Found(from);
    if (Holder(to)) return Refused();
    return Inner().MoveEntry(source, to);
}

TVolumeFacts CaseFoldingFileSystem::VolumeOf(const std::string& folder) {
    TVolumeFacts facts = Inner().VolumeOf(Found(folder));
    facts.foldsCase = true;
    return facts;
}

} // namespace yotsubane::test
