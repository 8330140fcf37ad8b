#pragma once
// The entries of one folder, filtered by a mask and sorted.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/FileTime.h"
#include "MaskMatcher.h"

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
    std::string Ext;  // from the last "." on; empty for a sub-folder
    std::int64_t Size = 0;
    FileTime Time;
    std::uint32_t Attr = 0;
    TFileId Id;  // which file it is, where the listing tells; see IFileSystem::ListIds
};

// Splits a mask text at ";". Pieces are not trimmed; a trailing ";" adds no
// piece, an empty text gives none.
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
    // Counted up for every entry a scan meets, so that another thread can
    // show how far the reading is; null for none. Must outlive the scans.
    void CountEntriesInto(std::atomic<std::size_t>* seen) { seen_ = seen; }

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
    void Scan();
    // Ascending by the sort order.
    void Sort();
    // Whether the last scan could not read the folder (missing, not a folder,
    // not readable); the list is then empty.
    bool ScanFailed() const { return scanFailed_; }
    void ClearEntries();

private:
    IFileSystem* fs_;  // never null; a pointer so that a list can be moved into another
    std::atomic<std::size_t>* seen_ = nullptr;
    std::string directory_;
    std::string mask_ = "*.*";
    std::vector<TMask> pieces_;
    TSortOrder sortOrder_ = TSortOrder::soName;
    std::vector<TFileInfo> entries_;
    std::vector<std::string> others_;
    bool scanFailed_ = false;
    bool namesOnly_ = false;
};

// A folder's files that a mask admits, in the order a TFileInfoList with the
// same mask and order gives them, with nothing kept per file but its name
// and identity: what a batch of the whole list needs. Sizes, times and
// attributes are read only for an order by them, and not kept.
struct TNameScan {
    std::vector<std::string> files;
    std::vector<TFileId> ids;          // of each of `files`
    std::vector<std::string> folders;  // in no order
    std::vector<std::string> others;   // the files the mask left out, in no order
    bool failed = false;               // the folder could not be read; all else is empty
};

// A rejected mask piece throws TMaskError.
TNameScan ScanNames(IFileSystem& fs, const std::string& folder, const std::string& mask, TSortOrder order);

} // namespace yotsubane
