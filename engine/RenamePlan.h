// SPDX-License-Identifier: MIT
#pragma once
// What a batch would do, computed without touching a file: the new name of
// each listed file and whether anything stands in its way. The names come
// from the batch's own planner, so the preview numbers the files it numbers.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FileDates.h"
#include "GivenNames.h"
#include "NameList.h"
#include "RenameSettings.h"

namespace yotsubane {

class IFileSystem;
class TNameTable;

enum class TPlanStatus : std::uint8_t {
    Unchanged, // the new name is the old one
    Renamed,
    Exists,    // a file outside the batch has the name: the overwrite question comes
    Duplicate, // an earlier file of the batch gets the same name: this one keeps its own
    Invalid,   // no such name can exist here, or a folder has it
    Case,      // differs only in case from another name, on a volume that folds case
    Missing,   // not in the folder: passed over, using no number
};

// One file of a plan; the name views the plan.
struct TPlannedName {
    std::string_view newName; // empty for Missing
    TPlanStatus status = TPlanStatus::Unchanged;
};

// The new names of a plan with what stands in the way of each.
class TPlan {
public:
    TPlan() = default;
    TPlan(TNameList names, std::vector<TPlanStatus> statuses)
        : names_(std::move(names)), statuses_(std::move(statuses)) {}

    std::size_t size() const { return statuses_.size(); }
    bool empty() const { return statuses_.empty(); }
    TPlannedName operator[](std::size_t i) const { return {names_[i], statuses_[i]}; }
    std::size_t ProblemCount() const;
    void clear();

private:
    TNameList names_;
    std::vector<TPlanStatus> statuses_;
};

struct TFolderEntry {
    std::string name;
    bool isDirectory = false;
};

// What a folder holds apart from the files to rename: made once for a reading
// of the folder and a list, and planned against for every change of options.
class TPlanBase;
std::shared_ptr<const TPlanBase> PreparePlan(std::vector<TFolderEntry> folder,
                                             const std::vector<std::string>& listed,
                                             const IFileSystem& naming, bool foldsCase);
// The folders and the files outside the batch, as the volume compares names.
const TNameTable& HeldNames(const TPlanBase& base);

// `listed` must be the list the base was prepared for; `dates`, one for each
// listed file, are what names from a date are made from. Without them the
// names are made as if no file had a date taken nor a modification time.
// `given` holds the names given by hand, which stand in for the composed ones
// and are judged as they are.
TPlan PlanRenames(const TPlanBase& base, const std::vector<std::string>& listed,
                  const TRenameSettings& settings, const IFileSystem& naming,
                  const TFileDates* dates = nullptr, const TGivenNames* given = nullptr);

// `folder` is what the folder holds now, `listed` the files to rename in list
// order; numbers get the width the digits question would set, and every
// overwrite question is taken as answered No. `naming` gives
// the file system's name rules only; `foldsCase` says names that differ only
// in ASCII case are one name there.
TPlan PlanRenames(const std::vector<TFolderEntry>& folder, const std::vector<std::string>& listed,
                  const TRenameSettings& settings, const IFileSystem& naming, bool foldsCase,
                  const TFileDates* dates = nullptr, const TGivenNames* given = nullptr);

// The same for a list read with the folder a moment ago, each listed file
// being there: `others` holds the folder's entries apart from them. No table
// of the listed names is made, only of the others.
// `wholeNames`: the folders among the listed names (TBatchPlanner::SetWholeNames).
TPlan PlanListedRenames(const std::vector<TFolderEntry>& others, const std::vector<std::string>& listed,
                        const TRenameSettings& settings, const IFileSystem& naming, bool foldsCase,
                        const TFileDates* dates = nullptr, const TGivenNames* given = nullptr,
                        const std::vector<bool>* wholeNames = nullptr);

bool IsProblem(TPlanStatus status);
// The short word the command line prints for a problem; empty for none.
const char* StatusWord(TPlanStatus status);

} // namespace yotsubane
