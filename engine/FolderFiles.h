// SPDX-License-Identifier: MIT
#pragma once
// The files of a folder from one listing, so that a batch learns which listed
// files are there without a check per file; without a listing every question
// goes to the file system.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "NameList.h"
#include "NameTable.h"
#include "platform/FileSystem.h"

namespace yotsubane {

class TFolderFiles {
public:
    // `given` holds the names of the folder's files as the caller has just
    // read them, viewed where they are, so it must outlive this; null lists
    // the folder.
    TFolderFiles(const std::string& folder, IFileSystem& fs, const std::vector<std::string_view>* given);
    TFolderFiles(const TFolderFiles&) = delete;
    TFolderFiles& operator=(const TFolderFiles&) = delete;

    // Which of `names` are plain names of files of `folder`, in list order. A
    // name the listing lacks is asked of the file system, which may still
    // take it for another one (another case, final dots or blanks on Windows).
    // With `ids`, also the identity the listing gave each (see IdsOf), in
    // the same look-up.
    std::vector<bool> Present(const std::vector<std::string>& names, const std::string& folder,
                              IFileSystem& fs, std::vector<TFileId>* ids = nullptr) const;

    // Why the folder could not be listed; empty when it was (or the names
    // were given).
    std::optional<TFailure> Unreadable() const { return listed_ ? std::nullopt : std::optional(why_); }

    // The files by exact name; null without a listing.
    const TNameTable* Table() const { return listed_ ? &files_ : nullptr; }

    // The identity the listing gave each of `names` (zero where it gave none,
    // or when the names were given): the journal's, without a listing of its own.
    std::vector<TFileId> IdsOf(const std::vector<std::string>& names) const;
    // The identity of every file the listing gave (none when the names were given).
    const std::vector<TFileId>& Ids() const { return ids_; }

private:
    // A table over `names`, each by its index there.
    template <typename Names> void Index(const Names& names);

    bool listed_ = false;
    TFailure why_ = TFailure::None;
    TNameList names_;          // the names the table views, when it listed the folder itself
    std::vector<TFileId> ids_; // by the value each name has in the table
    TNameTable files_{false, 0};
};

} // namespace yotsubane
