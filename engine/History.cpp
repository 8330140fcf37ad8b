// SPDX-License-Identifier: MIT
#include "History.h"

#include <algorithm>
#include <charconv>

#include "Journal.h"
#include "platform/Messages.h"

namespace yotsubane {
namespace {

constexpr std::string_view kHeader = "yotsubane-history 1\n";
constexpr char kNext = 'N';    // the next entry's number, the next journal file's number
constexpr char kEntry = 'H';   // one entry, oldest first
constexpr char kPending = 'P'; // a run that began and has not been taken in
constexpr char kLast = 'L';    // the history file still at the folder's journal name

// Tabs, line ends and "%" as %XX, as journals write names.
void AppendField(std::string& out, std::string_view text) {
    out += '\t';
    AppendJournalField(out, text);
}

template <typename T> void AppendNumber(std::string& out, T value) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    out += '\t';
    out.append(digits, end);
}

template <typename T> std::optional<T> Number(std::string_view text) {
    T value{};
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> fields;
    while (true) {
        const auto tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return fields;
        line.remove_prefix(tab + 1);
    }
}

// A history file is a plain name beside the history: nothing it names may
// lead elsewhere in the state folder or out of it.
bool PlainFileName(std::string_view name) {
    return name.size() > 4 && name.substr(name.size() - 4) == ".log" && name.front() != '.' &&
           name.find_first_of("/\\:") == std::string_view::npos;
}

void AppendTimeAndText(std::string& out, const THistoryEntry& e) {
    AppendNumber(out, e.time.seconds);
    AppendNumber(out, e.time.nanoseconds);
    AppendField(out, e.folder);
    AppendField(out, e.summary);
}

// Reads the fields that entries and pending runs share: from `at` on,
// seconds, nanoseconds, folder and summary.
bool ReadTimeAndText(const std::vector<std::string_view>& f, std::size_t at, THistoryEntry& e) {
    const auto seconds = Number<std::int64_t>(f[at]);
    const auto nanos = Number<std::int32_t>(f[at + 1]);
    auto folder = UnescapedJournalField(f[at + 2]);
    auto summary = UnescapedJournalField(f[at + 3]);
    if (!seconds || !nanos || *nanos < 0 || *nanos > 999999999 || !folder || !summary) return false;
    e.time = {*seconds, *nanos};
    e.folder = std::move(*folder);
    e.summary = std::move(*summary);
    return true;
}

class Parser {
public:
    bool Line(std::string_view line) {
        const auto f = Split(line);
        if (f[0] == std::string_view(&kNext, 1) && f.size() == 3) return Next(f);
        if (f[0] == std::string_view(&kEntry, 1) && f.size() == 10) return Entry(f);
        if (f[0] == std::string_view(&kPending, 1) && f.size() == 8 && !h_.pending) return Pending(f);
        if (f[0] == std::string_view(&kLast, 1) && f.size() == 2 && h_.atJournal.empty()) {
            h_.atJournal = std::string(f[1]);
            return PlainFileName(h_.atJournal);
        }
        return false;
    }
    // Every number below the next ones, each entry's once; a pending batch
    // has a number above them all, as it comes last. Each journal file is
    // named once: a file shared by two would be removed with either.
    bool Sound() const {
        int last = 0;
        for (const auto& e : h_.entries) {
            if (e.id <= last || e.id >= h_.nextId) return false;
            last = e.id;
        }
        if (h_.pending && h_.pending->op == THistoryOp::Batch && h_.pending->id <= last) return false;
        std::vector<std::string_view> files;
        for (const auto& e : h_.entries) files.insert(files.end(), {e.journal, e.redo});
        if (h_.pending) files.push_back(h_.pending->file);
        std::erase(files, std::string_view());
        std::sort(files.begin(), files.end());
        return std::adjacent_find(files.begin(), files.end()) == files.end();
    }
    THistory h_;

private:
    bool Next(const std::vector<std::string_view>& f) {
        const auto id = Number<int>(f[1]);
        const auto file = Number<int>(f[2]);
        if (!id || !file || *id < 1 || *file < 1) return false;
        h_.nextId = *id;
        h_.nextFile = *file;
        return true;
    }
    bool Entry(const std::vector<std::string_view>& f) {
        THistoryEntry e;
        const auto id = Number<int>(f[1]);
        const auto files = Number<int>(f[3]);
        if (!id || !files || *files < 0 || (f[2] != "d" && f[2] != "u")) return false;
        e.id = *id;
        e.files = *files;
        e.undone = f[2] == "u";
        e.journal = std::string(f[4]);
        e.redo = std::string(f[5]);
        if (!PlainFileName(e.journal) || e.undone != PlainFileName(e.redo) || (!e.undone && !e.redo.empty()))
            return false;
        if (!ReadTimeAndText(f, 6, e)) return false;
        h_.entries.push_back(std::move(e));
        return true;
    }
    bool Pending(const std::vector<std::string_view>& f) {
        TPendingRun p;
        const auto id = Number<int>(f[2]);
        if (f[1].size() != 1 || !id || !PlainFileName(f[3])) return false;
        p.op = static_cast<THistoryOp>(f[1][0]);
        if (p.op != THistoryOp::Batch && p.op != THistoryOp::Undo && p.op != THistoryOp::Redo) return false;
        p.id = *id;
        p.file = std::string(f[3]);
        if (!ReadTimeAndText(f, 4, p.made)) return false;
        h_.pending = std::move(p);
        return true;
    }
};

std::string BaseOf(const std::string& journalPath) {
    constexpr std::string_view kLog = ".log";
    if (journalPath.size() > kLog.size() && journalPath.compare(journalPath.size() - 4, 4, kLog) == 0)
        return journalPath.substr(0, journalPath.size() - 4);
    return journalPath;
}

} // namespace

