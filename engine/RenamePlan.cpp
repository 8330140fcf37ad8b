#include "RenamePlan.h"

#include "ComposeNewName.h"
#include "NameTable.h"
#include "SequenceDigits.h"
#include "platform/FileSystem.h"
#include "platform/Utf8.h"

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

} // namespace

class TPlanBase {
public:
    TPlanBase(std::vector<TFolderEntry> folder, const std::vector<std::string>& listed,
              const IFileSystem& naming, bool foldsCase)
        : folder_(std::move(folder)), outside_(OutsideOf(folder_, listed, naming, foldsCase, present_)) {}

    const TNameTable& Outside() const { return outside_; }
    bool Present(std::size_t i) const { return present_[i]; }

private:
    // Every listed file leaves its name while it waits in the temporary
    // folder: what stays is the folders and the files outside the batch.
    static TNameTable OutsideOf(const std::vector<TFolderEntry>& folder,
                                const std::vector<std::string>& listed, const IFileSystem& naming,
                                bool foldsCase, std::vector<bool>& present) {
        TNameTable all(foldsCase, folder.size());
        for (const auto& entry : folder)
            all.Add(all.KeyOf(entry.name), entry.isDirectory ? TNameTable::Kind::Folder : TNameTable::Kind::File);
        present.resize(listed.size());
        for (std::size_t i = 0; i < listed.size(); ++i)
            present[i] = naming.IsValidName(listed[i]) && all.RemoveFile(all.KeyOf(listed[i]));
        return all.Compacted();
    }

    std::vector<TFolderEntry> folder_;  // the names the table views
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

// The new names as the batch composes them, each Renamed or Invalid for now,
// with the hashes of the valid ones; each key's name is set once the buffer
// of names stands.
TPlan ComposeAll(const TPlanBase& base, const std::vector<std::string>& listed,
                 const TRenameSettings& s, const IFileSystem& naming, const TNameTable& table,
                 std::vector<TNameTable::Key>& keys) {
    std::size_t bytes = 0;
    for (const auto& name : listed) bytes += name.size() + 8;
    TPlan plan;
    plan.Reserve(listed.size(), bytes);
    keys.resize(listed.size());
    const bool namesChange = NamesChange(s);
    TSequenceCounter counter = StartCounter(s);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (!base.Present(i)) {
            plan.Append({}, TPlanStatus::Missing);
        } else if (!namesChange) {
            plan.Append(listed[i], TPlanStatus::Unchanged);
        } else {
            const std::string newName = naming.StoredName(ComposeNewName(listed[i], s, counter));
            const bool valid = naming.IsValidName(newName);
            if (valid) {
                keys[i] = table.KeyOf(newName);
                keys[i].name = {};
            }
            plan.Append(newName, valid ? TPlanStatus::Renamed : TPlanStatus::Invalid);
        }
    }
    return plan;
}

} // namespace

TPlan PlanRenames(const TPlanBase& base, const std::vector<std::string>& listed,
                  const TRenameSettings& settings, const IFileSystem& naming) {
    TRenameSettings s = settings;
    if (const int digits = NeededSequenceDigits(s, static_cast<int>(listed.size())))
        s.NumberLength = digits;
    TNameTable batch(base.Outside().FoldsCase(), listed.size());
    std::vector<TNameTable::Key> keys;
    TPlan plan = ComposeAll(base, listed, s, naming, batch, keys);
    // The names are where they stay now: the table may view them. Files are
    // met in list order, as the batch meets them.
    constexpr std::size_t kAhead = 12;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (i + kAhead < listed.size()) batch.Prefetch(keys[i + kAhead]);
        const TPlannedName planned = plan[i];
        if (planned.status == TPlanStatus::Missing || planned.status == TPlanStatus::Unchanged) continue;
        TPlanStatus status = planned.status;
        TNameTable::Key& key = keys[i];
        key.name = planned.newName;
        if (status == TPlanStatus::Renamed) {
            status = StatusOf(FindName(batch, base.Outside(), key));
            if (status == TPlanStatus::Renamed && planned.newName == listed[i]) status = TPlanStatus::Unchanged;
            plan.SetStatus(i, status);
        }
        // Until an answer says otherwise, a file in the way keeps its name and
        // this one goes back to its old name, which is then taken again.
        if (IsProblem(status))
            batch.Add(batch.KeyOf(listed[i]), TNameTable::Kind::File);
        else
            batch.Add(key, TNameTable::Kind::BatchName);
    }
    return plan;
}

TPlan PlanRenames(const std::vector<TFolderEntry>& folder, const std::vector<std::string>& listed,
                  const TRenameSettings& settings, const IFileSystem& naming, bool foldsCase) {
    return PlanRenames(*PreparePlan(folder, listed, naming, foldsCase), listed, settings, naming);
}

void TPlan::Reserve(std::size_t files, std::size_t nameBytes) {
    names_.reserve(nameBytes);
    ends_.reserve(files);
    statuses_.reserve(files);
}

void TPlan::Append(std::string_view newName, TPlanStatus status) {
    names_.append(newName);
    ends_.push_back(names_.size());
    statuses_.push_back(status);
}

void TPlan::clear() {
    names_.clear();
    ends_.clear();
    statuses_.clear();
}

std::size_t TPlan::ProblemCount() const {
    std::size_t count = 0;
    for (const TPlanStatus status : statuses_) count += IsProblem(status) ? 1 : 0;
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
