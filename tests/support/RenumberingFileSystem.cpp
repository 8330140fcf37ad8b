// SPDX-License-Identifier: MIT
#include "support/RenumberingFileSystem.h"

namespace yotsubane::test {
namespace {

// FNV-1a over the path, mixed with the real number.
std::uint64_t NumberAt(std::uint64_t file, std::string_view path) {
    std::uint64_t hash = 14695981039346656037ull ^ file;
    for (const char c : path) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash | 1; // never zero, which means unknown
}

TFileId Renumbered(TFileId id, std::string_view path) {
    if (id.Known()) id.file = NumberAt(id.file, path);
    return id;
}

} // namespace

std::optional<TFileId> RenumberingFileSystem::FileIdOf(const std::string& path) {
    const auto id = inner_.FileIdOf(path);
    if (!id) return id;
    return Renumbered(*id, path);
}

bool RenumberingFileSystem::ListIds(const std::string& folder,
                                    const std::function<void(std::string_view, bool, TFileId)>& onEntry) {
    return inner_.ListIds(folder, [&](std::string_view name, bool isDirectory, TFileId id) {
        onEntry(name, isDirectory, Renumbered(id, inner_.JoinPath(folder, name)));
    });
}

bool RenumberingFileSystem::ListFolder(const std::string& folder,
                                       const std::function<void(DirEntry&&)>& onEntry) {
    return inner_.ListFolder(folder, [&](DirEntry&& e) {
        e.id = Renumbered(e.id, inner_.JoinPath(folder, e.name));
        onEntry(std::move(e));
    });
}

TVolumeFacts RenumberingFileSystem::VolumeOf(const std::string& folder) {
    TVolumeFacts facts = inner_.VolumeOf(folder);
    facts.stableIds = saysStable_;
    return facts;
}

} // namespace yotsubane::test
