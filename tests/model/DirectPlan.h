// SPDX-License-Identifier: MIT
#pragma once
// The direct batch's plan, from its rules: which listed files are there, the
// new name of each, numbered in list order, and which must pass through the
// temporary folder (those whose old name another file takes, unless it
// keeps it, and those whose name changes only in case).

#include <string>
#include <vector>

#include "MemoryFolder.h"
#include "engine/RenameSettings.h"

namespace yotsubane::test {

struct DirectPlan {
    // False when two listed names may be one file on a volume that folds
    // case: the outcome cannot be told ahead, and every file goes through.
    bool possible = false;
    // The folder could not be listed: the batch is refused, nothing touched.
    bool unreadable = false;
    std::vector<bool> present;
    std::vector<std::string> newNames; // of the present files
    std::vector<bool> viaTemp;
    // Files whose new name is their own: they never move, and one that
    // wants the name meets them as files in its way.
    std::vector<bool> keeps;
    // Files that take only each other's names: each chain from the file
    // whose new name is free back to its head, each cycle from its first
    // listed file on, each file taking the next one's name; in the list order
    // of their first files. Their files are not viaTemp.
    struct Group {
        bool cycle = false;
        std::vector<std::size_t> files;
    };
    std::vector<Group> groups;
    // Some file goes through, a new name may meet the temporary folder, or
    // there is a group.
    bool needsTemp = false;
};

// Lists the folder once and asks about the names the listing lacks.
DirectPlan PlanDirect(const std::vector<std::string>& list, const TRenameSettings& s, MemoryFolder& fs);

} // namespace yotsubane::test
