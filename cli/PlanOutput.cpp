// SPDX-License-Identifier: MIT
#include "PlanOutput.h"

#include <ostream>

#include "JsonText.h"
#include "TerminalText.h"
#include "engine/FailureText.h"
#include "platform/Messages.h"
#include "platform/Utf8.h"

namespace yotsubane::cli {
namespace {

constexpr const char* kRed = "\x1b[31m";
constexpr const char* kPlain = "\x1b[0m";
// A word as the status words are, the same in every language.
constexpr const char* kNoTag = "no-tag";

// Replacing invalid bytes loses them, so such a name gets a second key: a lone byte FF under "old"
// also appears as "old_raw":"ff".
void WriteJsonName(std::ostream& out, const char* key, std::string_view name) {
    out << '"' << key << "\":";
    WriteJsonString(out, name);
    if (!IsValidUtf8(name)) {
        out << ",\"" << key << "_raw\":";
        WriteJsonHex(out, name);
    }
}

// The longest name a volume holds, in bytes.
constexpr std::size_t kMaxNameBytes = 255;

// A problem of the plan as the failure the batch would meet.
TFailure PlanFailure(TPlanStatus status, std::string_view newName) {
    switch (status) {
    case TPlanStatus::Exists: return TFailure::Exists;
    case TPlanStatus::Duplicate:
    case TPlanStatus::Case: return TFailure::TakenInBatch;
    case TPlanStatus::Missing: return TFailure::NotFound;
    case TPlanStatus::Invalid:
        return newName.size() > kMaxNameBytes ? TFailure::NameTooLong : TFailure::BadName;
    case TPlanStatus::Unchanged:
    case TPlanStatus::Renamed: break;
    }
    return TFailure::None;
}

void WriteJsonReason(std::ostream& out, TPlanStatus status, std::string_view newName) {
    const TFailure why = PlanFailure(status, newName);
    out << ",\"reason\":{\"token\":\"" << FailureToken(why) << "\",\"text\":";
    WriteJsonString(out, NameFailureText(why, newName));
    out << '}';
}

// The field of --name-from the file lacks, and the reason as for a problem.
void WriteMissingField(std::ostream& out, std::string_view field) {
    out << ",\"field\":";
    WriteJsonString(out, field);
    out << ",\"reason\":{\"token\":\"no_tag\",\"text\":";
    WriteJsonString(out, Format(Text("タグに %1 がありません"), {field}));
    out << '}';
}

} // namespace

std::string_view JsonStatusWord(TPlanStatus status) {
    if (status == TPlanStatus::Renamed) return "renamed";
    if (status == TPlanStatus::Unchanged) return "unchanged";
    return StatusWord(status);
}

bool PlanWriter::Carries(std::string_view name) const {
    // JSON and terminal output escape tabs and newlines, so every name fits there.
    if (format_ == PlanFormat::Json || terminal_) return true;
    const std::string_view breaking = format_ == PlanFormat::Lines ? "\t\n\r" : "\t";
    return name.find_first_of(breaking) == std::string_view::npos;
}

void PlanWriter::Field(std::string_view name) { WriteText(out_, name, terminal_); }

void PlanWriter::Row(const PlanRow& row) {
    if (format_ == PlanFormat::Json) {
        out_ << '{';
        if (row.folder) {
            WriteJsonName(out_, "folder", *row.folder);
            out_ << ',';
        }
        WriteJsonName(out_, "old", row.oldName);
        out_ << ',';
        WriteJsonName(out_, "new", row.newName);
        out_ << ",\"status\":\"" << (row.missingField.empty() ? JsonStatusWord(row.status) : kNoTag)
             << "\",\"fallback\":" << (row.fellBack ? "true" : "false");
        if (!row.missingField.empty())
            WriteMissingField(out_, row.missingField);
        else if (IsProblem(row.status))
            WriteJsonReason(out_, row.status, row.newName);
        out_ << "}\n";
        return;
    }
    Field(row.oldName);
    out_ << '\t';
    Field(row.newName);
    if (!row.missingField.empty()) {
        out_ << '\t' << (colour_ ? kRed : "") << kNoTag << (colour_ ? kPlain : "") << '\t';
        Field(row.missingField);
        out_ << (format_ == PlanFormat::NullRecords ? '\0' : '\n');
        return;
    }
    const bool problem = IsProblem(row.status);
    if (problem || row.fellBack) {
        out_ << '\t';
        if (problem && colour_)
            out_ << kRed << StatusWord(row.status) << kPlain;
        else
            out_ << StatusWord(row.status);
    }
    // A word as the status words are, the same in every language.
    if (row.fellBack) out_ << "\t(modified)";
    out_ << (format_ == PlanFormat::NullRecords ? '\0' : '\n');
}

void PlanWriter::Summary(int renamed, int unchanged, int problems) {
    if (format_ != PlanFormat::Json) return;
    out_ << "{\"summary\":{\"renamed\":" << renamed << ",\"unchanged\":" << unchanged
         << ",\"problems\":" << problems << "}}\n";
}

} // namespace yotsubane::cli
