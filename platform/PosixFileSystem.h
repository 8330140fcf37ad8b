// SPDX-License-Identifier: MIT
#pragma once
// The file system through POSIX calls. No call follows a symlink: a link is an
// entry of its own.

#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <vector>

#include "FileSystem.h"

namespace yotsubane {

class PosixFileSystem : public IFileSystem {
public:
    PosixFileSystem() = default;
    PosixFileSystem(const PosixFileSystem&) = delete;
    PosixFileSystem& operator=(const PosixFileSystem&) = delete;
    std::unique_ptr<TFolderPin> PinFolder(const std::string& folder, bool ownNew) override;
    bool FileExists(const std::string& path) override;
    bool FolderExists(const std::string& path) override;
    bool MakeFolder(const std::string& path) override;
    bool RemoveFolder(const std::string& path) override;
    bool MoveEntry(const std::string& from, const std::string& to) override;
    int MovesInFlight(const std::string& folder, int wanted) override;
    std::vector<TMoveResult> MoveEntries(std::span<const TMoveRequest> moves, int depth) override;
    TFailure LastFailure() const override;
    std::string LastFailureText() const override;
    TVolumeFacts VolumeOf(const std::string& folder) override;
    bool ReplaceEntry(const std::string& from, const std::string& to) override;
    bool DeleteEntry(const std::string& path) override;
    void WatchLinks(ILinkWatch* watch) override { linkWatch_ = watch; }
    TExchange ExchangeEntries(const std::string& a, const std::string& b) override;
    std::optional<std::uint32_t> ReadAttributes(const std::string& path) override;
    bool WriteAttributes(const std::string& path, std::uint32_t attributes) override;
    std::optional<FileTime> ReadModifiedTime(const std::string& path) override;
    bool WriteModifiedTime(const std::string& path, FileTime time) override;
    bool ListFolder(const std::string& folder, const std::function<void(DirEntry&&)>& onEntry) override;
    bool ListNameKinds(const std::string& folder,
                       const std::function<void(std::string_view, bool)>& onEntry) override;
    std::optional<TFileId> FileIdOf(const std::string& path) override;
    bool ListIds(const std::string& folder,
                 const std::function<void(std::string_view, bool, TFileId)>& onEntry) override;
    std::optional<FileTime> BirthTime(const std::string& path) override;
    std::optional<std::uint32_t> ReadMode(const std::string& path) override;
    bool WriteMode(const std::string& path, std::uint32_t mode) override;
    std::string StoredName(std::string name) const override;
    bool IsValidName(std::string_view name) const override;
    std::string JoinPath(std::string_view folder, std::string_view name) const override;
    char Separator() const override { return '/'; }

    // A path as a handle and a name, the handle being a pinned folder's when
    // the path lies directly in one.
    struct At {
        int fd;
        // Not owned: the text it points to must outlive the At.
        const char* name;
    };
    At Where(const std::string& path) const;
    // The system may reuse a closed descriptor's number, so an entry must not stay in pins_ after
    // its handle is closed.
    void Unpin(int fd);

private:
    std::optional<struct stat> Status(const std::string& path) const;
    bool MoveByLink(const std::string& from, const std::string& to);

    // False, keeping errno (or `error`) as the last failure's.
    bool Failed() const;
    bool Failed(int error) const;
    bool ChangeMode(const std::string& path, mode_t mode, mode_t checked);

    // What the moves into a pinned folder have learnt its volume cannot do,
    // so that a share is not asked again for every file.
    struct Refused {
        bool noReplace = false;
        bool link = false;
        bool keepsTime = false;               // a plain rename was seen to keep the time
        bool settled = false;                 // a move has worked: the calls above are known
        std::optional<bool> remote;           // learnt when first asked
        std::chrono::nanoseconds firstMove{}; // how long the first move that worked took
    };
    struct Pinned {
        std::string path;
        int fd;
        Refused refused;
    };
    Refused* RefusedAt(int fd);
    bool MoveLearning(const std::string& from, const std::string& to, Refused& refused);
    std::vector<TMoveResult> MoveSideBySide(std::span<const TMoveRequest> moves, int depth, bool byLink);
    void KeepTimes(const std::string& path, const struct stat& before, Refused& refused);
    // The last folder made, by its identity, so that it can be trusted on a
    // volume that shows no modes.
    struct Made {
        std::string path;
        dev_t device = 0;
        ino_t inode = 0;
    };
    bool IsFolderJustMade(const std::string& path, const struct stat& st) const;

    std::vector<Pinned> pins_;
    Made made_;
    mutable int lastError_ = 0;
    ILinkWatch* linkWatch_ = nullptr;
};

} // namespace yotsubane
