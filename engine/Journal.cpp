// SPDX-License-Identifier: MIT
#include "Journal.h"
#include "platform/Messages.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "platform/FileSystem.h"

namespace yotsubane {
namespace {

using namespace journal;

// Names may hold any byte but NUL and the separator: tabs, line ends and
// "%" are written as %XX.
// A plain loop: find_first_of asks memchr about every byte.
std::size_t FirstSpecial(std::string_view text) {
    // Returns the index of the first byte that must be escaped, or npos when the text can be
    // copied as it is.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' || c == '\t' || c == '\n' || c == '\r') return i;
    }
    return std::string_view::npos;
}

// Copies plain runs whole and writes each special byte as three characters: "50%<tab>x" becomes
// "50%25%09x". Escaping "%" itself is what lets Unescaped reverse this without doubt, and with no
// raw tab or line end left, splitting by line and tab stays exact.
void AppendEscaped(std::string& out, std::string_view text) {
    while (!text.empty()) {
        const auto special = FirstSpecial(text);
        out.append(text.substr(0, special));
        if (special == std::string_view::npos) return;
        char hex[4];
        // The cast keeps a negative char from being widened to eight hex digits. The buffer fits
        // "%", two digits and the final NUL.
        std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(text[special]));
        out += hex;
        text.remove_prefix(special + 1);
    }
}

template <typename T> void AppendNumber(std::string& out, T value) {
    // The longest 64-bit value takes 20 characters, sign included, so to_chars cannot run out of
    // room and ec needs no check.
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
}

// Reverses AppendEscaped. An escape that is cut short or not hexadecimal makes the whole text
// unreadable, rather than being kept literally.
std::optional<std::string> Unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned value = 0;
        // Both digits must lie inside the text: in "a%2" the sign is at 1 and the size is 3, so 1
        // + 2 >= 3 refuses it.
        if (i + 2 >= text.size()) return std::nullopt;
        const auto [ptr, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        // from_chars stops quietly at the first character that is no digit, so "%4G" would read as
        // 4; checking the end pointer demands that both were used.
        if (ec != std::errc{} || ptr != text.data() + i + 3) return std::nullopt;
        out += static_cast<char>(value);
        i += 2;
    }
    return out;
}

// The fields of one line, without an allocation: no record has more than
// seven, and a line with more is no record.
class Fields {
public:
    // Splits at every tab, so neighbouring tabs give an empty field and an empty line gives one
    // empty field. The fields are views into the line, whose text must outlive them.
    explicit Fields(std::string_view line) {
        std::size_t start = 0;
        while (true) {
            const auto tab = line.find('\t', start);
            const std::string_view field =
                line.substr(start, tab == std::string_view::npos ? tab : tab - start);
            if (count_ < fields_.size()) fields_[count_] = field;
            // Counting goes on past the seventh field, though nothing more is stored, so that
            // size() can tell a line that is too long.
            ++count_;
            if (tab == std::string_view::npos) return;
            start = tab + 1;
        }
    }
    // Too many fields are reported as 0, which Parser::Line refuses at once.
    std::size_t size() const { return count_ <= fields_.size() ? count_ : 0; }
    std::string_view operator[](std::size_t i) const { return fields_[i]; }

private:
    std::array<std::string_view, 7> fields_{};
    std::size_t count_ = 0;
};

// Accepts a number only when it fills the whole text and fits T: an empty field, "12x", "+5" or a
// value out of range gives none. A minus sign is read for signed types only.
template <typename T> std::optional<T> Number(std::string_view text) {
    T value{};
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// The hash becomes part of the journal's file name, so any change here would leave journals
// already on disk unfound. The cast makes bytes above 127 hash alike whether char is signed or
// not.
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
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.remove_suffix(1);
    // For "C:\Photos\Trip 1\" the final separator is gone by now and "Trip 1" is left, which
    // becomes "Trip_1". A bare "/" leaves an empty part. At most 40 bytes are taken, and each byte
    // of a non-ASCII letter turns into its own "_".
    const auto cut = folder.find_last_of("/\\:");
    std::string_view last = cut == std::string_view::npos ? folder : folder.substr(cut + 1);
    std::string out;
    for (const char c : last.substr(0, 40)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_';
        out += plain ? c : '_';
    }
    return out;
}

