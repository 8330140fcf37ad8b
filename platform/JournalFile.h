// SPDX-License-Identifier: MIT
#pragma once
// A file that a batch appends its records to: each record reaches the
// operating system at once (so it outlives a killed process), and Sync puts
// everything written so far on the disk.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace yotsubane {

class TJournalFile {
public:
    // Puts a new file with `text` in the place of `path` in one step, synced,
    // and keeps it open for appending; empty when that fails, and `path` is
    // then as it was. A link at `path` is replaced, never written through.
    // `room`: bytes kept on the disk past the end for the last record, so
    // that a full disk cannot keep it out (see AppendLast); a volume that
    // cannot reserve (Windows, some FUSE) keeps none.
    [[nodiscard]] static std::optional<TJournalFile> Replace(const std::string& path, std::string_view text,
                                                             std::size_t room = 0);
    // Opens an existing file for appending; never through a link.
    [[nodiscard]] static std::optional<TJournalFile> OpenForAppend(const std::string& path);
    ~TJournalFile();
    TJournalFile(TJournalFile&& other) noexcept;
    TJournalFile& operator=(TJournalFile&& other) noexcept;
    TJournalFile(const TJournalFile&) = delete;
    TJournalFile& operator=(const TJournalFile&) = delete;

    // Refused, with nothing written, when the disk has no place left for
    // the text and the room kept after it.
    [[nodiscard]] bool Append(std::string_view text);
    // The record the room was kept for, written into it.
    [[nodiscard]] bool AppendLast(std::string_view text);
    // The data and the file's entry in its folder.
    [[nodiscard]] bool Sync();
    // The data alone: for a file whose entry is on the disk already (one
    // made by Replace, appended to since).
    [[nodiscard]] bool SyncData();

private:
    TJournalFile(std::intptr_t handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    [[nodiscard]] bool Write(std::string_view text);
    // Blocks on the disk up to `size_ + extra + room_`.
    [[nodiscard]] bool Reserve(std::size_t extra);
    std::intptr_t handle_;
    std::string path_;
    std::uint64_t size_ = 0;     // bytes written
    std::uint64_t reserved_ = 0; // the disk holds blocks up to here
    std::size_t room_ = 0;
};

// The whole content of a file; empty when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// A file of the state folder as read for `user`: one that is a link, not a
// plain file, someone else's or writable by others is refused, since it may
// have been put there to make a run act on the user's files.
struct TStateFile {
    std::optional<std::string> text; // empty when there is none, or it is refused
    std::string problem;             // why it is refused, in the user's language
};
TStateFile ReadStateFile(const std::string& path, unsigned user);
// The same for the effective user, without the reason.
std::optional<std::string> ReadOwnFile(const std::string& path);
// Its first and last `each` bytes only, one after the other (the whole of a
// smaller file): a journal's header and end, without its list.
std::optional<std::string> ReadOwnFileEnds(const std::string& path, std::size_t each);
// Why the entry at `path` cannot be trusted as a file of `user`'s state
// folder; empty when it can or nothing is there.
std::string StateFileProblem(const std::string& path, unsigned user);
// Why `path` cannot be the state folder of `user` (a link, not a folder,
// someone else's, writable by others), naming the folder; empty when it can.
std::string StateFolderProblem(const std::string& path, unsigned user);
// The user the program runs as (the effective one): who the state is for.
unsigned CurrentUser();
// Whether `path` is a real folder (no link) that the user made, as far as
// the volume tells: owned by the user, or by the owner of `parent`, who can
// move its files anyway (as sshfs shows the remote owner). Volumes without
// owners show every file as the user's.
bool IsUsersFolder(const std::string& parent, const std::string& path);

// Whether anything is at `path`, without opening it.
bool PathExists(const std::string& path);
// Removes a file; false when it was not there or cannot be removed.
[[nodiscard]] bool RemoveFile(const std::string& path);
// Makes the folder and every missing folder above it, each private to the
// user; folders that were there are left as they are.
[[nodiscard]] bool MakeFolders(const std::string& path);
// Makes the state folder as MakeFolders does and checks it and each folder
// it made: why one cannot be trusted (StateFolderProblem), or that it cannot
// be made; empty when all is well. Nothing is changed on a folder found.
std::string PrepareStateFolder(const std::string& path);
// PrepareStateFolder without the reason.
[[nodiscard]] bool EnsurePrivateFolder(const std::string& path);

// An exclusive lock held through a lock file while the object lives, across
// processes; released when the process dies.
class TFileLock {
public:
    // Empty when another holder has it or the file cannot be made (or
    // trusted); `heldByAnother` tells which.
    [[nodiscard]] static std::optional<TFileLock> TryLock(const std::string& path,
                                                          bool* heldByAnother = nullptr);
    ~TFileLock();
    TFileLock(TFileLock&& other) noexcept;
    TFileLock& operator=(TFileLock&& other) noexcept;
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

private:
    explicit TFileLock(std::intptr_t handle) : handle_(handle) {}
    std::intptr_t handle_;
};

// The per-user folder for the program's state: $XDG_STATE_HOME/yotsubane
// (default ~/.local/state/yotsubane), %LOCALAPPDATA%\yotsubane on Windows.
// Empty when the environment names no home.
std::string DefaultStateFolder();

} // namespace yotsubane
