// SPDX-License-Identifier: MIT
#include "HistoryStore.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "Journal.h"
#include "Restore.h"
#include "platform/JournalFile.h"

namespace yotsubane {
namespace {

std::filesystem::path FsPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Renames the entry itself, never what a link points to.
bool MoveStateFile(const std::string& from, const std::string& to) {
    std::error_code error;
    std::filesystem::rename(FsPath(from), FsPath(to), error);
    return !error;
}

// How the folder's journal stands: none, cut off, or ended with the files
// it changed.
struct JournalEnd {
    bool there = false;
    bool ended = false;
    int changed = 0;
};

JournalEnd ReadEnd(const std::string& journalPath) {
    JournalEnd end;
    // The header and the last line tell it: a journal of a million files
    // need not be read whole.
    constexpr std::size_t kEndsRead = 4096;
    const auto text = ReadOwnFileEnds(journalPath, kEndsRead);
    end.there = text.has_value() || PathExists(journalPath);
    if (!text || !EndsFinished(*text)) return end;
    end.ended = true;
    const std::string_view last = std::string_view(*text).substr(text->rfind('\n', text->size() - 2) + 1);
    if (last.size() > 3) std::from_chars(last.data() + 2, last.data() + last.size() - 1, end.changed);
    return end;
}

// The run whose journal recovery took back and removed: its step is as if
// never made.
void ForgetRun(THistory& h, const std::string& name) {
    std::erase_if(h.entries, [&](const THistoryEntry& e) { return e.journal == name; });
    for (auto& e : h.entries) {
        if (e.redo != name) continue;
        e.redo.clear();
        e.undone = false;
    }
}

void RemoveAll(const THistoryFile& file, const std::vector<std::string>& names) {
    for (const auto& name : names)
        // One left is named by nothing: it takes room, and is never read.
        if (!name.empty()) (void)RemoveFile(HistoryFilePath(file, name));
}

} // namespace

THistoryFile ReadHistoryFile(const std::string& journalPath) {
    THistoryFile file;
    file.journalPath = journalPath;
    const std::string path = HistoryPathFor(journalPath);
    if (std::string problem = StateFileProblem(path, CurrentUser()); !problem.empty()) {
        file.problem = path + ": " + problem;
        return file;
    }
    const TStateFile read = ReadStateFile(path, CurrentUser());
    if (!read.problem.empty()) {
        file.problem = path + ": " + read.problem;
        return file;
    }
    if (!read.text) return file;
    THistoryText parsed = ParseHistory(*read.text);
    if (!parsed.problem.empty()) file.problem = path + ": " + parsed.problem;
    if (parsed.history) file.history = std::move(*parsed.history);
    return file;
}

bool WriteHistoryFile(const THistoryFile& file) {
    return TJournalFile::Replace(HistoryPathFor(file.journalPath), HistoryText(file.history)).has_value();
}

THistory SettledView(const THistoryFile& file, int limit) {
    THistory h = file.history;
    if (!h.pending) return h;
    const JournalEnd end = ReadEnd(file.journalPath);
    if (end.there && !end.ended) return h;
    TakeIn(h, end.ended ? end.changed : 0, limit);
    return h;
}

std::string HistoryFilePath(const THistoryFile& file, const std::string& name) {
    const auto cut = file.journalPath.find_last_of("/\\");
    return cut == std::string::npos ? name : file.journalPath.substr(0, cut + 1) + name;
}

bool SettleHistory(THistoryFile& file, int limit) {
    THistory& h = file.history;
    const JournalEnd end = ReadEnd(file.journalPath);
    if (h.pending) {
        if (end.there && !end.ended) return true;
        if (!FinishRun(file, limit)) return false;
    } else if (end.ended && end.changed > 0 && h.atJournal.empty()) {
        // A journal that an older version left: its batch is the newest entry.
        THistoryEntry made;
        made.time = Now();
        if (!BeginRun(file, THistoryOp::Batch, 0, made) || !FinishRun(file, limit)) return false;
    }
    if (h.atJournal.empty()) return true;
    const std::string place = HistoryFilePath(file, h.atJournal);
    if (end.there) {
        // A journal that lost its end is recovered first; only the user's
        // own goes into the history.
        if (!end.ended || !StateFileProblem(file.journalPath, CurrentUser()).empty()) return true;
        if (!MoveStateFile(file.journalPath, place)) return false;
    } else if (!PathExists(place)) {
        ForgetRun(h, h.atJournal);
    }
    h.atJournal.clear();
    return WriteHistoryFile(file);
}

bool BeginRun(THistoryFile& file, THistoryOp op, int id, THistoryEntry made) {
    THistory& h = file.history;
    TPendingRun run;
    run.op = op;
    run.id = op == THistoryOp::Batch ? h.nextId : id;
    run.file = HistoryFileName(file.journalPath, h.nextFile++);
    run.made = std::move(made);
    h.pending = std::move(run);
    return WriteHistoryFile(file);
}

bool FinishRun(THistoryFile& file, int limit) {
    const JournalEnd end = ReadEnd(file.journalPath);
    if (end.there && !end.ended) return true; // cut off: recovery takes it back
    const int changed = end.ended ? end.changed : 0;
    // Nothing changed: its journal would only hide the entries before it.
    // One left behind is taken for an older version's journal: an entry
    // that changes nothing when undone.
    if (changed <= 0 && end.there) (void)RemoveFile(file.journalPath);
    const std::vector<std::string> unused = TakeIn(file.history, changed, limit);
    if (!WriteHistoryFile(file)) return false;
    RemoveAll(file, unused);
    return true;
}

bool ForgetHistory(THistoryFile& file) {
    if (file.history.entries.empty() && !file.history.pending) return true;
    std::vector<std::string> unused;
    for (const auto& e : file.history.entries) unused.insert(unused.end(), {e.journal, e.redo});
    file.history.entries.clear();
    file.history.pending.reset();
    if (!WriteHistoryFile(file)) return false;
    RemoveAll(file, unused);
    return true;
}

} // namespace yotsubane
