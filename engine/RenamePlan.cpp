// SPDX-License-Identifier: MIT
#include "RenamePlan.h"

#include "BatchPlan.h"
#include "KeysAhead.h"
#include "NameTable.h"
#include "platform/FileSystem.h"

namespace yotsubane {
namespace {

TPlanStatus StatusOf(const TNameTable::Hit& hit) {
    if (!hit.found) return TPlanStatus::Renamed;
    if (hit.byCaseOnly) return TPlanStatus::Case;
    switch (hit.kind) {
    case TNameTable::Kind::Folder: return TPlanStatus::Invalid;
    case TNameTable::Kind::BatchName: return TPlanStatus::Duplicate;
    case TNameTable::Kind::File: break;
    }
    return TPlanStatus::Exists;
}

TNameTable::Kind KindOf(const TFolderEntry& entry) {
    return entry.isDirectory ? TNameTable::Kind::Folder : TNameTable::Kind::File;
}

// Every listed file whose name changes leaves it before another takes it:
// what stays is the folders and the files outside the batch (the files that
// keep their names are added by the plan). The table views
// the names of `folder`.
TNameTable OutsideOf(const std::vector<TFolderEntry>& folder, const std::vector<std::string>& listed,
                     const IFileSystem& naming, bool foldsCase, std::vector<bool>& present) {
    TNameTable all(foldsCase, folder.size());
    for (const auto& entry : folder) all.Add(all.KeyOf(entry.name), KindOf(entry));
    present.resize(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i)
        present[i] = naming.IsValidName(listed[i]) && all.RemoveFile(all.KeyOf(listed[i]));
    return all.Compacted();
}

} // namespace

class TPlanBase {
public:
    TPlanBase(std::vector<TFolderEntry> folder, const std::vector<std::string>& listed,
              const IFileSystem& naming, bool foldsCase)
        : folder_(std::move(folder)), outside_(OutsideOf(folder_, listed, naming, foldsCase, present_)) {}

