#include "JournalWriter.h"

#include <algorithm>
#include <unordered_map>

#include "Restore.h"
#include "platform/FileSystem.h"

namespace yotsubane {
namespace {

struct Known {
    TFileId id;
    std::optional<TStamp> stamp;
    bool taken = false;  // listed already
};

// The folder's files in one pass: identities always, times and modes only
// when the batch changes them (they need a stat of each file).
class FolderIndex {
public:
    FolderIndex(const std::string& folder, IFileSystem& fs, bool stamps) {
        const auto add = [&](std::string_view name, Known known) {
            names_.append(name);
            ends_.push_back(names_.size());
            known_.push_back(std::move(known));
        };
        if (stamps) {
            // Listings that give no identity (Windows) are asked per file.
            fs.ListFolder(folder, [&](DirEntry&& e) {
                if (e.isDirectory) return;
                if (!e.id.Known()) e.id = fs.FileIdOf(fs.JoinPath(folder, e.name)).value_or(TFileId{});
                add(e.name, {e.id, TStamp{e.modified, e.mode}});
            });
        } else {
            fs.ListIds(folder, [&](std::string_view name, bool isDirectory, TFileId id) {
                if (!isDirectory) add(name, {id, std::nullopt});
            });
        }
        byName_.reserve(known_.size());
        std::size_t begin = 0;
        for (std::size_t k = 0; k < ends_.size(); ++k) {
            byName_.emplace(std::string_view(names_).substr(begin, ends_[k] - begin), k);
            begin = ends_[k];
        }
    }
    Known* Find(const std::string& name) {
        const auto found = byName_.find(name);
        return found == byName_.end() ? nullptr : &known_[found->second];
    }

private:
    std::string names_;
    std::vector<std::size_t> ends_;
    std::vector<Known> known_;
    std::unordered_map<std::string_view, std::size_t> byName_;
};

// Two listed names of one file (identity, entry): the first keeps the
// identity, the others are found by their names.
void KeepFirstOfEachId(std::vector<std::pair<std::uint64_t, std::size_t>>& ids, TJournal& j) {
    std::sort(ids.begin(), ids.end());
    for (std::size_t k = 1; k < ids.size(); ++k)
        if (ids[k].first == ids[k - 1].first) j.entries[ids[k].second].file = 0;
}

} // namespace

std::string LastPart(const std::string& path) {
    const auto cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

TJournalWriter::TJournalWriter(std::string path, IFileSystem& fs, bool stampsChange,
                               const std::vector<TFileId>* listedIds)
    : path_(std::move(path)), fs_(fs), stampsChange_(stampsChange), listedIds_(listedIds) {}

// Each listed file that is there, once; a second name of one file is
// found by its name only.
TJournal TJournalWriter::Listed(const std::string& folder, const std::string& tempFolder,
                                const std::vector<std::string>& names) const {
    TJournal j;
    j.folder = folder;
    j.begun = Now();
    if (const auto id = fs_.FileIdOf(folder)) j.device = id->device;
    if (!tempFolder.empty()) j.tempFolders.push_back(LastPart(tempFolder));
    if (listedIds_ && listedIds_->size() == names.size() && !stampsChange_) {
        AddListed(j, names);
        return j;
    }
    FolderIndex index(folder, fs_, stampsChange_);
    j.entries.reserve(names.size());
    std::vector<std::pair<std::uint64_t, std::size_t>> ids;
    ids.reserve(names.size());
    for (const auto& name : names) {
        Known* known = index.Find(name);
        if (!known || known->taken || !fs_.IsValidName(name)) continue;
        known->taken = true;
        TJournalEntry e;
        e.name = name;
        if (known->id.Known() && known->id.device == j.device) {
            e.file = known->id.file;
            ids.emplace_back(e.file, j.entries.size());
        }
        e.stamp = known->stamp;
        j.entries.push_back(std::move(e));
    }
    KeepFirstOfEachId(ids, j);
    return j;
}

// The caller's identities: a name listed twice is recorded once.
void TJournalWriter::AddListed(TJournal& j, const std::vector<std::string>& names) const {
    std::unordered_map<std::string_view, bool> seen;
    seen.reserve(names.size());
    std::vector<std::pair<std::uint64_t, std::size_t>> ids;
    ids.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const TFileId id = (*listedIds_)[i];
        if (!id.Known() || !fs_.IsValidName(names[i]) || !seen.emplace(names[i], true).second) continue;
        TJournalEntry e;
        e.name = names[i];
        if (id.device == j.device) {
            e.file = id.file;
            ids.emplace_back(e.file, j.entries.size());
        }
        j.entries.push_back(std::move(e));
    }
    KeepFirstOfEachId(ids, j);
}

bool TJournalWriter::BatchStarted(const std::string& folder, const std::string& tempFolder,
                                  const std::vector<std::string>& names) {
    names_ = &names;
    const auto slash = path_.find_last_of("/\\");
    if (slash != std::string::npos && !EnsurePrivateFolder(path_.substr(0, slash))) return false;
    file_ = TJournalFile::Replace(path_, StartBlock(Listed(folder, tempFolder, names)));
    return file_.has_value();
}

void TJournalWriter::Listed(const std::vector<TFileId>& ids) {
    if (listedIds_) return;
    batchIds_ = ids;
    listedIds_ = &batchIds_;
}

bool TJournalWriter::WillMakeTemp(const std::string& tempFolder) {
    return file_ && file_->Append(TempRecord(LastPart(tempFolder))) && file_->Sync();
}

bool TJournalWriter::WillTrash(const std::string& path, const std::string& trashPlace) {
    const auto id = fs_.FileIdOf(path);
    if (!file_ || !id) return false;
    return file_->Append(TrashedRecord(id->file, LastPart(path), trashPlace)) && file_->Sync();
}

void TJournalWriter::FileDone(std::size_t index, const std::string& newName, TFileOutcome outcome) {
    const bool renamed = outcome == TFileOutcome::Renamed && names_ && index < names_->size() &&
                         (*names_)[index] != newName;
    const bool stamped = stampsChange_ && (outcome == TFileOutcome::Renamed ||
                                           outcome == TFileOutcome::UpdatedInPlace);
    if (renamed || stamped) ++changed_;
}

void TJournalWriter::BatchEnded() {
    if (!file_) return;
    if (file_->Append(EndRecord(changed_))) file_->Sync();
    file_.reset();
}

} // namespace yotsubane
