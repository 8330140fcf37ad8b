#include "Journal.h"

#include <charconv>
#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "platform/FileSystem.h"

namespace yotsubane {
namespace {

constexpr std::string_view kHeader = "yotsubane-journal 1\n";

// Names may hold any byte but NUL and the separator: tabs, line ends and
// "%" are written as %XX.
void AppendEscaped(std::string& out, std::string_view text) {
    while (!text.empty()) {
        const auto special = text.find_first_of("%\t\n\r");
        out.append(text.substr(0, special));
        if (special == std::string_view::npos) return;
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(text[special]));
        out += hex;
        text.remove_prefix(special + 1);
    }
}

std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text);
    return out;
}

void AppendNumber(std::string& out, std::size_t value) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
}

std::optional<std::string> Unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned value = 0;
        if (i + 2 >= text.size()) return std::nullopt;
        const auto [ptr, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        if (ec != std::errc{} || ptr != text.data() + i + 3) return std::nullopt;
        out += static_cast<char>(value);
        i += 2;
    }
    return out;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const auto tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

template <typename T> std::optional<T> Number(std::string_view text) {
    T value{};
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string TimeFields(std::optional<FileTime> time) {
    if (!time) return "-\t-";
    return std::to_string(time->seconds) + '\t' + std::to_string(time->nanoseconds);
}

std::optional<FileTime> ParseTime(std::string_view seconds, std::string_view nanoseconds) {
    const auto s = Number<std::int64_t>(seconds);
    const auto n = Number<std::int32_t>(nanoseconds);
    if (!s || !n) return std::nullopt;
    return FileTime{*s, *n};
}

std::uint64_t Fnv1a(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// The folder's last part in letters that every file system takes.
std::string ReadablePart(std::string_view folder) {
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.remove_suffix(1);
    const auto cut = folder.find_last_of("/\\:");
    std::string_view last = cut == std::string_view::npos ? folder : folder.substr(cut + 1);
    std::string out;
    for (const char c : last.substr(0, 40)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        out += plain ? c : '_';
    }
    return out;
}

class Parser {
public:
    std::optional<TJournal> Run(std::string_view text) {
        if (text.substr(0, kHeader.size()) != kHeader) return std::nullopt;
        text.remove_prefix(kHeader.size());
        while (!text.empty()) {
            const auto end = text.find('\n');
            if (end == std::string_view::npos) break;  // cut off
            if (!Line(Fields(text.substr(0, end)))) break;
            text.remove_prefix(end + 1);
        }
        if (!begun_) return std::nullopt;
        return std::move(journal_);
    }

private:
    TJournalEntry* At(std::string_view index) {
        const auto i = Number<std::size_t>(index);
        return i && *i < journal_.entries.size() ? &journal_.entries[*i] : nullptr;
    }

    bool Line(const std::vector<std::string_view>& f) {
        const std::string_view kind = f[0];
        if (kind == "B" && f.size() == 3 && !begun_) {
            const auto folder = Unescaped(f[1]);
            const auto temp = Unescaped(f[2]);
            if (!folder || !temp) return false;
            journal_.folder = *folder;
            journal_.tempFolder = *temp;
            return begun_ = true;
        }
        if (!begun_) return false;
        if (kind == "F" && f.size() == 5 && !journal_.started) return FileLine(f);
        if (kind == "P" && f.size() == 3 && !journal_.started) return PlannedLine(f);
        if (kind == "S" && !journal_.started) return journal_.started = true;
        if (!journal_.started) return false;
        if (kind == "E") return journal_.ended = true;
        TJournalEntry* e = f.size() >= 2 ? At(f[1]) : nullptr;
        if (!e) return false;
        if (kind == "I") return e->movedIn = true;
        if (kind == "T") return e->restored = true;
        if (kind == "R" && f.size() == 3) {
            const auto trashed = Unescaped(f[2]);
            if (!trashed) return false;
            e->trashed = *trashed;
            return true;
        }
        if (kind == "D" && f.size() == 6) return DoneLine(*e, f);
        if (kind == "G" && f.size() == 3) return RunLine(f);
        return false;
    }

    bool FileLine(const std::vector<std::string_view>& f) {
        TJournalEntry e;
        const auto name = Unescaped(f[4]);
        if (!name) return false;
        e.oldName = *name;
        if (f[1] != "-") {
            const auto time = ParseTime(f[1], f[2]);
            const auto attributes = Number<std::uint32_t>(f[3]);
            if (!time || !attributes) return false;
            e.known = true;
            e.modified = *time;
            e.attributes = *attributes;
        }
        journal_.entries.push_back(std::move(e));
        return true;
    }

    // Files first to last, each renamed to the name its "P" line gave.
    bool RunLine(const std::vector<std::string_view>& f) {
        const auto first = Number<std::size_t>(f[1]);
        const auto last = Number<std::size_t>(f[2]);
        if (!first || !last || *first > *last || *last >= journal_.entries.size()) return false;
        for (std::size_t i = *first; i <= *last; ++i) {
            TJournalEntry& e = journal_.entries[i];
            if (e.planned.empty()) return false;
            e.outcome = TFileOutcome::Renamed;
            e.newName = e.planned;
        }
        return true;
    }

    bool PlannedLine(const std::vector<std::string_view>& f) {
        TJournalEntry* e = At(f[1]);
        const auto name = Unescaped(f[2]);
        if (!e || !name) return false;
        e->planned = *name;
        return true;
    }

    static bool DoneLine(TJournalEntry& e, const std::vector<std::string_view>& f) {
        const auto outcome = Number<int>(f[2]);
        const auto name = Unescaped(f[3]);
        if (!outcome || *outcome < 0 || *outcome > static_cast<int>(TFileOutcome::Skipped) || !name)
            return false;
        e.outcome = static_cast<TFileOutcome>(*outcome);
        e.newName = *name;
        if (f[4] != "-") e.modifiedAfter = ParseTime(f[4], f[5]);
        return true;
    }

    TJournal journal_;
    bool begun_ = false;
};

struct Stat {
    FileTime modified;
    std::uint32_t attributes = 0;
};

} // namespace

std::string JournalPathFor(const std::string& stateFolder, const std::string& folder,
                           const IFileSystem& fs) {
    char hash[20];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(folder)));
    return fs.JoinPath(stateFolder, std::string("journal-") + hash + "-" + ReadablePart(folder) +
                                        ".log");
}

