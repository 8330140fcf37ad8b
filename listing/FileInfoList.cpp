// SPDX-License-Identifier: MIT
#include "FileInfoList.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "NaturalOrder.h"
#include "platform/DotFiles.h"
#include "platform/FileSystem.h"
#include "platform/Utf8.h"

namespace yotsubane {

std::vector<std::string> SplitMask(const std::string& text) {
    if (IsRegexMask(text)) return {text}; // a pattern may hold ";"
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t semicolon = text.find(';', start);
        if (semicolon == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, semicolon - start));
        start = semicolon + 1;
    }
    return pieces;
}

int CompareText(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto ca = static_cast<unsigned char>(AsciiUpper(a[i]));
        const auto cb = static_cast<unsigned char>(AsciiUpper(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

namespace {

std::vector<TMask> MakePieces(const std::string& text) {
    std::vector<TMask> pieces;
    for (auto& piece : SplitMask(text)) pieces.emplace_back(std::move(piece));
    return pieces;
}

bool IsDotName(std::string_view name) { return name == "." || name == ".."; }

TFileInfo FolderInfo(DirEntry&& e) {
    return TFileInfo{true, std::move(e.name), {}, 0, e.modified, e.attributes, e.id, {}};
}

TFileInfo FileInfo(DirEntry&& e) {
    std::string ext(ExtensionOf(e.name));
    return TFileInfo{false, std::move(e.name), std::move(ext), e.size, e.modified, e.attributes, e.id, {}};
}

bool Admits(const std::vector<TMask>& pieces, std::string_view name) {
    return std::any_of(pieces.begin(), pieces.end(),
                       [name](const TMask& piece) { return piece.Matches(name); });
}

// Names are unique within a folder, so the raw bytes settle every tie.
bool NameLess(std::string_view a, std::string_view b) {
    const int c = CompareText(a, b);
    return c != 0 ? c < 0 : a < b;
}

// What an order by size, time or attributes compares before the name.
struct SortKey {
    std::int64_t high = 0;
    std::int64_t low = 0;
    auto operator<=>(const SortKey&) const = default;
};

SortKey SortKeyOf(TSortOrder order, std::int64_t size, FileTime time, std::uint32_t attr) {
    switch (order) {
    case TSortOrder::soSize: return {size, 0};
    case TSortOrder::soTime: return {time.seconds, time.nanoseconds};
    case TSortOrder::soAttr: return {attr, 0};
    case TSortOrder::soName:
    case TSortOrder::soExt:
    case TSortOrder::soNatural:
    case TSortOrder::soTaken: break;
    }
    return {};
}

// By the date taken: the moment the date stands for, else the modification
// time in its place.
SortKey TakenKeyOf(const std::optional<TPhotoDate>& taken, FileTime modified) {
    const std::optional<FileTime> moment = taken ? PhotoDateTime(*taken) : std::nullopt;
    const FileTime at = moment.value_or(modified);
    return {at.seconds, at.nanoseconds};
}

// The first eight bytes of a name, folded, as one number: most comparisons of
// a sort by name end there, without touching the entries.
std::uint64_t FoldedPrefix(std::string_view name) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const auto byte = i < name.size() ? static_cast<unsigned char>(AsciiUpper(name[i])) : 0u;
        key = (key << 8) | byte;
    }
    return key;
}

struct NameKey {
    std::uint64_t prefix;
    std::uint32_t index;
};

// Names hold no NUL byte, so the zero padding of a short name sorts it before
// every longer name with the same beginning, as the full comparison does.
template <typename NameFn> std::vector<std::uint32_t> ByName(std::size_t count, NameFn nameOf) {
    std::vector<NameKey> keys(count);
    for (std::size_t i = 0; i < count; ++i)
        keys[i] = {FoldedPrefix(nameOf(i)), static_cast<std::uint32_t>(i)};
    std::sort(keys.begin(), keys.end(), [&](const NameKey& a, const NameKey& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        return NameLess(nameOf(a.index), nameOf(b.index));
    });
    std::vector<std::uint32_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = keys[i].index;
    return order;
}

// The indexes of `count` entries in `sortOrder`: which entry comes first,
// second, and so on. `extOf` and `keyOf` are asked only by the orders that
// use them.
template <typename NameFn, typename ExtFn, typename KeyFn>
std::vector<std::uint32_t> SortedOrder(std::size_t count, TSortOrder sortOrder, NameFn nameOf, ExtFn extOf,
                                       KeyFn keyOf) {
    if (sortOrder == TSortOrder::soName) return ByName(count, nameOf);
    std::vector<std::uint32_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<std::uint32_t>(i);
    if (sortOrder == TSortOrder::soExt) {
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            const int c = CompareText(extOf(a), extOf(b));
            return c != 0 ? c < 0 : NameLess(nameOf(a), nameOf(b));
        });
    } else if (sortOrder == TSortOrder::soNatural) {
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            const int c = CompareNatural(nameOf(a), nameOf(b));
            return c != 0 ? c < 0 : NameLess(nameOf(a), nameOf(b));
        });
    } else {
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            const SortKey ka = keyOf(a);
            const SortKey kb = keyOf(b);
            return ka != kb ? ka < kb : nameOf(a) < nameOf(b);
        });
    }
    return order;
}

