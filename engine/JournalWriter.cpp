// SPDX-License-Identifier: MIT
#include "JournalWriter.h"

#include <algorithm>
#include <bit>
#include <set>
#include <stdexcept>

#include "NameList.h"
#include "NameTable.h"
#include "Restore.h"
#include "TreeJournal.h"
#include "platform/FileSystem.h"

namespace yotsubane {
namespace {

struct Known {
    TFileId id;
    std::optional<TStamp> stamp;
    bool taken = false; // listed already
};

// The folder's files in one pass: identities always, times and modes only
// when the batch changes them (they need a stat of each file).
class FolderIndex {
public:
    FolderIndex(const std::string& folder, IFileSystem& fs, bool stamps) {
        const auto add = [&](std::string_view name, Known known) {
            names_.Append(name);
            known_.push_back(known);
        };
        if (stamps) {
            // Listings that give no identity (Windows) are asked per file.
            listed_ = fs.ListFolder(folder, [&](DirEntry&& e) {
                if (e.isDirectory) return;
                if (!e.id.Known()) e.id = fs.FileIdOf(fs.JoinPath(folder, e.name)).value_or(TFileId{});
                add(e.name, {e.id, TStamp{e.modified, e.mode}});
            });
        } else {
            listed_ = fs.ListIds(folder, [&](std::string_view name, bool isDirectory, TFileId id) {
                if (!isDirectory) add(name, {id, std::nullopt});
            });
        }
        if (!listed_) why_ = fs.LastFailure();
        // The names stay where they are now: the table reads them there. A
        // name met twice keeps its first entry.
        byName_ = TNameTable::Over(names_, false);
        for (std::size_t k = 0; k < names_.size(); ++k) {
            const TNameTable::Key key = byName_.KeyOf(names_[k]);
            if (!byName_.Find(key).found)
                byName_.AddNew(key, TNameTable::Kind::File, static_cast<std::uint32_t>(k));
        }
    }
    FolderIndex(const FolderIndex&) = delete;
    FolderIndex& operator=(const FolderIndex&) = delete;

    // Empty when the folder was listed; else why it could not be.
    std::optional<TFailure> Unreadable() const { return listed_ ? std::nullopt : std::optional(why_); }
    std::size_t size() const { return known_.size(); }
    Known& operator[](std::size_t k) { return known_[k]; }
    // The entry of `name`, or size() when the folder has none.
    std::size_t Find(std::string_view name) const {
        const TNameTable::Hit hit = byName_.Find(byName_.KeyOf(name));
        return hit.found ? hit.value : known_.size();
    }

private:
    bool listed_ = false;
    TFailure why_ = TFailure::None;
    TNameList names_;
    std::vector<Known> known_;
    TNameTable byName_{false, 0};
};

std::uint64_t HashOf(const TFileId& id) {
    std::uint64_t h = (id.file ^ (id.device * 0x9E3779B97F4A7C15ull)) * 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 32);
}

enum class Met { None, OtherName, SameName };

// The files written so far by identity, as indexes that the caller tells
// about: open addressing with the top bits of the hash in each slot above
// the index, as in TNameTable, and no allocation per file.
class WrittenIds {
public:
    // For indexes below `indexes`.
    explicit WrittenIds(std::size_t indexes) {
        if (indexes > (std::size_t{1} << 30)) throw std::length_error("too many files for a journal");
        slots_.assign(std::bit_ceil(indexes * 2 + 16), 0);
        indexMask_ = static_cast<std::uint32_t>(slots_.size() - 1);
    }

    // `met(k)` tells what the file written as index k is to this one (None
    // for another file); `index` is added unless one of them had its name.
    template <typename MetFn> Met Add(const TFileId& id, std::size_t index, MetFn met) {
        const std::uint64_t hash = HashOf(id);
        const std::size_t mask = slots_.size() - 1;
        const std::uint32_t tag = static_cast<std::uint32_t>(hash >> 32) & ~indexMask_;
        Met result = Met::None;
        std::size_t at = hash & mask;
        for (; slots_[at] != 0; at = (at + 1) & mask) {
            if ((slots_[at] & ~indexMask_) != tag) continue;
            const Met m = met(static_cast<std::size_t>(slots_[at] & indexMask_) - 1);
            if (m == Met::SameName) return m;
            if (m == Met::OtherName) result = m;
        }
        slots_[at] = tag | static_cast<std::uint32_t>(index + 1);
        return result;
    }