    const TNameTable& Outside() const { return outside_; }
    const std::vector<bool>& Present() const { return present_; }

private:
    std::vector<TFolderEntry> folder_; // the names the table views
    std::vector<bool> present_;
    TNameTable outside_;
};

namespace {

// A name met first among those the batch gives or gives back, then outside it.
TNameTable::Hit FindName(const TNameTable& batch, const TNameTable& outside, const TNameTable::Key& key) {
    const TNameTable::Hit hit = batch.Find(key);
    if (hit.found && !hit.byCaseOnly) return hit;
    const TNameTable::Hit other = outside.Find(key);
    if (other.found && (!other.byCaseOnly || !hit.found)) return other;
    return hit;
}

} // namespace

std::shared_ptr<const TPlanBase> PreparePlan(std::vector<TFolderEntry> folder,
                                             const std::vector<std::string>& listed,
                                             const IFileSystem& naming, bool foldsCase) {
    return std::make_shared<const TPlanBase>(std::move(folder), listed, naming, foldsCase);
}

namespace {

// What stands in the way of file i's new name: the names the batch has given
// or given back so far, then the files outside it.
TPlanStatus StatusAt(const TBatchPlan& names, std::size_t i, const TNameTable& batch,
                     const TNameTable& outside, const TNameTable::Key& key) {
    if (!names.ValidName(i)) return TPlanStatus::Invalid;
    const TPlanStatus status = StatusOf(FindName(batch, outside, key));
    if (status == TPlanStatus::Renamed && names.Route(i) == TRoute::Unchanged) return TPlanStatus::Unchanged;
    return status;
}

// The status of each file of `names`, met in list order as the batch meets
// them. Until an answer says otherwise, a file in the way keeps its name and
// the one refused goes back to its old name, which is then taken again.
std::vector<TPlanStatus> StatusesOf(const TBatchPlan& names, const TNameTable& outside,
                                    const std::vector<std::string>& listed, bool namesChange) {
    const std::size_t n = names.size();
    std::vector<TPlanStatus> statuses(n, TPlanStatus::Unchanged);
    TNameTable batch(outside.FoldsCase(), namesChange ? n : 0);
    // A file that keeps its name holds it from the start, as a file outside
    // the batch does: another file that wants it meets the question.
    if (namesChange)
        for (std::size_t i = 0; i < n; ++i)
            if (names.Route(i) == TRoute::Unchanged)
                batch.Add(batch.KeyOf(names.NewName(i)), TNameTable::Kind::File);
    TKeysAhead keys(
        n,
        [&](std::size_t i) {
            return namesChange && names.ValidName(i) ? batch.KeyOf(names.NewName(i)) : TNameTable::Key{};
        },
        [&](const TNameTable::Key& key) { batch.Prefetch(key); });
    for (std::size_t i = 0; i < n; ++i) {
        const TNameTable::Key& key = keys.At(i);
        if (names.Route(i) == TRoute::Missing) {
            statuses[i] = TPlanStatus::Missing;
        } else if (names.Route(i) == TRoute::Unchanged) {
            if (!names.ValidName(i)) statuses[i] = TPlanStatus::Invalid;
        } else if (namesChange) {
            statuses[i] = StatusAt(names, i, batch, outside, key);
            if (IsProblem(statuses[i]))
                batch.Add(batch.KeyOf(listed[i]), TNameTable::Kind::File);
            else
                batch.Add(key, TNameTable::Kind::BatchName);
        }
    }
    return statuses;
}

// `present` says which listed files are there, `outside` what else the
// folder holds.
TPlan Planned(const TNameTable& outside, const std::vector<bool>& present,
              const std::vector<std::string>& listed, const TRenameSettings& settings,
              const IFileSystem& naming, const TFileDates* dates, const TGivenNames* given,
              const std::vector<bool>* wholeNames = nullptr) {
    TBatchPlanner planner(listed, settings, naming, TDigits::AsAnswered, dates, given);
    planner.NumberConflictsAgainst(&outside);
    planner.SetWholeNames(wholeNames);
    TBatchPlan names = planner.Plan(present, TRouting::NamesOnly);
    std::vector<TPlanStatus> statuses = StatusesOf(names, outside, listed, NamesChange(settings, given));
    return TPlan(std::move(names).TakeNames(), std::move(statuses));
}

} // namespace

TPlan PlanRenames(const TPlanBase& base, const std::vector<std::string>& listed,
                  const TRenameSettings& settings, const IFileSystem& naming, const TFileDates* dates,
                  const TGivenNames* given) {
    return Planned(base.Outside(), base.Present(), listed, settings, naming, dates, given);
}

// As OutsideOf leaves it: a listed name that is no plain name stays a file
// of the folder outside the batch.
TPlan PlanListedRenames(const std::vector<TFolderEntry>& others, const std::vector<std::string>& listed,
                        const TRenameSettings& settings, const IFileSystem& naming, bool foldsCase,
                        const TFileDates* dates, const TGivenNames* given,
                        const std::vector<bool>* wholeNames) {
    TNameTable outside(foldsCase, others.size());
    for (const auto& entry : others) outside.Add(outside.KeyOf(entry.name), KindOf(entry));
    std::vector<bool> present(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        present[i] = naming.IsValidName(listed[i]);
        if (!present[i]) outside.Add(outside.KeyOf(listed[i]), TNameTable::Kind::File);
    }
    return Planned(outside, present, listed, settings, naming, dates, given, wholeNames);
}

// Once, so without a base that keeps a copy of the folder.
TPlan PlanRenames(const std::vector<TFolderEntry>& folder, const std::vector<std::string>& listed,
                  const TRenameSettings& settings, const IFileSystem& naming, bool foldsCase,
                  const TFileDates* dates, const TGivenNames* given) {
    std::vector<bool> present;
    const TNameTable outside = OutsideOf(folder, listed, naming, foldsCase, present);
    return Planned(outside, present, listed, settings, naming, dates, given);
}

const TNameTable& HeldNames(const TPlanBase& base) { return base.Outside(); }

void TPlan::clear() {
    names_.clear();
    statuses_.clear();
}

std::size_t TPlan::ProblemCount() const {
    std::size_t count = 0;
    for (const TPlanStatus status : statuses_) count += IsProblem(status) ? 1u : 0u;
    return count;
}

bool IsProblem(TPlanStatus status) {
    return status != TPlanStatus::Unchanged && status != TPlanStatus::Renamed;
}

const char* StatusWord(TPlanStatus status) {
    switch (status) {
    case TPlanStatus::Exists: return "exists";
    case TPlanStatus::Duplicate: return "duplicate";
    case TPlanStatus::Invalid: return "invalid";
    case TPlanStatus::Case: return "case";
    case TPlanStatus::Missing: return "missing";
    case TPlanStatus::Unchanged:
    case TPlanStatus::Renamed: break;
    }
    return "";
}

} // namespace yotsubane
