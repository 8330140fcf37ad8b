// SPDX-License-Identifier: MIT
#pragma once
// The entries of one folder, filtered by a mask and sorted.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DateReader.h"
#include "MaskMatcher.h"
#include "platform/FileSystem.h"
#include "platform/FileTime.h"
#include "platform/PhotoDate.h"

namespace yotsubane {

class IFileSystem;

enum class TSortOrder { soName, soExt, soSize, soTime, soAttr, soNatural, soTaken };

// The orders that need nothing but the names.
constexpr bool SortsByNameOnly(TSortOrder order) {
    return order == TSortOrder::soName || order == TSortOrder::soExt || order == TSortOrder::soNatural;
}
enum class TSortDirection { sdUpword, sdDownword };
enum class TFileListViewStyle { vsList, vsReport };

struct TFileInfo {
    bool IsDirectory = false;
    std::string Name;
    std::string Ext; // from the last "." on (see ExtensionStart); empty for a sub-folder
    std::int64_t Size = 0;
    FileTime Time;
    std::uint32_t Attr = 0;
    TFileId Id; // which file it is, where the listing tells; see IFileSystem::ListIds
    // Read only by a list sorted by the date taken or asked for dates (see
    // TFileInfoList::HasDates); empty otherwise and for every sub-folder.
    std::optional<TPhotoDate> Taken = std::nullopt;
};

// Splits a mask text at ";". Pieces are not trimmed; a trailing ";" adds no
// piece, an empty text gives none. A regular expression ("re:...") is one
// piece whatever it holds.
std::vector<std::string> SplitMask(const std::string& text);

// Byte-wise comparison with a-z taken as A-Z: negative, zero or positive.
int CompareText(std::string_view a, std::string_view b);

class TFileInfoList {
public:
    explicit TFileInfoList(IFileSystem& fs);

    // Always reads the folder, also when it is the current one.
    void SetDirectory(const std::string& path);
    // Nothing at all when `text` equals the current mask byte for byte.
    void SetMask(const std::string& text);
    // Both in one reading, for a list that shows no folder yet.
    void Open(const std::string& path, const std::string& mask);
    void SetSortOrder(TSortOrder order);
    // Scans read names and kinds only, with no call per file: sizes, times
    // and attributes stay zero. For lists sorted by name or extension.
    void SetNamesOnly(bool namesOnly) { namesOnly_ = namesOnly; }
    // Scans take the files (and the folders, as folder entries) of the
    // folders under the folder too, each named by its path relative to the
    // folder ("08 京都/IMG_0001.JPG"); links to
    // folders are not followed, dot-folders not entered, and folders that
    // cannot be read are skipped (UnreadFolders). The list is sorted by the
    // folder first, the opened folder's own entries first.
    void SetIncludeSubfolders(bool include) { includeSubfolders_ = include; }
    bool IncludeSubfolders() const { return includeSubfolders_; }
    // The sub-folders the last scan could not read, by their relative paths.
    const std::vector<std::string>& UnreadFolders() const { return unread_; }
    // Counted up for every entry a scan meets, so that another thread can
    // show how far the reading is; null for none. Must outlive the scans.
    void CountEntriesInto(std::atomic<std::size_t>* seen) { seen_ = seen; }
    // Counted up for every entry whose dates a scan or sort reads, apart from
    // the entries met, so that a window can show "reading dates k of Count()";
    // null (the default) counts them into the entry counter instead.
    void CountDatesInto(std::atomic<std::size_t>* read) { datesRead_ = read; }
    // What reads the files' dates taken; the photo metadata by default.
    void ReadTakenWith(TPhotoDateReader reader) { readTaken_ = std::move(reader); }

    const std::string& Directory() const { return directory_; }
    const std::string& Mask() const { return mask_; }
    TSortOrder SortOrder() const { return sortOrder_; }

    std::size_t Count() const { return entries_.size(); }
    const TFileInfo& operator[](std::size_t index) const { return entries_[index]; }
    const std::vector<TFileInfo>& Entries() const { return entries_; }
    // The folder's other files, which the mask did not admit: new names can
    // still meet them.
    const std::vector<std::string>& OtherNames() const { return others_; }

    // Sub-folders first, then the files that the mask admits. A rejected mask
    // piece throws TMaskError; the entries gathered so far stay, unsorted.
    // Sorted by the date taken, it reads the entries' dates too.
    void Scan();
    // Ascending by the sort order. By the date taken: by the moment it stands
    // for, an entry without one by its modification time in its place; the
    // dates are read first when the list has none.
    void Sort();
    // Whether every entry carries its dates: the date taken of each file, as
    // far as it has one, and a modification time also for a names-only scan.
    // Kept until the folder or mask is read again.
    bool HasDates() const { return hasDates_; }
    // Reads the dates of the entries already listed, without reading the
    // folder again, counting each entry into `done` when given. Stopped part
    // way, the entries not reached keep what they had and HasDates() stays
    // false. Returns HasDates().
    bool ReadDates(const std::atomic<bool>* stop = nullptr, std::atomic<std::size_t>* done = nullptr);
    // Whether the last scan could not read the folder (missing, not a folder,
    // not readable); the list is then empty.
    bool ScanFailed() const { return scanFailed_; }
    void ClearEntries();

private:
    // The files of `relative` (a folder under the opened one) and of the
    // folders under it, named by their relative paths.
    void ScanSubfolder(const std::string& relative);
    std::atomic<std::size_t>* DatesCounter() const { return datesRead_ ? datesRead_ : seen_; }

    IFileSystem* fs_; // never null; a pointer so that a list can be moved into another
    std::atomic<std::size_t>* seen_ = nullptr;
    std::atomic<std::size_t>* datesRead_ = nullptr;
    TPhotoDateReader readTaken_ = ReadPhotoDate;
    std::string directory_;
    std::string mask_ = "*.*";
    std::vector<TMask> pieces_;
    TSortOrder sortOrder_ = TSortOrder::soName;
    std::vector<TFileInfo> entries_;
    std::vector<std::string> others_;
    bool scanFailed_ = false;
    bool namesOnly_ = false;
    bool includeSubfolders_ = false;
    std::vector<std::string> unread_;
    bool hasDates_ = false;
};

// A folder's files that a mask admits, in the order a TFileInfoList with the
// same mask and order gives them, with nothing kept per file but its name
// and identity: what a batch of the whole list needs. Sizes, times,
// attributes and dates are read only for an order by them, and not kept.
struct TNameScan {
    std::vector<std::string> files;
    std::vector<TFileId> ids;         // of each of `files`
    std::vector<std::string> folders; // in no order
    std::vector<std::string> others;  // the files the mask or the dot rule left out, in no order
    bool failed = false;              // the folder could not be read; all else is empty
};

// A rejected mask piece throws TMaskError. Without `withDotFiles` a dot-file
// (IsDotFile) is one of the others whatever the mask: a new name can still
// meet it, but the batch never touches it.
TNameScan ScanNames(IFileSystem& fs, const std::string& folder, const std::string& mask, TSortOrder order,
                    const TPhotoDateReader& readTaken = ReadPhotoDate, bool withDotFiles = true);

} // namespace yotsubane
