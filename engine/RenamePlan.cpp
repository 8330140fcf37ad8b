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

std::vector<TPlannedName> PlanRenames(const std::vector<TFolderEntry>& folder,
                                      const std::vector<std::string>& listed,
                                      const TRenameSettings& settings, const IFileSystem& naming,
                                      bool foldsCase) {
    NameTable taken(foldsCase, folder.size() + listed.size());
    for (const auto& entry : folder)
        taken.Add(entry.name, entry.isDirectory ? NameTable::Kind::Folder : NameTable::Kind::File);
    // Every listed file leaves its name while it waits in the temporary folder.
    std::vector<bool> present(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i)
        present[i] = naming.IsValidName(listed[i]) && taken.RemoveFile(listed[i]);

    TRenameSettings s = settings;
    if (const int digits = NeededSequenceDigits(s, static_cast<int>(listed.size())))
        s.NumberLength = digits;
    TSequenceCounter counter = StartCounter(s);
    const bool namesChange = NamesChange(s);
    std::vector<TPlannedName> plan(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (!present[i]) {
            plan[i].status = TPlanStatus::Missing;
            continue;
        }
        if (!namesChange) {
            plan[i] = {listed[i], TPlanStatus::Unchanged};
            continue;
        }
        std::string& newName = plan[i].newName;
        newName = naming.StoredName(ComposeNewName(listed[i], s, counter));
        TPlanStatus status = naming.IsValidName(newName) ? StatusOf(taken.Find(newName))
                                                         : TPlanStatus::Invalid;
        if (status == TPlanStatus::Renamed && newName == listed[i]) status = TPlanStatus::Unchanged;
        plan[i].status = status;
        // Until an answer says otherwise, a file in the way keeps its name and
        // this one goes back to its old name, which is then taken again.
        if (IsProblem(status))
            taken.Add(listed[i], NameTable::Kind::File);
        else
            taken.Add(newName, NameTable::Kind::BatchName);
    }
    return plan;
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
