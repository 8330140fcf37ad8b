// SPDX-License-Identifier: MIT
#pragma once
// A volume that folds ASCII case (exFAT, FAT, NTFS with ignore_case, an
// ext4 casefold folder) over a folder that does not: a name finds the entry
// spelt in another case, a new name that another entry holds in another case
// is refused, and VolumeOf says so. Names keep the case they were given.

#include <optional>

#include "platform/ForwardingFileSystem.h"

namespace yotsubane::test {

class CaseFoldingFileSystem : public TForwardingFileSystem {
public:
    explicit CaseFoldingFileSystem(IFileSystem& inner) : TForwardingFileSystem(inner) {}

    bool FileExists(const std::string& path) override { return Inner().FileExists(Found(path)); }
    bool FolderExists(const std::string& path) override { return Inner().FolderExists(Found(path)); }
    bool MakeFolder(const std::string& path) override;
    bool RemoveFolder(const std::string& path) override { return Inner().RemoveFolder(Found(path)); }
    // As a no-replace rename on such a volume: a name held in any case is
    // taken, the file's own name in another case included.
    bool MoveEntry(const std::string& from, const std::string& to) override;
    bool ReplaceEntry(const std::string& from, const std::string& to) override {
        return Inner().ReplaceEntry(Found(from), Found(to));
    }
    bool DeleteEntry(const std::string& path) override { return Inner().DeleteEntry(Found(path)); }
    TExchange ExchangeEntries(const std::string& a, const std::string& b) override {
        return Inner().ExchangeEntries(Found(a), Found(b));
    }
    TFailure LastFailure() const override { return refused_ ? TFailure::Exists : Inner().LastFailure(); }
    std::optional<std::uint32_t> ReadAttributes(const std::string& path) override {
        return Inner().ReadAttributes(Found(path));
    }
    bool WriteAttributes(const std::string& path, std::uint32_t attributes) override {
        return Inner().WriteAttributes(Found(path), attributes);
    }
    std::optional<FileTime> ReadModifiedTime(const std::string& path) override {
        return Inner().ReadModifiedTime(Found(path));
    }
    bool WriteModifiedTime(const std::string& path, FileTime time) override {
        return Inner().WriteModifiedTime(Found(path), time);
    }
    std::optional<TFileId> FileIdOf(const std::string& path) override {
        return Inner().FileIdOf(Found(path));
    }
    std::optional<FileTime> BirthTime(const std::string& path) override {
        return Inner().BirthTime(Found(path));
    }
    std::optional<std::uint32_t> ReadMode(const std::string& path) override {
        return Inner().ReadMode(Found(path));
    }
    bool WriteMode(const std::string& path, std::uint32_t mode) override {
        return Inner().WriteMode(Found(path), mode);
    }
    bool FoldsCase() const override { return true; }
    TVolumeFacts VolumeOf(const std::string& folder) override;

private:
    // The entry's path as the folder spells it, for any case of its name;
    // `path` itself when no entry has the name.
    std::string Found(const std::string& path);
    // The folder's entry whose name folds to that of `path`, if any.
    std::optional<std::string> Holder(const std::string& path);
    bool Refused() {
        refused_ = true;
        return false;
    }

    bool refused_ = false;
};

} // namespace yotsubane::test