std::optional<TJournal> ReadJournal(const std::string& path) {
    const auto text = ReadWholeFile(path);
    return text ? ParseJournal(*text) : std::nullopt;
}

std::optional<TJournal> ParseJournal(const std::string& text) { return Parser().Run(text); }

TJournalWriter::TJournalWriter(std::string path, IFileSystem& fs, bool stampsChange)
    : path_(std::move(path)), fs_(fs), stampsChange_(stampsChange) {}

// One pass over the folder gives every listed file's time and attributes.
void TJournalWriter::BatchStarted(const std::string& folder, const std::string& tempFolder,
                                  const std::vector<std::string>& names) {
    const auto slash = path_.find_last_of("/\\");
    if (slash != std::string::npos) MakeFolders(path_.substr(0, slash));
    file_ = TJournalFile::Create(path_);
    if (!file_) return;
    folder_ = folder;
    std::unordered_map<std::string, Stat> stats;
    if (stampsChange_) {
        stats.reserve(names.size());
        fs_.ListFolder(folder, [&](DirEntry&& e) {
            if (!e.isDirectory) stats.emplace(std::move(e.name), Stat{e.modified, e.attributes});
        });
    }
    std::string text(kHeader);
    text.reserve(names.size() * 48);
    text += "B\t" + Escaped(folder) + '\t' + Escaped(tempFolder) + '\n';
    for (const auto& name : names) {
        const auto found = stats.find(name);
        if (found == stats.end()) {
            text += "F\t-\t-\t-\t";
        } else {
            text += "F\t" + TimeFields(found->second.modified) + '\t' +
                    std::to_string(found->second.attributes) + '\t';
        }
        AppendEscaped(text, name);
        text += '\n';
    }
    plannedNames_.resize(names.size());
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (plannedNames_[index].empty()) continue;
        text += "P\t";
        AppendNumber(text, index);
        text += '\t';
        AppendEscaped(text, plannedNames_[index]);
        text += '\n';
    }
    text += "S\n";
    if (!file_->Append(text) || !file_->Sync()) file_.reset();
}