// Puts `items` in `order` in place, one cycle at a time, so that a large
// list is never held twice.
template <typename T> void Permute(std::vector<T>& items, std::vector<std::uint32_t> order) {
    for (std::size_t start = 0; start < items.size(); ++start) {
        if (order[start] == start) continue;
        T held = std::move(items[start]);
        std::size_t at = start;
        while (order[at] != start) {
            const std::size_t from = order[at];
            items[at] = std::move(items[from]);
            order[at] = static_cast<std::uint32_t>(at);
            at = from;
        }
        items[at] = std::move(held);
        order[at] = static_cast<std::uint32_t>(at);
    }
}

} // namespace

TFileInfoList::TFileInfoList(IFileSystem& fs) : fs_(&fs), pieces_(MakePieces(mask_)) {}

void TFileInfoList::SetDirectory(const std::string& path) {
    directory_ = path;
    Scan();
    Sort();
}

void TFileInfoList::SetMask(const std::string& text) {
    if (text == mask_) return;
    mask_ = text;
    pieces_ = MakePieces(mask_);
    Scan();
    Sort();
}

void TFileInfoList::Open(const std::string& path, const std::string& mask) {
    directory_ = path;
    mask_ = mask;
    pieces_ = MakePieces(mask_);
    Scan();
    Sort();
}

void TFileInfoList::SetSortOrder(TSortOrder order) {
    if (order == sortOrder_) return;
    sortOrder_ = order;
    Sort();
}