    // The slot an Add of `id` reads first, to be asked for ahead of it.
    const std::uint32_t* SlotOf(const TFileId& id) const { return &slots_[HashOf(id) & (slots_.size() - 1)]; }

private:
    std::vector<std::uint32_t> slots_;
    std::uint32_t indexMask_ = 0;
};

// How many files ahead the slots are asked for, hiding a cache miss each.
constexpr std::size_t kAhead = 16;

// In the loop itself: GCC drops the call of a function that only prefetches.
#if defined(__GNUC__)
#define YOTSUBANE_PREFETCH(address) __builtin_prefetch(address)
#else
#define YOTSUBANE_PREFETCH(address) ((void)(address))
#endif

} // namespace

std::string LastPart(const std::string& path) {
    const auto cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

TJournalWriter::TJournalWriter(std::string path, IFileSystem& fs, bool stampsChange,
                               const std::vector<TFileId>* listedIds, bool byNames)
    : path_(std::move(path)), fs_(fs), stampsChange_(stampsChange), listedIds_(listedIds), byNames_(byNames) {
}

// Each listed file that is there, once; a second name of one file is
// found by its name only.
std::string TJournalWriter::StartText(const std::string& folder, const std::string& tempFolder,
                                      const std::vector<std::string>& names) {
    TJournal head;
    head.folder = folder;
    head.begun = Now();
    head.byNames = byNames_;
    if (const auto id = fs_.FileIdOf(folder)) head.device = id->device;
    if (!tempFolder.empty()) head.tempFolders.push_back(LastPart(tempFolder));
    std::size_t nameBytes = 0;
    for (const auto& name : names) nameBytes += name.size();
    TStartBlockWriter block(head, names.size(), nameBytes);
    if (listedIds_ && listedIds_->size() == names.size() && !stampsChange_)
        WriteListed(block, head.device, names);
    else
        WriteFromFolder(block, folder, head.device, names);
    return std::move(block).Finish(head.tempFolders);
}

// The caller's identities: a name listed twice, which is one file listed
// twice, is recorded once.
void TJournalWriter::WriteListed(TStartBlockWriter& block, std::uint64_t device,
                                 const std::vector<std::string>& names) {
    const std::vector<TFileId>& ids = *listedIds_;
    WrittenIds written(names.size());
    for (std::size_t i = 0; i < kAhead && i < names.size(); ++i) YOTSUBANE_PREFETCH(written.SlotOf(ids[i]));
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i + kAhead < names.size()) YOTSUBANE_PREFETCH(written.SlotOf(ids[i + kAhead]));
        const TFileId id = ids[i];
        if (!id.Known() || !fs_.IsValidName(names[i])) continue;
        const Met met = written.Add(id, i, [&](std::size_t k) {
            if (ids[k] != id) return Met::None;
            return names[k] == names[i] ? Met::SameName : Met::OtherName;
        });
        if (met == Met::SameName) continue;
        block.File(id.device == device && !byNames_ ? id.file : 0, names[i], std::nullopt);
    }
    if (!byNames_) WriteKept(block, folder_, device, names, ids);
}

void TJournalWriter::WriteFromFolder(TStartBlockWriter& block, const std::string& folder,
                                     std::uint64_t device, const std::vector<std::string>& names) {
    FolderIndex index(folder, fs_, stampsChange_);
    if ((unreadable_ = index.Unreadable())) return;
    std::vector<TFileId> ids(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::size_t k = index.Find(names[i]);
        if (k == index.size() || index[k].taken || !fs_.IsValidName(names[i])) continue;
        Known& known = index[k];
        known.taken = true;
        ids[i] = known.id;
        const bool identified = known.id.Known() && known.id.device == device && !byNames_;
        block.File(identified ? known.id.file : 0, names[i], known.stamp);
    }
    if (!byNames_) WriteKept(block, folder, device, names, ids);
}