// One entry of the folder itself: nothing that reaches out of it.
// A backslash is a character of a name on POSIX, a separator on Windows.
bool IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 1024) return false;
#ifdef _WIN32
    // The length is passed because the literal contains a NUL, where a view made from the pointer
    // alone would end.
    const std::string_view separators("/\\\0", 3);
#else
    const std::string_view separators("/\0", 2);
#endif
    return name.find_first_of(separators) == std::string_view::npos;
}

// Exactly "tmp" in lower case and four digits. Such a name needs no escaping in a record.
bool IsTempName(std::string_view name) {
    if (name.size() != 7 || name.substr(0, 3) != "tmp") return false;
    for (const char c : name.substr(3))
        if (c < '0' || c > '9') return false;
    return true;
}

// An entry "$R…" of a user's folder in a Windows Recycle Bin, the parent
// given: "X:\\$Recycle.Bin\\S-1-…".
bool IsRecycleBinEntry(std::string_view parent, std::string_view name) {
    // For "X:\$Recycle.Bin\S-1-5", up is 15 and top is 2: the part after up must begin with
    // "S-1-", and the 12 characters between them must be "$Recycle.Bin".
    const auto up = parent.rfind('\\');
    const auto top = up == std::string_view::npos ? up : parent.rfind('\\', up - 1);
    return top != std::string_view::npos && name.size() > 2 && name.substr(0, 2) == "$R" &&
           parent.substr(up + 1, 4) == "S-1-" && parent.substr(top + 1, up - top - 1) == "$Recycle.Bin";
}

// \\server\share\..., as a Windows share's trash folder is named.
bool IsSharePath(std::string_view path) {
    if (path.size() < 5 || path.substr(0, 2) != "\\\\") return false;
    const auto server = path.find('\\', 2);
    // Not \\?\ nor \\.\, which name devices.
    if (server == std::string_view::npos || server == 2 || path[2] == '?' || path[2] == '.') return false;
    const auto share = path.find('\\', server + 1);
    return share != std::string_view::npos && share > server + 1;
}

// An absolute path whose file lies directly in a folder called "files": a
// POSIX path with "/", or a Windows one with "\\", where it may also lie in
// the Recycle Bin.
bool IsTrashPlace(std::string_view path) {
    const bool posix = !path.empty() && path.front() == '/';
    const bool windows = (path.size() > 2 && path[1] == ':' && path[2] == '\\') || IsSharePath(path);
    if ((!posix && !windows) || path.find(std::string_view("\0", 1)) != std::string_view::npos) return false;
    const char separator = posix ? '/' : '\\';
    const auto cut = path.rfind(separator);
    const std::string_view parent = path.substr(0, cut);
    const auto up = parent.rfind(separator);
    if (up == std::string_view::npos ||
        (parent.substr(up + 1) != "files" && !(windows && IsRecycleBinEntry(parent, path.substr(cut + 1)))))
        return false;
    if (!IsPlainName(path.substr(cut + 1))) return false;
    for (std::string_view rest = parent; !rest.empty();) {
        const auto next = rest.find(separator);
        if (rest.substr(0, next) == "..") return false;
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    }
    return true;
}

class Parser {
public:
    TJournalText Run(std::string_view text) {
        if (text.substr(0, kHeader.size()) != kHeader) return {};
        text.remove_prefix(kHeader.size());
        journal_.entries.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
        std::size_t line = 1;
        while (!text.empty()) {
            const auto end = text.find('\n');
            if (end == std::string_view::npos) break; // cut off
            ++line;
            // A torn record has lost its line end, and is dropped above.
            if (!Line(Fields(text.substr(0, end))))
                return Refused(Format(Text("行 %1 が読めません"), {std::to_string(line)}));
            text.remove_prefix(end + 1);
        }
        if (!journal_.started) return Refused(Text("ファイルの一覧が完全ではありません"));
        if (pending_ && pending_->entry != kNoEntry && !journal_.ended)
            journal_.doubt = TStepInDoubt{pending_->entry, pending_->from, pending_->to};
        if (!journal_.ended)
            for (const Pending& step : group_)
                if (step.entry != kNoEntry) journal_.doubts.push_back({step.entry, step.from, step.to});
        if (!journal_.ended) journal_.link = std::move(linking_);
        return {std::move(journal_), {}};
    }

private:
    static TJournalText Refused(std::string why) { return {std::nullopt, std::move(why)}; }

