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
    // Creates or empties the file; empty when it cannot be opened.
    static std::optional<TJournalFile> Create(const std::string& path);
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
// Removes a file; false when it was not there or cannot be removed.
bool RemoveFile(const std::string& path);
// Makes the folder and every missing folder above it, private to the user.
bool MakeFolders(const std::string& path);

// The per-user folder for the program's state: $XDG_STATE_HOME/yotsubane
// (default ~/.local/state/yotsubane), %LOCALAPPDATA%\yotsubane on Windows.
// Empty when the environment names no home.
std::string DefaultStateFolder();

} // namespace yotsubane