// Two names of one file in the folder are rare: one listing of identities
// (the batch's own, when it made one) finds none, and only then are names read.
void TJournalWriter::WriteKept(TStartBlockWriter& block, const std::string& folder, std::uint64_t device,
                               const std::vector<std::string>& names, const std::vector<TFileId>& ids) {
    std::vector<TFileId> present;
    present.reserve(std::max(ids.size(), folderIds_.size()));
    if (!folderIds_.empty()) {
        for (const TFileId id : folderIds_)
            if (id.Known() && id.device == device) present.push_back(id);
    } else if (!fs_.ListIds(folder, [&](std::string_view, bool isDirectory, TFileId id) {
                   if (!isDirectory && id.Known() && id.device == device) present.push_back(id);
               })) {
        unreadable_ = fs_.LastFailure();
        return;
    }
    std::set<std::uint64_t> linked;
    WrittenIds seen(present.size());
    for (std::size_t k = 0; k < present.size(); ++k)
        if (seen.Add(present[k], k, [&](std::size_t other) {
                return present[other] == present[k] ? Met::OtherName : Met::None;
            }) == Met::OtherName)
            linked.insert(present[k].file);
    if (linked.empty()) return;
    std::set<std::uint64_t> listedIds;
    std::set<std::string_view> listedNames;
    for (std::size_t i = 0; i < names.size() && i < ids.size(); ++i)
        if (ids[i].device == device && linked.count(ids[i].file)) {
            listedIds.insert(ids[i].file);
            listedNames.insert(names[i]);
        }
    if (!fs_.ListIds(folder, [&](std::string_view name, bool isDirectory, TFileId id) {
            if (!isDirectory && id.device == device && listedIds.count(id.file) && !listedNames.count(name))
                block.Kept(id.file, name);
        }))
        unreadable_ = fs_.LastFailure();
}

bool TJournalWriter::BatchStarted(const std::string& folder, const std::string& tempFolder,
                                  const std::vector<std::string>& names) {
    names_ = &names;
    const auto slash = path_.find_last_of("/\\");
    if (slash != std::string::npos && !EnsurePrivateFolder(path_.substr(0, slash))) return false;
    folder_ = folder;
    const std::string start = StartText(folder, tempFolder, names);
    // A journal that lists no file would undo nothing: the batch refuses.
    if (unreadable_) return false;
    if (shared_) {
        sharedHead_ += WithoutHeader(start);
        // The tree's journal has its entry on the disk since it was made.
        started_ = shared_->Append(sharedHead_) && shared_->SyncData();
    } else {
        file_ = TJournalFile::Replace(path_, start, kEndRoom);
        started_ = file_.has_value();
    }
    if (!started_) return false;
    // Where the volume moves by link, each such move is recorded before it.
    prefix_ = fs_.JoinPath(folder, {});
    if (!byNames_) watching_.emplace(fs_, *this);
    return true;
}

void TJournalWriter::Listed(const std::vector<TFileId>& ids, const std::vector<TFileId>& folderIds) {
    if (listedIds_) return;
    batchIds_ = ids;
    listedIds_ = &batchIds_;
    folderIds_ = folderIds;
}

bool TJournalWriter::WillMakeTemp(const std::string& tempFolder) {
    TJournalFile* out = Out();
    return out && out->Append(TempRecord(LastPart(tempFolder))) && out->Sync();
}

// By names, the move into the trash may touch the file's time (fusefat's
// rename does) and a kill may come before it is put back: the time and
// mode go with the place. By identity the file keeps them.
bool TJournalWriter::WillTrash(const std::string& path, const std::string& trashPlace) {
    const auto id = fs_.FileIdOf(path);
    TJournalFile* out = Out();
    if (!out || !id) return false;
    std::optional<TStamp> stamp;
    if (byNames_ && !trashPlace.empty()) {
        const auto modified = fs_.ReadModifiedTime(path);
        const auto mode = fs_.ReadMode(path);
        if (modified && mode) stamp = TStamp{*modified, *mode};
    }
    return out->Append(TrashedRecord(byNames_ ? 0 : id->file, LastPart(path), trashPlace, stamp)) &&
           out->Sync();
}

bool TMoveRecords::Moving(TJournalFile& file, std::string_view from, std::string_view to) {
    record_.clear();
    AppendStepRecord(record_, from, to);
    return Written(file);
}