    bool Line(const Fields& f) {
        if (f.size() == 0 || f[0].size() != 1) return false;
        const char kind = f[0][0];
        if (!begun_) return kind == kBegin && f.size() == 7 && Begin(f);
        if (!journal_.started) {
            if (kind == kByNames && f.size() == 1 && journal_.entries.empty() && !journal_.byNames)
                return journal_.byNames = true;
            if (kind == kFile && f.size() == 6) return File(f);
            if (kind == kAway && f.size() == 3) return Away(f);
            if (kind == kKept && f.size() == 3 && !journal_.byNames) return Kept(f);
            if (kind == kStarted && f.size() == 1) return journal_.started = Index() && Places();
            return false;
        }
        if (journal_.ended) return false;
        // Inside a group only its moves; right after it, its cancellations.
        if (groupLeft_ > 0) return kind == kStep && f.size() == 3 && GroupStep(f);
        if (!group_.empty() && kind == kCancelled && f.size() == 2) return CancelInGroup(f[1]);
        CommitGroup();
        // Any record after a move by link tells that it returned.
        linking_.reset();
        if (kind == kLinking && f.size() == 3 && !journal_.byNames) return Linking(f);
        if (kind == kCancelled && f.size() == 1 && journal_.byNames) return Cancel();
        // Any record but a cancellation tells that the move before it was made.
        Commit();
        if (kind == kTemp && f.size() == 2) return Temp(f[1]);
        if (kind == kTrashed && (f.size() == 4 || f.size() == 7))
            return journal_.byNames ? TrashedByName(f) : Trashed(f);
        if (kind == kStep && f.size() == 3 && journal_.byNames) return Step(f);
        if (kind == kTogether && f.size() == 2 && journal_.byNames) return Together(f[1]);
        if (kind == kBroughtBack && f.size() == 5) return BroughtBack(f);
        if (kind == kEnded && f.size() == 2) {
            const auto changed = Number<int>(f[1]);
            if (!changed || *changed < 0) return false;
            journal_.changed = *changed;
            return journal_.ended = true;
        }
        return false;
    }

    bool Begin(const Fields& f) {
        const auto folder = Unescaped(f[1]);
        const auto device = Number<std::uint64_t>(f[2]);
        const auto seconds = Number<std::int64_t>(f[5]);
        const auto nanoseconds = Number<std::int32_t>(f[6]);
        if (!folder || folder->empty() || !device || !seconds || !nanoseconds) return false;
        journal_.begun = {*seconds, *nanoseconds};
        if (f[4] != "b" && f[4] != "u") return false;
        journal_.folder = *folder;
        journal_.device = *device;
        // The letter in the record is the value of the enumerator itself, as BeginRecord writes
        // it; the check above lets only the two known letters reach the cast.
        journal_.kind = static_cast<TJournalKind>(f[4][0]);
        // An empty field means no temporary folder was named at the beginning. Later ones arrive
        // as records of their own and go through the same check.
        if (!f[3].empty() && !Temp(f[3])) return false;
        return begun_ = true;
    }

    bool Temp(std::string_view name) {
        if (!IsTempName(name)) return false;
        auto& temps = journal_.tempFolders;
        // A folder named twice is kept once, at its first place in the order.
        if (std::find(temps.begin(), temps.end(), name) == temps.end()) temps.emplace_back(name);
        return true;
    }

    bool File(const Fields& f) {
        TJournalEntry e;
        const auto id = Number<std::uint64_t>(f[1]);
        const auto name = Unescaped(f[2]);
        if (!id || !name || !IsPlainName(*name) || (journal_.byNames && *id != 0)) return false;
        e.file = *id;
        e.name = *name;
        if (f[3] != "-" && !(e.stamp = StampOf(f, 3))) return false;
        return Add(std::move(e));
    }

    // Seconds, nanoseconds and mode from field `first` on.
    static std::optional<TStamp> StampOf(const Fields& f, std::size_t first) {
        const auto seconds = Number<std::int64_t>(f[first]);
        const auto nanoseconds = Number<std::int32_t>(f[first + 1]);
        const auto mode = Number<std::uint32_t>(f[first + 2]);
        if (!seconds || !nanoseconds || !mode || *nanoseconds < 0 || *nanoseconds > 999999999)
            return std::nullopt;
        return TStamp{{*seconds, *nanoseconds}, *mode};
    }

