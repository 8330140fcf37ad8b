// SPDX-License-Identifier: MIT
#pragma once
// Lists of old and new names, as --pairs reads them and --save-pairs writes
// them: one pair a record, the two names separated by a tab or a comma, with
// the quoting spreadsheets write (a field in "…", a " in it doubled), so
// that a name may hold a separator, a quote or a line end; or, with -0, the
// names one after another, each ended by NUL.

#include <string>
#include <string_view>
#include <vector>

namespace yotsubane::cli {

struct NamePair {
    std::string oldName;
    std::string newName;
    bool operator==(const NamePair&) const = default;
};

struct PairsRead {
    std::vector<NamePair> pairs;
    std::string error; // what is wrong and where; empty when all was read
};

// `text` is decoded already (UTF-8, no mark). A record holding a tab outside
// quotes is split at its tab, any other at its comma; CRLF ends a record as
// LF does, and empty records are passed over.
PairsRead ParsePairs(std::string_view text, bool nulSeparated);

// The pairs as ParsePairs reads them back: tab-separated records ended by a
// newline, a field quoted only when it holds a tab, a quote or a line end.
std::string PairsText(const std::vector<NamePair>& pairs, bool nulSeparated);

} // namespace yotsubane::cli
