// SPDX-License-Identifier: MIT
#pragma once
// The file system through the wide Win32 API; paths are UTF-8 at this edge.
// Names follow Windows' rules: final dots and blanks are not stored, case is
// kept but does not tell names apart, and device names are no new names. Every
// path is taken literally ("\\?\" form), so that an existing entry whose name
// Windows would not make (final dots, CON.txt) is reached under that name.

#include "FileSystem.h"

namespace yotsubane {

class WinFileSystem : public IFileSystem {
public:
    bool FileExists(const std::string& path) override;
    bool FolderExists(const std::string& path) override;
    bool MakeFolder(const std::string& path) override;
    bool RemoveFolder(const std::string& path) override;
    bool MoveEntry(const std::string& from, const std::string& to) override;
    bool ReplaceEntry(const std::string& from, const std::string& to) override;
    bool DeleteEntry(const std::string& path) override;
    std::optional<std::uint32_t> ReadAttributes(const std::string& path) override;
    bool WriteAttributes(const std::string& path, std::uint32_t attributes) override;
    std::optional<FileTime> ReadModifiedTime(const std::string& path) override;
    bool WriteModifiedTime(const std::string& path, FileTime time) override;
    bool ListFolder(const std::string& folder, const std::function<void(DirEntry&&)>& onEntry) override;
    std::optional<TFileId> FileIdOf(const std::string& path) override;
    bool ListIds(const std::string& folder,
                 const std::function<void(std::string_view, bool, TFileId)>& onEntry) override;
    std::string StoredName(std::string name) const override;
    bool IsValidName(std::string_view name) const override;
    std::string JoinPath(std::string_view folder, std::string_view name) const override;
    std::string FolderKey(const std::string& folder) const override;
    char Separator() const override { return '\\'; }
    bool FoldsCase() const override { return true; }
    TFailure LastFailure() const override { return last_; }
    // FormatMessage's words for the last error the system gave.
    std::string LastFailureText() const override;

private:
    // `ok`, the reason kept from GetLastError when it is false.
    bool Noted(bool ok);
    // False, with `why` as the reason.
    bool Refused(TFailure why);
    // Where a name cannot be one at all, why; None for a good name.
    TFailure NameFailure(std::string_view name) const;

    TFailure last_ = TFailure::None;
    unsigned long lastCode_ = 0; // the system's error, when it gave last_
};

} // namespace yotsubane