    // The time and mode an R record may carry, only with its place in the
    // trash; a file of the list keeps those its F record gave.
    static bool NoteStamp(const Fields& f, std::string_view place, TJournalEntry& e) {
        if (f.size() == 4) return true;
        const auto stamp = StampOf(f, 4);
        if (!stamp || place.empty()) return false;
        if (!e.stamp) e.stamp = stamp;
        return true;
    }

    bool Away(const Fields& f) {
        TJournalEntry e;
        const auto id = Number<std::uint64_t>(f[1]);
        const auto place = Unescaped(f[2]);
        if (!id || (*id == 0) != journal_.byNames || !place || !IsTrashPlace(*place)) return false;
        e.file = *id;
        e.trashed.push_back(*place);
        if (!awayPlaces_.emplace(*place, journal_.entries.size()).second) return false;
        return Add(std::move(e));
    }

    // Names a file of the list that was in the trash at the start, once.
    bool BroughtBack(const Fields& f) {
        const auto place = Unescaped(f[1]);
        const auto size = Number<std::int64_t>(f[2]);
        const auto seconds = Number<std::int64_t>(f[3]);
        const auto nanoseconds = Number<std::int32_t>(f[4]);
        if (!place || !size || *size < 0 || !seconds || !nanoseconds || *nanoseconds < 0 ||
            *nanoseconds > 999999999)
            return false;
        const auto found = awayPlaces_.find(*place);
        if (found == awayPlaces_.end()) return false;
        auto& looks = journal_.entries[found->second].broughtBack;
        if (looks) return false;
        looks = TLooks{*size, {*seconds, *nanoseconds}};
        return true;
    }

    bool Kept(const Fields& f) {
        const auto id = Number<std::uint64_t>(f[1]);
        const auto name = Unescaped(f[2]);
        if (!id || *id == 0 || !name || !IsPlainName(*name)) return false;
        journal_.kept.push_back({*id, *name});
        return true;
    }

    // Places in the folder and its temporary folders only: the trash does
    // not move by link.
    bool Linking(const Fields& f) {
        const auto from = Unescaped(f[1]);
        const auto to = Unescaped(f[2]);
        if (!from || !to || *from == *to || !IsPlace(*from) || !IsPlace(*to)) return false;
        if (trashPlaces_.count(*from) || trashPlaces_.count(*to)) return false;
        linking_ = TLinkMove{*from, *to};
        return true;
    }

    // By names, a file is the one the records put at the place given, or
    // else one in the way, to have that name back.
    bool TrashedByName(const Fields& f) {
        const auto id = Number<std::uint64_t>(f[1]);
        const auto from = Unescaped(f[2]);
        const auto place = Unescaped(f[3]);
        if (!id || *id != 0 || !from || !IsPlace(*from) || !place) return false;
        if (!place->empty() && !IsTrashPlace(*place)) return false;
        std::size_t index = kNoEntry;
        if (const auto found = at_.find(*from); found != at_.end()) {
            index = found->second;
        } else {
            if (!IsPlainName(*from) || HasName(*from)) return false;
            TJournalEntry e;
            e.name = *from;
            index = journal_.entries.size();
            at_.emplace(e.name, index);
            victimNames_.insert(e.name);
            journal_.entries.push_back(std::move(e));
            journal_.at.push_back(*from);
        }
        TJournalEntry& e = journal_.entries[index];
        if (!NoteStamp(f, *place, e)) return false;
        if (place->empty()) {
            e.trashIntents.push_back(*from);
            return true;
        }
        e.trashed.push_back(*place);
        trashPlaces_.insert(*place);
        pending_ = Pending{index, *from, *place};
        return true;
    }

    bool Step(const Fields& f) {
        const auto from = Unescaped(f[1]);
        const auto to = Unescaped(f[2]);
        if (!from || !to || *from == *to || !IsPlace(*from) || !IsPlace(*to)) return false;
        const auto found = at_.find(*from);
        pending_ = Pending{found == at_.end() ? kNoEntry : found->second, *from, *to};
        return true;
    }

    bool Cancel() {
        if (!pending_) return false;
        pending_.reset();
        return true;
    }

    bool Together(std::string_view count) {
        const auto n = Number<std::size_t>(count);
        if (!n || *n < 2 || *n > journal_.entries.size()) return false;
        groupLeft_ = *n;
        return true;
    }