const THistoryEntry* THistory::NextUndo() const {
    for (auto e = entries.rbegin(); e != entries.rend(); ++e)
        if (!e->undone) return &*e;
    return nullptr;
}

const THistoryEntry* THistory::NextRedo() const {
    for (const auto& e : entries)
        if (e.undone) return &e;
    return nullptr;
}

THistoryEntry* THistory::Find(int id) {
    for (auto& e : entries)
        if (e.id == id) return &e;
    return nullptr;
}

std::string HistoryText(const THistory& h) {
    std::string out(kHeader);
    out += kNext;
    AppendNumber(out, h.nextId);
    AppendNumber(out, h.nextFile);
    out += '\n';
    for (const auto& e : h.entries) {
        out += kEntry;
        AppendNumber(out, e.id);
        out += e.undone ? "\tu" : "\td";
        AppendNumber(out, e.files);
        out += '\t' + e.journal + '\t' + e.redo;
        AppendTimeAndText(out, e);
        out += '\n';
    }
    if (h.pending) {
        out += kPending;
        out += '\t';
        out += static_cast<char>(h.pending->op);
        AppendNumber(out, h.pending->id);
        out += '\t' + h.pending->file;
        AppendTimeAndText(out, h.pending->made);
        out += '\n';
    }
    if (!h.atJournal.empty()) out += std::string(1, kLast) + '\t' + h.atJournal + '\n';
    return out;
}

THistoryText ParseHistory(std::string_view text) {
    THistoryText result;
    if (text.substr(0, kHeader.size()) != kHeader) {
        if (!text.empty()) result.problem = Text("履歴の形式が正しくありません");
        return result;
    }
    text.remove_prefix(kHeader.size());
    Parser parser;
    while (!text.empty()) {
        const auto end = text.find('\n');
        // Written whole and renamed into place: a line without its end is no
        // cut-off record but a damaged file.
        if (end == std::string_view::npos || !parser.Line(text.substr(0, end))) {
            result.problem = Text("履歴の形式が正しくありません");
            return result;
        }
        text.remove_prefix(end + 1);
    }
    if (!parser.Sound()) {
        result.problem = Text("履歴の形式が正しくありません");
        return result;
    }
    result.history = std::move(parser.h_);
    return result;
}

std::string HistoryPathFor(const std::string& journalPath) { return BaseOf(journalPath) + ".history"; }

std::string HistoryFileName(const std::string& journalPath, int n) {
    std::string base = BaseOf(journalPath);
    const auto cut = base.find_last_of("/\\");
    if (cut != std::string::npos) base.erase(0, cut + 1);
    return base + "." + std::to_string(n) + ".log";
}

std::vector<std::string> TakeIn(THistory& h, int changed, int limit) {
    std::vector<std::string> unused;
    if (!h.pending) return unused;
    const TPendingRun run = std::move(*h.pending);
    h.pending.reset();
    if (changed <= 0) return unused;
    h.atJournal = run.file;
    if (run.op == THistoryOp::Batch) {
        // As in an editor: what was undone can no longer be redone.
        for (const auto& e : h.entries)
            if (e.undone) unused.insert(unused.end(), {e.journal, e.redo});
        std::erase_if(h.entries, [](const THistoryEntry& e) { return e.undone; });
        THistoryEntry made = run.made;
        made.id = run.id;
        made.files = changed;
        made.journal = run.file;
        h.entries.push_back(std::move(made));
        h.nextId = std::max(h.nextId, run.id + 1);
        const std::size_t keep = static_cast<std::size_t>(std::max(limit, 1));
        while (h.entries.size() > keep) {
            unused.push_back(h.entries.front().journal);
            h.entries.erase(h.entries.begin());
        }
        return unused;
    }
    THistoryEntry* e = h.Find(run.id);
    if (!e) {
        unused.push_back(run.file);
        h.atJournal.clear();
        return unused;
    }
    if (run.op == THistoryOp::Undo) {
        e->undone = true;
        e->redo = run.file;
    } else {
        // The redo's own journal takes the entry back next time: it knows
        // where the redo put each file, the trash places included.
        unused.insert(unused.end(), {e->journal, e->redo});
        e->undone = false;
        e->journal = run.file;
        e->redo.clear();
    }
    return unused;
}

} // namespace yotsubane