// One pass over the folder gathers sub-folders and files apart. After a
// rejected piece no file is tested any more, but the sub-folders are still
// gathered to the end, so that all of them stay with the files admitted so far.
void TFileInfoList::Scan() {
    ClearEntries();
    // Files straight into the entries, the folders put before them at the
    // end: the many files are gathered once, in place.
    std::vector<TFileInfo> folders;
    std::vector<TFileInfo>& files = entries_;
    std::optional<TMaskError> rejected;
    const auto take = [&](DirEntry&& e) {
        if (seen_) seen_->fetch_add(1, std::memory_order_relaxed);
        if (IsDotName(e.name)) return;
        if (e.isDirectory || (e.attributes & faDirectory)) {
            folders.push_back(FolderInfo(std::move(e)));
            return;
        }
        try {
            if (!rejected && Admits(pieces_, e.name)) return files.push_back(FileInfo(std::move(e)));
        } catch (const TMaskError& error) {
            rejected = error;
        }
        others_.push_back(std::move(e.name));
    };
    const bool listed = namesOnly_ ? fs_->ListIds(directory_,
                                                  [&](std::string_view name, bool isDirectory, TFileId id) {
                                                      DirEntry e;
                                                      e.name = name;
                                                      e.isDirectory = isDirectory;
                                                      e.id = id;
                                                      take(std::move(e));
                                                  })
                                   : fs_->ListFolder(directory_, take);
    scanFailed_ = !listed;
    if (!listed) return entries_.clear();
    if (includeSubfolders_) {
        unread_.clear();
        std::vector<std::string> subs;
        for (const auto& f : folders)
            if (!IsDotFile(f.Name)) subs.push_back(f.Name);
        std::sort(subs.begin(), subs.end(), NameLess);
        for (const auto& sub : subs) ScanSubfolder(sub);
    }
    entries_.insert(entries_.begin(), std::make_move_iterator(folders.begin()),
                    std::make_move_iterator(folders.end()));
    if (rejected) throw *rejected;
    if (sortOrder_ == TSortOrder::soTaken) ReadDates(nullptr, DatesCounter());
}

void TFileInfoList::ScanSubfolder(const std::string& relative) {
    std::vector<std::string> subs;
    const auto take = [&](DirEntry&& e) {
        if (seen_) seen_->fetch_add(1, std::memory_order_relaxed);
        if (IsDotName(e.name)) return;
        if (e.isDirectory || (e.attributes & faDirectory)) {
            if (IsDotFile(e.name)) return;
            subs.push_back(e.name);
            // An entry as the opened folder's own folders are, by its path.
            e.name = fs_->JoinPath(relative, e.name);
            entries_.push_back(FolderInfo(std::move(e)));
            return;
        }
        if (!Admits(pieces_, e.name)) return;
        e.name = fs_->JoinPath(relative, e.name);
        entries_.push_back(FileInfo(std::move(e)));
    };
    const std::string path = fs_->JoinPath(directory_, relative);
    const bool listed = namesOnly_ ? fs_->ListIds(path,
                                                  [&](std::string_view name, bool isDirectory, TFileId id) {
                                                      DirEntry e;
                                                      e.name = name;
                                                      e.isDirectory = isDirectory;
                                                      e.id = id;
                                                      take(std::move(e));
                                                  })
                                   : fs_->ListFolder(path, take);
    if (!listed) return unread_.push_back(relative);
    std::sort(subs.begin(), subs.end(), NameLess);
    for (const auto& sub : subs) ScanSubfolder(fs_->JoinPath(relative, sub));
}

void TFileInfoList::Sort() {
    if (sortOrder_ == TSortOrder::soTaken && !hasDates_) ReadDates(nullptr, DatesCounter());
    // Worked out once: a date's moment costs a time zone conversion.
    std::vector<SortKey> taken;
    if (sortOrder_ == TSortOrder::soTaken) {
        taken.reserve(entries_.size());
        for (const TFileInfo& f : entries_) taken.push_back(TakenKeyOf(f.Taken, f.Time));
    }
    const auto& entries = entries_;
    Permute(entries_, SortedOrder(
                          entries.size(), sortOrder_,
                          [&](std::size_t i) -> std::string_view { return entries[i].Name; },
                          [&](std::size_t i) -> std::string_view { return entries[i].Ext; },
                          [&](std::size_t i) {
                              if (!taken.empty()) return taken[i];
                              const TFileInfo& f = entries[i];
                              return SortKeyOf(sortOrder_, f.Size, f.Time, f.Attr);
                          }));
    // By the folder first: the opened folder's entries, then each folder's.
    if (!includeSubfolders_) return;
    const char separator = fs_->Separator();
    const auto folderOf = [separator](const TFileInfo& f) {
        const std::size_t cut = f.Name.rfind(separator);
        return cut == std::string::npos ? std::string_view() : std::string_view(f.Name).substr(0, cut);
    };
    std::stable_sort(entries_.begin(), entries_.end(), [&](const TFileInfo& a, const TFileInfo& b) {
        return NameLess(folderOf(a), folderOf(b));
    });
}