    // A move of a group: no place of it is a place of another, so that each
    // is settled alone after a kill.
    bool GroupStep(const Fields& f) {
        const auto from = Unescaped(f[1]);
        const auto to = Unescaped(f[2]);
        if (!from || !to || *from == *to || !IsPlace(*from) || !IsPlace(*to)) return false;
        if (!groupPlaces_.insert(*from).second || !groupPlaces_.insert(*to).second) return false;
        const auto found = at_.find(*from);
        group_.push_back(Pending{found == at_.end() ? kNoEntry : found->second, *from, *to});
        --groupLeft_;
        return true;
    }

    bool CancelInGroup(std::string_view field) {
        const auto from = Unescaped(field);
        if (!from) return false;
        const auto found =
            std::find_if(group_.begin(), group_.end(), [&](const Pending& p) { return p.from == *from; });
        if (found == group_.end()) return false;
        group_.erase(found);
        if (group_.empty()) groupPlaces_.clear();
        return true;
    }

    // The moves of a group that a later record shows returned, each made
    // unless cancelled; they share no place, so any order is theirs.
    void CommitGroup() {
        for (Pending& step : group_) {
            pending_ = std::move(step);
            Commit();
        }
        group_.clear();
        groupPlaces_.clear();
    }

    // The move recorded last was made: its file is at its new place, and a
    // file of the journal replaced there is gone.
    void Commit() {
        if (!pending_) return;
        const Pending step = std::move(*pending_);
        pending_.reset();
        if (step.entry == kNoEntry) return;
        at_.erase(step.from);
        const auto [held, placed] = at_.try_emplace(step.to, step.entry);
        if (!placed) {
            journal_.at[held->second].clear();
            held->second = step.entry;
        }
        journal_.at[step.entry] = step.to;
    }

    // A name of the folder, a name in one of its recorded temporary folders,
    // or a place in the trash recorded before.
    bool IsPlace(const std::string& place) const {
        if (IsPlainName(place)) return true;
        if (place.size() > 8 && place[7] == '/' && IsPlainName(std::string_view(place).substr(8))) {
            const auto& temps = journal_.tempFolders;
            return std::find(temps.begin(), temps.end(), place.substr(0, 7)) != temps.end();
        }
        return trashPlaces_.count(place) != 0;
    }

    // By names, each file starts at its name or its place in the trash.
    bool Places() {
        if (!journal_.byNames) return true;
        const auto& entries = journal_.entries;
        at_.reserve(entries.size());
        journal_.at.reserve(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const TJournalEntry& e = entries[i];
            journal_.at.push_back(e.InTrashAtStart() ? e.trashed.back() : e.name);
            if (e.InTrashAtStart()) trashPlaces_.insert(e.trashed.back());
            if (!at_.emplace(journal_.at.back(), i).second) return false;
        }
        return true;
    }

    // A file already listed may lie there now; any other was a file in the
    // way, to have its name back.
    bool Trashed(const Fields& f) {
        const auto id = Number<std::uint64_t>(f[1]);
        const auto name = Unescaped(f[2]);
        const auto place = Unescaped(f[3]);
        if (!id || *id == 0 || !name || !IsPlainName(*name) || !place) return false;
        if (!place->empty() && !IsTrashPlace(*place)) return false;
        const auto note = [&](TJournalEntry& e) {
            if (place->empty())
                e.trashIntents.push_back(*name);
            else
                e.trashed.push_back(*place);
            return NoteStamp(f, *place, e);
        };
        if (const auto known = Known(*id)) return note(journal_.entries[*known]);
        if (HasName(*name)) return false;
        TJournalEntry e;
        e.file = *id;
        e.name = *name;
        if (!note(e)) return false;
        victims_.emplace(e.file, journal_.entries.size());
        victimNames_.insert(e.name);
        journal_.entries.push_back(std::move(e));
        return true;
    }

    bool Add(TJournalEntry e) {
        journal_.entries.push_back(std::move(e));
        return true;
    }