// Only a rename alone can be read back from the folder: with new times or
// attributes every record is written at once.
void TJournalWriter::WillRenameTo(std::size_t index, const std::string& newName) {
    if (stampsChange_) return;
    if (index >= plannedNames_.size()) plannedNames_.resize(index + 1);
    plannedNames_[index] = newName;
}

void TJournalWriter::MovedIn(std::size_t index) {
    if (!file_) return;
    EndRun();
    pending_ += "I\t" + std::to_string(index) + '\n';
    urgent_ = true;
}

void TJournalWriter::Replaced(std::size_t index, const std::string& trashedPath) {
    if (!file_) return;
    EndRun();
    pending_ += "R\t" + std::to_string(index) + '\t' + Escaped(trashedPath) + '\n';
    urgent_ = true;
}

void TJournalWriter::Restored(std::size_t index) {
    if (!file_) return;
    EndRun();
    pending_ += "T\t" + std::to_string(index) + '\n';
    urgent_ = true;
}

// A late file renamed as planned joins the run of such files before it; the
// run is written as one line when anything else comes.
void TJournalWriter::FileDone(std::size_t index, const std::string& newName, TFileOutcome outcome) {
    if (!file_ || outcome == TFileOutcome::Skipped) return;
    // Only a file that went, or stayed, where the list said can be read back
    // from the folder; one renumbered after a file failed to go in cannot.
    const bool asPlanned = index < plannedNames_.size() && !plannedNames_[index].empty() &&
                           plannedNames_[index] == newName;
    if (asPlanned && outcome == TFileOutcome::Renamed) {
        if (runEnd_ != index || runFirst_ == runEnd_) {
            EndRun();
            runFirst_ = index;
        }
        runEnd_ = index + 1;
        return;
    }
    EndRun();
    const bool placed = outcome == TFileOutcome::Renamed || outcome == TFileOutcome::UpdatedInPlace;
    pending_ += "D\t";
    AppendNumber(pending_, index);
    pending_ += '\t';
    AppendNumber(pending_, static_cast<std::size_t>(outcome));
    pending_ += '\t';
    AppendEscaped(pending_, newName);
    pending_ += '\t';
    pending_ += TimeFields(placed && stampsChange_
                               ? fs_.ReadModifiedTime(fs_.JoinPath(folder_, newName))
                               : std::nullopt);
    pending_ += '\n';
    constexpr std::size_t kBlock = 64 * 1024;
    const bool stayed = outcome == TFileOutcome::Refused || outcome == TFileOutcome::Failed;
    if (!(asPlanned && stayed) || urgent_ || pending_.size() >= kBlock) Flush();
}

void TJournalWriter::EndRun() {
    if (runFirst_ == runEnd_) return;
    pending_ += "G\t";
    AppendNumber(pending_, runFirst_);
    pending_ += '\t';
    AppendNumber(pending_, runEnd_ - 1);
    pending_ += '\n';
    runFirst_ = runEnd_ = 0;
}

void TJournalWriter::BatchEnded() {
    if (!file_) return;
    EndRun();
    pending_ += "E\n";
    Flush();
    file_->Sync();
    file_.reset();
}

void TJournalWriter::Flush() {
    if (pending_.empty()) return;
    file_->Append(pending_);
    pending_.clear();
    urgent_ = false;
}

} // namespace yotsubane