// Files and sub-folders apart: a folder has no date taken to look for.
bool TFileInfoList::ReadDates(const std::atomic<bool>* stop, std::atomic<std::size_t>* done) {
    std::vector<std::string> names[2];
    std::vector<std::size_t> at[2];
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const int kind = entries_[i].IsDirectory ? 1 : 0;
        names[kind].push_back(entries_[i].Name);
        at[kind].push_back(i);
    }
    for (int kind = 0; kind < 2; ++kind) {
        // A scan of more than names has the times already; folders then need nothing.
        if (kind == 1 && !namesOnly_) break;
        TDateReading reading{kind == 0, done, stop, readTaken_};
        reading.modified = namesOnly_;
        const TFileDates dates = ReadFileDates(*fs_, directory_, names[kind], reading);
        for (std::size_t j = 0; j < dates.size(); ++j) {
            TFileInfo& entry = entries_[at[kind][j]];
            entry.Taken = dates[j].taken;
            // A zero time is what an unread or vanished file gives: the listed one stays.
            if (dates[j].modified != FileTime{}) entry.Time = dates[j].modified;
        }
    }
    hasDates_ = !(stop && stop->load());
    return hasDates_;
}

void TFileInfoList::ClearEntries() {
    entries_.clear();
    others_.clear();
    hasDates_ = false;
}

TNameScan ScanNames(IFileSystem& fs, const std::string& folder, const std::string& mask, TSortOrder order,
                    const TPhotoDateReader& readTaken, bool withDotFiles) {
    const std::vector<TMask> pieces = MakePieces(mask);
    TNameScan scan;
    std::vector<SortKey> keys;
    // By the date taken the names come first and the dates after them.
    const bool namesFirst = SortsByNameOnly(order) || order == TSortOrder::soTaken;
    const auto take = [&](std::string_view name, bool isDirectory, TFileId id, const SortKey& key) {
        if (IsDotName(name)) return;
        if (isDirectory) {
            scan.folders.emplace_back(name);
        } else if ((withDotFiles || !IsDotFile(name)) && Admits(pieces, name)) {
            scan.files.emplace_back(name);
            // Listings that give no identity (Windows) are asked per file.
            scan.ids.push_back(id.Known() ? id : fs.FileIdOf(fs.JoinPath(folder, name)).value_or(TFileId{}));
            if (!namesFirst) keys.push_back(key);
        } else {
            scan.others.emplace_back(name);
        }
    };
    const bool listed = namesFirst ? fs.ListIds(folder, [&](std::string_view name, bool isDirectory,
                                                            TFileId id) { take(name, isDirectory, id, {}); })
                                   : fs.ListFolder(folder, [&](DirEntry&& e) {
                                         take(e.name, e.isDirectory || (e.attributes & faDirectory), e.id,
                                              SortKeyOf(order, e.size, e.modified, e.attributes));
                                     });
    if (!listed) {
        TNameScan failed;
        failed.failed = true;
        return failed;
    }
    const auto& files = scan.files;
    if (order == TSortOrder::soTaken) {
        const TFileDates dates =
            ReadFileDates(fs, folder, files, TDateReading{true, nullptr, nullptr, readTaken});
        keys.reserve(dates.size());
        for (const TFileDate& d : dates) keys.push_back(TakenKeyOf(d.taken, d.modified));
    }
    std::vector<std::uint32_t> sorted = SortedOrder(
        files.size(), order, [&](std::size_t i) -> std::string_view { return files[i]; },
        [&](std::size_t i) { return ExtensionOf(files[i]); }, [&](std::size_t i) { return keys[i]; });
    keys = {};
    Permute(scan.ids, sorted);
    Permute(scan.files, std::move(sorted));
    return scan;
}

} // namespace yotsubane
