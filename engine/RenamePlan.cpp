#include "RenamePlan.h"

#include <unordered_map>

#include "ComposeNewName.h"
#include "SequenceDigits.h"
#include "platform/FileSystem.h"
#include "platform/Utf8.h"

namespace yotsubane {
namespace {

// The names a new name may meet: files that stay outside the batch, folders,
// and the new names the batch has given so far; each by its exact and, where
// the volume folds case, its folded form. Keys view strings that outlive the
// table: the folder's names, the listed names and the plan's new names.
class NameTable {
public:
    enum class Kind : unsigned char { File, Folder, BatchName };
    NameTable(bool foldsCase, std::size_t size) : foldsCase_(foldsCase) { exact_.reserve(size); }

    void Add(std::string_view name, Kind kind) {
        exact_.insert_or_assign(name, kind);
        if (foldsCase_) folded_.emplace(AsciiUpperCopy(name), kind);
    }
    // True when `name` was there as a file.
    bool RemoveFile(std::string_view name) {
        const auto it = exact_.find(name);
        if (it == exact_.end() || it->second != Kind::File) return false;
        exact_.erase(it);
        return true;
    }

    // The kind met, and whether only by case.
    struct Hit {
        bool found = false;
        Kind kind = Kind::File;
        bool byCaseOnly = false;
    };
    Hit Find(std::string_view name) const {
        if (const auto it = exact_.find(name); it != exact_.end()) return {true, it->second, false};
        if (!foldsCase_) return {};
        if (const auto it = folded_.find(AsciiUpperCopy(name)); it != folded_.end())
            return {true, it->second, true};
        return {};
    }

private:
    bool foldsCase_;
    std::unordered_map<std::string_view, Kind> exact_;
    std::unordered_multimap<std::string, Kind> folded_;
};

TPlanStatus StatusOf(const NameTable::Hit& hit) {
    if (!hit.found) return TPlanStatus::Renamed;
    if (hit.byCaseOnly) return TPlanStatus::Case;
    switch (hit.kind) {
    case NameTable::Kind::Folder: return TPlanStatus::Invalid;
    case NameTable::Kind::BatchName: return TPlanStatus::Duplicate;
    case NameTable::Kind::File: break;
    }
    return TPlanStatus::Exists;
}

} // namespace

class TPlanBase {
public:
    TPlanBase(std::vector<TFolderEntry> folder, const std::vector<std::string>& listed,
              const IFileSystem& naming, bool foldsCase)
        : folder_(std::move(folder)), outside_(foldsCase, folder_.size()), foldsCase_(foldsCase) {
        for (const auto& entry : folder_)
            outside_.Add(entry.name, entry.isDirectory ? NameTable::Kind::Folder : NameTable::Kind::File);
        // Every listed file leaves its name while it waits in the temporary folder.
        present_.resize(listed.size());
        for (std::size_t i = 0; i < listed.size(); ++i)
            present_[i] = naming.IsValidName(listed[i]) && outside_.RemoveFile(listed[i]);
    }

    const NameTable& Outside() const { return outside_; }
    bool Present(std::size_t i) const { return present_[i]; }
    bool FoldsCase() const { return foldsCase_; }

private:
    std::vector<TFolderEntry> folder_;  // the names the table views
    NameTable outside_;
    std::vector<bool> present_;
    bool foldsCase_;
};

namespace {

// A name met first among those the batch gives or gives back, then outside it.
NameTable::Hit FindName(const NameTable& batch, const NameTable& outside, std::string_view name) {
    const NameTable::Hit hit = batch.Find(name);
    if (hit.found && !hit.byCaseOnly) return hit;
    const NameTable::Hit other = outside.Find(name);
    if (other.found && (!other.byCaseOnly || !hit.found)) return other;
    return hit;
}

} // namespace

std::shared_ptr<const TPlanBase> PreparePlan(std::vector<TFolderEntry> folder,
                                             const std::vector<std::string>& listed,
                                             const IFileSystem& naming, bool foldsCase) {
    return std::make_shared<const TPlanBase>(std::move(folder), listed, naming, foldsCase);
}

std::vector<TPlannedName> PlanRenames(const TPlanBase& base, const std::vector<std::string>& listed,
                                      const TRenameSettings& settings, const IFileSystem& naming) {
    TRenameSettings s = settings;
    if (const int digits = NeededSequenceDigits(s, static_cast<int>(listed.size())))
        s.NumberLength = digits;
    TSequenceCounter counter = StartCounter(s);
    const bool namesChange = NamesChange(s);
    NameTable batch(base.FoldsCase(), listed.size());
    std::vector<TPlannedName> plan(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (!base.Present(i)) {
            plan[i].status = TPlanStatus::Missing;
            continue;
        }
        if (!namesChange) {
            plan[i] = {listed[i], TPlanStatus::Unchanged};
            continue;
        }
        std::string& newName = plan[i].newName;
        newName = naming.StoredName(ComposeNewName(listed[i], s, counter));
        TPlanStatus status = naming.IsValidName(newName)
                                 ? StatusOf(FindName(batch, base.Outside(), newName))
                                 : TPlanStatus::Invalid;
        if (status == TPlanStatus::Renamed && newName == listed[i]) status = TPlanStatus::Unchanged;
        plan[i].status = status;
        // Until an answer says otherwise, a file in the way keeps its name and
        // this one goes back to its old name, which is then taken again.
        if (IsProblem(status))
            batch.Add(listed[i], NameTable::Kind::File);
        else
            batch.Add(newName, NameTable::Kind::BatchName);
    }
    return plan;
}

std::vector<TPlannedName> PlanRenames(const std::vector<TFolderEntry>& folder,
                                      const std::vector<std::string>& listed,
                                      const TRenameSettings& settings, const IFileSystem& naming,
                                      bool foldsCase) {
    return PlanRenames(*PreparePlan(folder, listed, naming, foldsCase), listed, settings, naming);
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
