#pragma once
// The direct batch's plan, from its rules: which listed files are there, the
// new name of each, numbered in list order, and which must pass through the
// temporary folder (those whose old name another file takes, and those whose
// name changes only in case).

#include <string>
#include <vector>

#include "MemoryFolder.h"
#include "engine/RenameSettings.h"

namespace yotsubane::test {

struct DirectPlan {
    // False when two listed names may be one file on a volume that folds
    // case: the outcome cannot be told ahead, and every file goes through.
    bool possible = false;
    std::vector<bool> present;
    std::vector<std::string> newNames;  // of the present files
    std::vector<bool> viaTemp;
    // Some file goes through, or a new name may meet the temporary folder.
    bool needsTemp = false;
};

// Lists the folder once and asks about the names the listing lacks.
DirectPlan PlanDirect(const std::vector<std::string>& list, const TRenameSettings& s, MemoryFolder& fs);

} // namespace yotsubane::test
