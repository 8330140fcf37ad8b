// SPDX-License-Identifier: MIT
#include "CliHistory.h"

#include <ostream>

#include "CliRun.h"
#include "JsonText.h"
#include "TerminalText.h"
#include "platform/FileTime.h"
#include "platform/Messages.h"

namespace yotsubane::cli {
namespace {

std::string LocalText(FileTime time) { return FormatLocal(ToLocal(time).value_or(LocalDateTime{})); }

void JsonLine(const THistoryEntry& e, std::ostream& out) {
    out << "{\"id\":" << e.id << ",\"time\":";
    WriteJsonString(out, LocalText(e.time));
    out << ",\"seconds\":" << e.time.seconds << ",\"nanoseconds\":" << e.time.nanoseconds
        << ",\"files\":" << e.files << ",\"summary\":";
    WriteJsonString(out, e.summary);
    out << ",\"folder\":";
    WriteJsonString(out, e.folder);
    out << ",\"undone\":" << (e.undone ? "true" : "false") << "}\n";
}

} // namespace

void PrintHistory(const THistory& history, bool json, CliIo& io) {
    if (history.entries.empty() && !json) {
        io.err << Text("このフォルダの履歴はありません") << '\n';
        return;
    }
    for (auto e = history.entries.rbegin(); e != history.entries.rend(); ++e) {
        if (json) {
            JsonLine(*e, io.out);
            continue;
        }
        io.out << e->id << '\t' << LocalText(e->time) << '\t' << e->files << '\t'
               << TerminalText(e->summary, io.outIsTerminal);
        if (e->undone) io.out << "\tundone";
        io.out << '\n';
    }
}

std::string EntryLabel(const THistoryEntry& entry) {
    return Format(TextN("%1（%2 件）", entry.files), {entry.summary, std::to_string(entry.files)});
}

} // namespace yotsubane::cli
