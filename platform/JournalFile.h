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
    static std::optional<TJournalFile> Replace(const std::string& path, std::string_view text);
    // Opens an existing file for appending; never through a link.
    static std::optional<TJournalFile> OpenForAppend(const std::string& path);
    ~TJournalFile();
    TJournalFile(TJournalFile&& other) noexcept;
    TJournalFile& operator=(TJournalFile&& other) noexcept;
    TJournalFile(const TJournalFile&) = delete;
    TJournalFile& operator=(const TJournalFile&) = delete;

    bool Append(std::string_view text);
    // The data and the file's entry in its folder.
    bool Sync();

private:
    TJournalFile(std::intptr_t handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    std::intptr_t handle_;
    std::string path_;
};

// The whole content of a file; empty when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);
// The same, refusing a link.
std::optional<std::string> ReadOwnFile(const std::string& path);
// Whether anything is at `path`, without opening it.
bool PathExists(const std::string& path);
// Removes a file; false when it was not there or cannot be removed.
bool RemoveFile(const std::string& path);
// Makes the folder and every missing folder above it, private to the user.
bool MakeFolders(const std::string& path);
// Makes the folder as MakeFolders does and checks that it is a real folder
// of the user's that no one else can write to; false otherwise.
bool EnsurePrivateFolder(const std::string& path);

// An exclusive lock held through a lock file while the object lives, across
// processes; released when the process dies.
class TFileLock {
public:
    // Empty when another holder has it or the file cannot be made.
    static std::optional<TFileLock> TryLock(const std::string& path);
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
