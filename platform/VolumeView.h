// SPDX-License-Identifier: MIT
#pragma once
// The file system as seen from one folder's volume: names are judged by the
// volume's rules (Windows names on FAT, exFAT and NTFS, also from Linux) and
// fold case where the volume folds it. Every call goes to the file system
// underneath; only the judgement of names is the view's.

#include "FileSystem.h"

namespace yotsubane {

class TVolumeView : public IFileSystem {
public:
    explicit TVolumeView(IFileSystem& base) : base_(base) {}

    // Learns the volume of `folder`, once; names are judged by it from now on.
    void Open(const std::string& folder);
    const TVolumeFacts& Facts() const { return facts_; }

    std::string StoredName(std::string name) const override;
    bool IsValidName(std::string_view name) const override;
    bool CanHoldName(std::string_view name) const override;
    bool FoldsCase() const override { return base_.FoldsCase() || facts_.foldsCase; }
    TVolumeFacts VolumeOf(const std::string& folder) override;

    bool FileExists(const std::string& path) override { return base_.FileExists(path); }
    bool FolderExists(const std::string& path) override { return base_.FolderExists(path); }
    bool MakeFolder(const std::string& path) override { return base_.MakeFolder(path); }
    bool RemoveFolder(const std::string& path) override { return base_.RemoveFolder(path); }
    bool MoveEntry(const std::string& from, const std::string& to) override {
        return base_.MoveEntry(from, to);
    }
    bool ReplaceEntry(const std::string& from, const std::string& to) override {
        return base_.ReplaceEntry(from, to);
    }
    bool DeleteEntry(const std::string& path) override { return base_.DeleteEntry(path); }
    TExchange ExchangeEntries(const std::string& a, const std::string& b) override {
        return base_.ExchangeEntries(a, b);
    }
    TFailure LastFailure() const override { return base_.LastFailure(); }
    std::optional<std::uint32_t> ReadAttributes(const std::string& path) override {
        return base_.ReadAttributes(path);
    }
    bool WriteAttributes(const std::string& path, std::uint32_t attributes) override {
        return base_.WriteAttributes(path, attributes);
    }
    std::optional<FileTime> ReadModifiedTime(const std::string& path) override {
        return base_.ReadModifiedTime(path);
    }
    bool WriteModifiedTime(const std::string& path, FileTime time) override {
        return base_.WriteModifiedTime(path, time);
    }
    bool ListFolder(const std::string& folder, const std::function<void(DirEntry&&)>& onEntry) override {
        return base_.ListFolder(folder, onEntry);
    }
    bool ListNameKinds(const std::string& folder,
                       const std::function<void(std::string_view, bool)>& onEntry) override {
        return base_.ListNameKinds(folder, onEntry);
    }
    std::unique_ptr<TFolderPin> PinFolder(const std::string& folder, bool ownNew) override {
        return base_.PinFolder(folder, ownNew);
    }
    std::optional<TFileId> FileIdOf(const std::string& path) override { return base_.FileIdOf(path); }
    bool ListIds(const std::string& folder,
                 const std::function<void(std::string_view, bool, TFileId)>& onEntry) override {
        return base_.ListIds(folder, onEntry);
    }
    std::optional<FileTime> BirthTime(const std::string& path) override { return base_.BirthTime(path); }
    std::optional<std::uint32_t> ReadMode(const std::string& path) override { return base_.ReadMode(path); }
    bool WriteMode(const std::string& path, std::uint32_t mode) override {
        return base_.WriteMode(path, mode);
    }
    std::string JoinPath(std::string_view folder, std::string_view name) const override {
        return base_.JoinPath(folder, name);
    }
    char Separator() const override { return base_.Separator(); }
    std::string FolderKey(const std::string& folder) const override { return base_.FolderKey(folder); }

private:
    IFileSystem& base_;
    std::string folder_;
    bool opened_ = false;
    TVolumeFacts facts_;
};

} // namespace yotsubane