    // Once the list is whole: no name and no identity twice. Sorted rather
    // than hashed as they come, since a list may hold a million files.
    bool Index() {
        const auto& entries = journal_.entries;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!entries[i].name.empty()) byName_.push_back(i);
            if (entries[i].file != 0) byId_.emplace_back(entries[i].file, i);
        }
        const auto nameLess = [&](std::size_t a, std::size_t b) { return entries[a].name < entries[b].name; };
        std::sort(byName_.begin(), byName_.end(), nameLess);
        for (std::size_t k = 1; k < byName_.size(); ++k)
            if (entries[byName_[k]].name == entries[byName_[k - 1]].name) return false;
        // One file under several listed names is one entry for each; a file
        // in the trash has one place there.
        std::sort(byId_.begin(), byId_.end());
        for (std::size_t k = 1; k < byId_.size(); ++k)
            if (byId_[k].first == byId_[k - 1].first &&
                (entries[byId_[k].second].InTrashAtStart() || entries[byId_[k - 1].second].InTrashAtStart()))
                return false;
        for (const auto& kept : journal_.kept)
            if (HasName(kept.name) || !Known(kept.file)) return false;
        return true;
    }

    // Returns the index of the entry with this identity, from the list or from the files added
    // since. Valid only after Index, as the binary search needs byId_ sorted.
    std::optional<std::size_t> Known(std::uint64_t id) const {
        const auto at =
            std::lower_bound(byId_.begin(), byId_.end(), std::pair<std::uint64_t, std::size_t>{id, 0});
        if (at != byId_.end() && at->first == id) return at->second;
        if (const auto victim = victims_.find(id); victim != victims_.end()) return victim->second;
        return std::nullopt;
    }

    // byName_ holds indices, so the comparison looks each name up in the entries. It must order
    // names just as Index sorted them, or the search would miss.
    bool HasName(const std::string& name) const {
        const auto& entries = journal_.entries;
        const auto at =
            std::lower_bound(byName_.begin(), byName_.end(), name,
                             [&](std::size_t i, const std::string& n) { return entries[i].name < n; });
        return (at != byName_.end() && entries[*at].name == name) || victimNames_.count(name) != 0;
    }

    TJournal journal_;
    bool begun_ = false;
    // After the start: the list's entries by name and by identity (indices,
    // which stay when entries are added), and the files in the way that
    // records added since.
    std::vector<std::size_t> byName_;
    std::vector<std::pair<std::uint64_t, std::size_t>> byId_;
    std::map<std::uint64_t, std::size_t> victims_;
    std::set<std::string> victimNames_;
    // By names: which file each place holds, after every move but the last
    // recorded, which waits in `pending_` until a record after it shows it
    // was made.
    static constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);
    struct Pending {
        std::size_t entry; // kNoEntry: no file of the journal was there
        std::string from;
        std::string to;
    };
    std::unordered_map<std::string, std::size_t> at_;
    std::unordered_set<std::string> trashPlaces_;
    std::optional<Pending> pending_;
    // A group of moves side by side: how many are still to be read, those
    // read and not cancelled, and every place they name.
    std::size_t groupLeft_ = 0;
    std::vector<Pending> group_;
    std::unordered_set<std::string> groupPlaces_;
    // The place of each file that was in the trash at the start (W).
    std::unordered_map<std::string, std::size_t> awayPlaces_;
    std::optional<TLinkMove> linking_;
};

} // namespace

void AppendJournalField(std::string& out, std::string_view text) { AppendEscaped(out, text); }
std::optional<std::string> UnescapedJournalField(std::string_view text) { return Unescaped(text); }

// By the folder's key, so that every spelling of one folder finds its journal.
std::string JournalPathFor(const std::string& stateFolder, const std::string& folder, const IFileSystem& fs) {
    const std::string key = fs.FolderKey(folder);
    char hash[20];
    // Sixteen digits with leading zeros and the NUL fit in 20. The hash tells apart folders whose
    // readable parts are equal; the readable part is there for people.
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(key)));
    return fs.JoinPath(stateFolder, std::string("journal-") + hash + "-" + ReadablePart(key) + ".log");
}

// "journal-x.log" gives "journal-x.lock". A path with another ending, or one that is nothing but
// ".log", has ".lock" added to it whole.
std::string LockPathFor(const std::string& journalPath) {
    const std::string_view log = ".log";
    const bool named = journalPath.size() > log.size() &&
                       journalPath.compare(journalPath.size() - log.size(), log.size(), log) == 0;
    return (named ? journalPath.substr(0, journalPath.size() - log.size()) : journalPath) + ".lock";
}

TJournalText ParseJournal(std::string_view text) { return Parser().Run(text); }

// Looks only at the header and the last line, so it is much cheaper than ParseJournal, but it says
// nothing about the records between. A final line without its line end counts as unfinished.
bool EndsFinished(std::string_view text) {
    if (text.substr(0, kHeader.size()) != kHeader || text.size() < 4 || text.back() != '\n') return false;
    text.remove_suffix(1);
    const std::string_view last = text.substr(text.find_last_of('\n') + 1);
    return last.size() > 2 && last[0] == kEnded && last[1] == '\t' && Number<int>(last.substr(2)).has_value();
}

