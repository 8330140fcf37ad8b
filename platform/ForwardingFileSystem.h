// SPDX-License-Identifier: MIT
#pragma once
// A file system that passes every call to another: the base of the views
// and recorders that change a few calls and leave the rest as they are.

#include "FileSystem.h"

namespace yotsubane {

class TForwardingFileSystem : public IFileSystem {
public:
    explicit TForwardingFileSystem(IFileSystem& inner) : inner_(inner) {}

    bool FileExists(const std::string& path) override { return inner_.FileExists(path); }
    bool FolderExists(const std::string& path) override { return inner_.FolderExists(path); }
    bool MakeFolder(const std::string& path) override { return inner_.MakeFolder(path); }
    bool RemoveFolder(const std::string& path) override { return inner_.RemoveFolder(path); }
    bool MoveEntry(const std::string& from, const std::string& to) override {
        return inner_.MoveEntry(from, to);
    }
    bool ReplaceEntry(const std::string& from, const std::string& to) override {
        return inner_.ReplaceEntry(from, to);
    }
    bool DeleteEntry(const std::string& path) override { return inner_.DeleteEntry(path); }
    TExchange ExchangeEntries(const std::string& a, const std::string& b) override {
        return inner_.ExchangeEntries(a, b);
    }
    void WatchLinks(ILinkWatch* watch) override { inner_.WatchLinks(watch); }
    // MoveEntries is not passed on: a layer that changes MoveEntry would be
    // passed by. Layers that leave moves alone forward it themselves.
    int MovesInFlight(const std::string& folder, int wanted) override {
        return inner_.MovesInFlight(folder, wanted);
    }
    TFailure LastFailure() const override { return inner_.LastFailure(); }
    std::string LastFailureText() const override { return inner_.LastFailureText(); }
    std::optional<std::uint32_t> ReadAttributes(const std::string& path) override {
        return inner_.ReadAttributes(path);
    }
    bool WriteAttributes(const std::string& path, std::uint32_t attributes) override {
        return inner_.WriteAttributes(path, attributes);
    }
    std::optional<FileTime> ReadModifiedTime(const std::string& path) override {
        return inner_.ReadModifiedTime(path);
    }
    bool WriteModifiedTime(const std::string& path, FileTime time) override {
        return inner_.WriteModifiedTime(path, time);
    }
    bool ListFolder(const std::string& folder, const std::function<void(DirEntry&&)>& onEntry) override {
        return inner_.ListFolder(folder, onEntry);
    }
    bool ListNameKinds(const std::string& folder,
                       const std::function<void(std::string_view, bool)>& onEntry) override {
        return inner_.ListNameKinds(folder, onEntry);
    }
    std::unique_ptr<TFolderPin> PinFolder(const std::string& folder, bool ownNew) override {
        return inner_.PinFolder(folder, ownNew);
    }
    std::optional<TFileId> FileIdOf(const std::string& path) override { return inner_.FileIdOf(path); }
    bool ListIds(const std::string& folder,
                 const std::function<void(std::string_view, bool, TFileId)>& onEntry) override {
        return inner_.ListIds(folder, onEntry);
    }
    std::optional<FileTime> BirthTime(const std::string& path) override { return inner_.BirthTime(path); }
    std::optional<std::uint32_t> ReadMode(const std::string& path) override { return inner_.ReadMode(path); }
    bool WriteMode(const std::string& path, std::uint32_t mode) override {
        return inner_.WriteMode(path, mode);
    }
    std::string StoredName(std::string name) const override { return inner_.StoredName(std::move(name)); }
    bool IsValidName(std::string_view name) const override { return inner_.IsValidName(name); }
    bool CanHoldName(std::string_view name) const override { return inner_.CanHoldName(name); }
    std::string JoinPath(std::string_view folder, std::string_view name) const override {
        return inner_.JoinPath(folder, name);
    }
    char Separator() const override { return inner_.Separator(); }
    bool FoldsCase() const override { return inner_.FoldsCase(); }
    TVolumeFacts VolumeOf(const std::string& folder) override { return inner_.VolumeOf(folder); }
    std::string FolderKey(const std::string& folder) const override { return inner_.FolderKey(folder); }

protected:
    IFileSystem& Inner() const { return inner_; }

private:
    IFileSystem& inner_;
};

} // namespace yotsubane
