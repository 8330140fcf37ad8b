// SPDX-License-Identifier: MIT
#pragma once
// --pairs and --save-pairs: names given by a list of old and new names, and
// the plan of a run written as such a list.

#include <iosfwd>
#include <string>
#include <vector>

#include "engine/GivenNames.h"
#include "engine/RenamePlan.h"

namespace yotsubane {
class IFileSystem;
}

namespace yotsubane::cli {

struct PairsGiven {
    TGivenNames given;
    // Old names of the pairs that are not in the list, in the pairs' order.
    std::vector<std::string> missing;
    std::string error; // the pairs could not be read, or name a file twice
};

// The pairs of `file` ("-": `in`) as names given to the files of `listed`
// that they name, by exact name.
PairsGiven PairsForList(const std::string& file, bool nulSeparated, const std::vector<std::string>& listed,
                        std::istream& in, IFileSystem& fs);

// Each listed file that `plan` gives another name, with that name, written
// to `file` ("-": `out`); an error message, or empty.
std::string SavePairs(const std::string& file, bool nulSeparated, const std::vector<std::string>& listed,
                      const TPlan& plan, std::ostream& out);

} // namespace yotsubane::cli