std::string BeginRecord(const TJournal& j) {
    std::string out(1, kBegin);
    out += '\t';
    AppendEscaped(out, j.folder);
    out += '\t';
    AppendNumber(out, j.device);
    out += '\t';
    if (!j.tempFolders.empty()) out += j.tempFolders.front();
    out += '\t';
    out += static_cast<char>(j.kind);
    out += '\t';
    AppendNumber(out, j.begun.seconds);
    out += '\t';
    AppendNumber(out, j.begun.nanoseconds);
    out += '\n';
    if (j.byNames) {
        out += kByNames;
        out += '\n';
    }
    return out;
}

namespace {

void AppendStamp(std::string& out, const TStamp& stamp) {
    out += '\t';
    AppendNumber(out, stamp.modified.seconds);
    out += '\t';
    AppendNumber(out, stamp.modified.nanoseconds);
    out += '\t';
    AppendNumber(out, stamp.mode);
}

void AppendFile(std::string& out, std::uint64_t file, std::string_view name,
                const std::optional<TStamp>& stamp) {
    out += kFile;
    out += '\t';
    AppendNumber(out, file);
    out += '\t';
    AppendEscaped(out, name);
    if (stamp)
        AppendStamp(out, *stamp);
    else
        out += "\t-\t-\t-";
    out += '\n';
}

void AppendAway(std::string& out, std::uint64_t file, std::string_view trashPlace) {
    out += kAway;
    out += '\t';
    AppendNumber(out, file);
    out += '\t';
    AppendEscaped(out, trashPlace);
    out += '\n';
}

// A file may have been moved to the trash more than once, and the last place is the latest. The
// view points into the entry and must not outlive it.
std::string_view LastTrashPlace(const TJournalEntry& e) {
    return e.trashed.empty() ? std::string_view() : std::string_view(e.trashed.back());
}

} // namespace

std::string FileRecord(const TJournalEntry& e) {
    std::string out;
    AppendFile(out, e.file, e.name, e.stamp);
    return out;
}

std::string AwayRecord(const TJournalEntry& e) {
    std::string out;
    AppendAway(out, e.file, LastTrashPlace(e));
    return out;
}

std::string TempRecord(std::string_view tempName) {
    std::string out(1, kTemp);
    out += '\t';
    out += tempName;
    out += '\n';
    return out;
}

namespace {
// The start of a record of one file: its kind, its id and a name.
std::string FileRecordStart(char kind, std::uint64_t file, std::string_view name) {
    std::string out(1, kind);
    out += '\t';
    AppendNumber(out, file);
    out += '\t';
    AppendEscaped(out, name);
    return out;
}
} // namespace

std::string TrashedRecord(std::uint64_t file, std::string_view name, std::string_view trashPath,
                          const std::optional<TStamp>& stamp) {
    std::string out = FileRecordStart(kTrashed, file, name);
    out += '\t';
    AppendEscaped(out, trashPath);
    if (stamp) AppendStamp(out, *stamp);
    out += '\n';
    return out;
}

std::string BroughtBackRecord(std::string_view trashPlace, const TLooks& looks) {
    std::string out(1, kBroughtBack);
    out += '\t';
    AppendEscaped(out, trashPlace);
    out += '\t';
    AppendNumber(out, looks.size);
    out += '\t';
    AppendNumber(out, looks.modified.seconds);
    out += '\t';
    AppendNumber(out, looks.modified.nanoseconds);
    out += '\n';
    return out;
}

std::string EndRecord(int changed) {
    std::string out(1, kEnded);
    out += '\t';
    AppendNumber(out, changed);
    out += '\n';
    return out;
}

std::string StepRecord(std::string_view from, std::string_view to) {
    std::string out;
    AppendStepRecord(out, from, to);
    return out;
}

namespace {
// A record of a move: its kind, where the file is and where it goes.
void AppendMoveRecord(std::string& out, char kind, std::string_view from, std::string_view to) {
    out += kind;
    out += '\t';
    AppendEscaped(out, from);
    out += '\t';
    AppendEscaped(out, to);
    out += '\n';
}
} // namespace