bool TMoveRecords::Linking(TJournalFile& file, std::string_view from, std::string_view to) {
    record_.clear();
    AppendLinkRecord(record_, from, to);
    return Written(file);
}

bool TMoveRecords::MovingTogether(TJournalFile& file,
                                  std::span<const std::pair<std::string, std::string>> moves) {
    record_ = TogetherRecord(moves.size());
    for (const auto& [from, to] : moves) AppendStepRecord(record_, from, to);
    return Written(file);
}

bool TMoveRecords::Written(TJournalFile& file) {
    if (!file.Append(record_)) return false;
    const auto now = std::chrono::steady_clock::now();
    if (unsynced_++ == 0) firstUnsynced_ = now;
    if (now - firstUnsynced_ < kMoveSyncInterval) return true;
    unsynced_ = 0;
    return file.Sync();
}

bool TJournalWriter::WillMove(std::string_view from, std::string_view to) {
    TJournalFile* out = Out();
    return out && moves_.Moving(*out, from, to);
}

void TJournalWriter::MoveFailed() {
    if (TJournalFile* out = Out()) TMoveRecords::Failed(*out);
}

bool TJournalWriter::WillMoveTogether(std::span<const std::pair<std::string, std::string>> moves) {
    return file_ && moves_.MovingTogether(*file_, moves);
}

// Not kept, `C` is missing and a recovery settles the move by what it finds.
void TJournalWriter::MovedTogetherFailed(std::string_view from) {
    if (file_) (void)file_->Append(CancelledFromRecord(from));
}

// A link outside the folder and its temporary folders (into the trash) is
// not one the journal can name, and needs no record: the trash's own record
// comes first.
bool TJournalWriter::WillLink(const std::string& from, const std::string& to) {
    const std::string fromPlace = PlaceUnder(prefix_, from, fs_.Separator());
    const std::string toPlace = PlaceUnder(prefix_, to, fs_.Separator());
    if (fromPlace == from || toPlace == to) return true;
    TJournalFile* out = Out();
    return out && moves_.Linking(*out, fromPlace, toPlace);
}

void TJournalWriter::FileDone(std::size_t index, const std::string& newName, TFileOutcome outcome) {
    const bool renamed =
        outcome == TFileOutcome::Renamed && names_ && index < names_->size() && (*names_)[index] != newName;
    const bool stamped =
        stampsChange_ && (outcome == TFileOutcome::Renamed || outcome == TFileOutcome::UpdatedInPlace);
    // A file left in the temporary folder has moved too: the undo that
    // brings it back needs the entry, even when no file was renamed.
    const bool left = outcome == TFileOutcome::LeftInTemp;
    if (renamed || stamped || left) ++changed_;
}

void TJournalWriter::BatchEnded() {
    watching_.reset();
    if (shared_) {
        // The room kept at the end is the whole run's. Not synced: the next
        // part's start, or the run's end, puts it on the disk before anything
        // else moves, and a part found unended is taken back all the same.
        ended_ = !started_ || shared_->Append(EndRecord(changed_) + sharedTail_);
        return;
    }
    if (!file_) return;
    ended_ = file_->AppendLast(EndRecord(changed_)) && file_->Sync();
    file_.reset();
}

TJournalAppender::~TJournalAppender() {
    // Best effort: a destructor cannot report, and the next synced record
    // or the end syncs these too.
    if (file_ && moves_.AnyUnsynced()) (void)file_->Sync();
}

bool TJournalAppender::Append(const std::string& record) {
    moves_.Synced();
    return file_ && file_->Append(record) && file_->Sync();
}

bool TJournalAppender::AppendEnd(int changed) {
    moves_.Synced();
    return file_ && file_->AppendLast(EndRecord(changed)) && file_->Sync();
}

bool TJournalAppender::WillMove(std::string_view from, std::string_view to) {
    return file_ && moves_.Moving(*file_, from, to);
}

void TJournalAppender::MoveFailed() {
    if (file_) TMoveRecords::Failed(*file_);
}

bool TJournalAppender::WillLink(std::string_view from, std::string_view to) {
    return file_ && moves_.Linking(*file_, from, to);
}

} // namespace yotsubane
