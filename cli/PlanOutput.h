// SPDX-License-Identifier: MIT
#pragma once
// The dry run's records: lines of tab-separated fields, the same ended by NUL,
// or JSON Lines.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "engine/RenamePlan.h"

namespace yotsubane::cli {

enum class PlanFormat { Lines, NullRecords, Json };

struct PlanRow {
    std::string_view oldName;
    std::string_view newName;
    TPlanStatus status = TPlanStatus::Unchanged;
    bool fellBack = false; // the date taken was wanted, the modification time used
    // The field a name from the fields needs and the file lacks: it keeps its
    // name, shown as the problem "no-tag" with the field after it.
    std::string_view missingField;
    // In a tree: the file's folder relative to the opened one (the names
    // are then paths relative to it too); JSON gives it as "folder".
    std::optional<std::string_view> folder = std::nullopt;
};

class PlanWriter {
public:
    // `terminal`: names are shown escaped; `colour`: problem words in red.
    PlanWriter(std::ostream& out, PlanFormat format, bool terminal, bool colour)
        : out_(out), format_(format), terminal_(terminal), colour_(colour) {}

    // Whether `name` can be written so that no reader takes it for two fields
    // or two records: a tab or, in lines, a newline cannot, unless escaped.
    bool Carries(std::string_view name) const;
    void Row(const PlanRow& row);
    // The counts, as a last record of JSON; nothing in the other formats.
    void Summary(int renamed, int unchanged, int problems);

private:
    void Field(std::string_view name);

    std::ostream& out_;
    PlanFormat format_;
    bool terminal_;
    bool colour_;
};

// The word of a status in JSON: "renamed", "unchanged", or the problem's.
std::string_view JsonStatusWord(TPlanStatus status);

} // namespace yotsubane::cli