void AppendStepRecord(std::string& out, std::string_view from, std::string_view to) {
    AppendMoveRecord(out, kStep, from, to);
}

std::string CancelledRecord() { return std::string(1, kCancelled) + '\n'; }

std::string TogetherRecord(std::size_t moves) {
    return std::string(1, kTogether) + '\t' + std::to_string(moves) + '\n';
}

std::string CancelledFromRecord(std::string_view from) {
    std::string out(1, kCancelled);
    out += '\t';
    AppendEscaped(out, from);
    out += '\n';
    return out;
}

std::string KeptRecord(std::uint64_t file, std::string_view name) {
    return FileRecordStart(kKept, file, name) + '\n';
}

void AppendLinkRecord(std::string& out, std::string_view from, std::string_view to) {
    AppendMoveRecord(out, kLinking, from, to);
}

std::string PathOfPlace(const std::string& folder, std::string_view place, const IFileSystem& fs) {
    if (IsPlainName(place)) return fs.JoinPath(folder, place);
    if (place.size() > 8 && place[7] == '/' && IsTempName(place.substr(0, 7)))
        return fs.JoinPath(fs.JoinPath(folder, place.substr(0, 7)), place.substr(8));
    return std::string(place);
}

std::string PlaceOfPath(const std::string& folder, std::string_view path, const IFileSystem& fs) {
    return PlaceUnder(fs.JoinPath(folder, {}), path, fs.Separator());
}

std::string PlaceUnder(std::string_view prefix, std::string_view path, char separator) {
    if (path.substr(0, prefix.size()) != prefix) return std::string(path);
    const std::string_view rest = path.substr(prefix.size());
    if (IsPlainName(rest)) return std::string(rest);
    if (rest.size() > 8 && rest[7] == separator && IsTempName(rest.substr(0, 7)) &&
        IsPlainName(rest.substr(8)))
        return std::string(rest.substr(0, 7)) + "/" + std::string(rest.substr(8));
    return std::string(path);
}

// Room for every record at its longest but for escapes: one growth of a
// text of a million files would hold it twice. Room never written to is
// never resident.
TStartBlockWriter::TStartBlockWriter(const TJournal& head, std::size_t files, std::size_t nameBytes)
    : text_(kHeader) {
    // The letter 1, five tabs, identity 20, seconds 20, nanoseconds 11, mode 10 and the line end 1
    // make 68.
    constexpr std::size_t kLongestFixedPart = 68; // F, id, stamp, tabs and line end
    // The 512 bytes cover the rest of the begin record and the closing lines. Should escapes
    // exceed the room, the text just grows.
    text_.reserve(text_.size() + 512 + head.folder.size() + nameBytes + files * kLongestFixedPart);
    text_ += BeginRecord(head);
}

void TStartBlockWriter::File(std::uint64_t file, std::string_view name, const std::optional<TStamp>& stamp) {
    AppendFile(text_, file, name, stamp);
}

void TStartBlockWriter::Away(std::uint64_t file, std::string_view trashPlace) {
    AppendAway(text_, file, trashPlace);
}

void TStartBlockWriter::Kept(std::uint64_t file, std::string_view name) { text_ += KeptRecord(file, name); }

// Callable only on a writer being given up, as it moves the text out. It must come after the last
// File or Away, because the parser takes neither once it has read the started record.
std::string TStartBlockWriter::Finish(const std::vector<std::string>& tempFolders) && {
    text_ += kStarted;
    text_ += '\n';
    // Starts at 1 because the begin record already holds the first folder, so tempFolders must
    // begin with the one that head named. These records follow the started record, the only stage
    // where the parser accepts them.
    for (std::size_t k = 1; k < tempFolders.size(); ++k) text_ += TempRecord(tempFolders[k]);
    return std::move(text_);
}

std::string StartBlock(const TJournal& j) {
    std::size_t nameBytes = 0;
    for (const auto& e : j.entries)
        nameBytes += e.InTrashAtStart() ? LastTrashPlace(e).size() : e.name.size();
    TStartBlockWriter block(j, j.entries.size(), nameBytes);
    for (const auto& e : j.entries) {
        if (e.InTrashAtStart())
            block.Away(e.file, LastTrashPlace(e));
        else
            block.File(e.file, e.name, e.stamp);
    }
    for (const auto& kept : j.kept) block.Kept(kept.file, kept.name);
    return std::move(block).Finish(j.tempFolders);
}

} // namespace yotsubane
