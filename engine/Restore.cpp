// SPDX-License-Identifier: MIT
#include "Restore.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "ExecuteRename.h"
#include "JournalWriter.h"
#include "NameTable.h"
#include "RecordedMoves.h"
#include "RenameHost.h"
#include "ReplaceThroughTrash.h"
#include "platform/FileSystem.h"
#include "platform/JournalFile.h"
#include "platform/Trash.h"
#include "platform/Utf8.h"

namespace yotsubane {
namespace {

enum class Where { Nowhere, Folder, Temp, Trash };

struct Place {
    Where where = Where::Nowhere;
    std::string name; // in the folder
    std::string path;
};

constexpr int kForeign = -1;

// The journal's temporary folders that are the user's, each once: one that
// someone else made under a recorded name is not the journal's, and is
// neither searched, used nor removed.
std::vector<std::string> OwnTemps(const TJournal& j, const IFileSystem& fs) {
    std::vector<std::string> own;
    for (const auto& name : j.tempFolders)
        if (std::find(own.begin(), own.end(), name) == own.end() &&
            IsUsersFolder(j.folder, fs.JoinPath(j.folder, name)))
            own.push_back(name);
    return own;
}

// Where the files of a journal are now: one listing of the folder and of
// each temporary folder, and a look at each place in the trash; where the
// trash names a folder to search, one listing of it for the files found
// nowhere else. In a journal by names, each file is where its recorded
// moves put it, `settled` telling where each move in doubt left its file.
using TSettled = std::unordered_map<std::size_t, std::string>;

class Locator {
public:
    Locator(const TJournal& j, IFileSystem& fs, ITrash* trash = nullptr, const TSettled* settled = nullptr)
        : j_(j), fs_(fs), temps_(OwnTemps(j, fs)), trash_(trash), settled_(settled) {
        if (!fs_.ListIds(j.folder, [&](std::string_view name, bool isDirectory, TFileId id) {
                names_.emplace(std::string(name), kForeign);
                // Folders too: a tree's batch renames folders of it by identity.
                if (id.device == j.device && id.Known() && !j.byNames &&
                    !(isDirectory && LooksLikeTempFolder(name)))
                    folderIds_[id.file].push_back(std::string(name));
            })) {
            Unlisted(j.folder);
            return;
        }
        for (const auto& temp : temps_) {
            if (j.byNames) break;
            const std::string path = fs_.JoinPath(j.folder, temp);
            if (!fs_.ListIds(path, [&](std::string_view name, bool, TFileId id) {
                    if (id.device == j.device && id.Known())
                        tempIds_[id.file].push_back(fs_.JoinPath(path, name));
                })) {
                Unlisted(path);
                return;
            }
        }
    }

    // The folder that could not be listed (empty when all could) and why:
    // its files would be taken for missing ones.
    const std::string& Unreadable() const { return unreadable_; }
    TFailure UnreadableWhy() const { return unreadableWhy_; }

    // The place of each entry, if found. Entries of one file under several
    // names each take one of its names: its own when the file has it, else
    // one that no other entry and no kept name has. A name left over is not
    // the journal's, and stays as it is.
    std::vector<std::optional<Place>> PlaceOfEach() const {
        std::vector<std::optional<Place>> chosen(j_.entries.size());
        std::unordered_map<std::uint64_t, std::vector<std::size_t>> files;
        for (std::size_t i = 0; i < j_.entries.size(); ++i) {
            const TJournalEntry& e = j_.entries[i];
            if (j_.byNames || e.file == 0) {
                const std::vector<Place> places = PlacesOf(e);
                if (!places.empty()) chosen[i] = places.front();
            } else {
                files[e.file].push_back(i);
            }
        }
        for (const auto& [file, entries] : files)
            Share(PlacesOf(j_.entries[entries.front()]), entries, chosen);
        return chosen;
    }

    // The names of files of the journal that are not the place of any entry.
    std::vector<TKeptName> LeftOver(const std::vector<std::optional<Place>>& chosen) const {
        std::unordered_map<std::string, bool> taken;
        for (const auto& place : chosen)
            if (place && place->where == Where::Folder) taken[place->name] = true;
        std::vector<TKeptName> left;
        for (const auto& e : j_.entries) {
            const auto found = e.file == 0 || j_.byNames ? folderIds_.end() : folderIds_.find(e.file);
            if (found == folderIds_.end()) continue;
            for (const auto& name : found->second)
                if (!taken[name]) {
                    taken[name] = true;
                    left.push_back({e.file, name});
                }
        }
        return left;
    }

    // Its places in the trash besides `chosen`: each recorded (R) before the
    // file went there, so a move into the trash by link cut off before its
    // unlink.
    std::vector<Place> AlsoInTrash(const TJournalEntry& e, const Place& chosen) const {
        if (j_.byNames || e.file == 0 || chosen.where == Where::Trash) return {};
        std::vector<Place> also = PlacesOf(e);
        std::erase_if(also, [](const Place& p) { return p.where != Where::Trash; });
        return also;
    }

    // Every place that holds the file but its kept names.
    std::vector<Place> PlacesOf(const TJournalEntry& e) const {
        std::vector<Place> places;
        if (j_.byNames) return PlacesByMoves(e);
        if (e.file == 0) return PlacesByName(e);
        if (const auto found = folderIds_.find(e.file); found != folderIds_.end())
            for (const auto& name : found->second)
                if (!IsKept(e.file, name))
                    places.push_back({Where::Folder, name, fs_.JoinPath(j_.folder, name)});
        if (const auto found = tempIds_.find(e.file); found != tempIds_.end())
            for (const auto& path : found->second) places.push_back({Where::Temp, {}, path});
        for (const auto& path : e.trashed) {
            const auto id = fs_.FileIdOf(path);
            if (id && id->device == j_.device && id->file == e.file)
                places.push_back({Where::Trash, {}, path});
        }
        if (places.empty())
            for (const auto& path : e.trashed)
                if (const auto found = FoundBeside(path, e.file)) {
                    places.push_back({Where::Trash, {}, *found});
                    break;
                }
        // A number given again to a file made since is not this file.
        std::erase_if(places, [&](const Place& p) {
            const auto born = fs_.BirthTime(p.path);
            return born && *born > j_.begun;
        });
        // In the order of their names, so that a run and its plan agree.
        std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
            return std::tie(a.where, a.name) < std::tie(b.where, b.name);
        });
        return places;
    }

    // Every name in the folder, each held by no file of the journal yet.
    const std::unordered_map<std::string, int>& Names() const { return names_; }

private:
    bool IsKept(std::uint64_t file, const std::string& name) const {
        return std::any_of(j_.kept.begin(), j_.kept.end(),
                           [&](const TKeptName& k) { return k.file == file && k.name == name; });
    }

    // The places of one file among its entries: each its own name first.
    void Share(const std::vector<Place>& places, const std::vector<std::size_t>& entries,
               std::vector<std::optional<Place>>& chosen) const {
        std::vector<bool> used(places.size(), false);
        for (const std::size_t i : entries)
            for (std::size_t k = 0; k < places.size(); ++k)
                if (!used[k] && places[k].where == Where::Folder && places[k].name == j_.entries[i].name) {
                    used[k] = true;
                    chosen[i] = places[k];
                    break;
                }
        std::size_t next = 0;
        for (const std::size_t i : entries) {
            if (chosen[i]) continue;
            while (next < places.size() && used[next]) ++next;
            if (next == places.size()) return;
            used[next] = true;
            chosen[i] = places[next];
        }
    }

    // The file in the folder that the trash searches for its place `path`.
    std::optional<std::string> FoundBeside(const std::string& path, std::uint64_t file) const {
        const auto folder = trash_ && !path.empty() ? trash_->SearchFolder(path) : std::nullopt;
        if (!folder) return std::nullopt;
        auto listed = trashFolders_.find(*folder);
        if (listed == trashFolders_.end()) {
            listed = trashFolders_.emplace(*folder, std::unordered_map<std::uint64_t, std::string>{}).first;
            // One that cannot be listed finds nothing: its files are told
            // as missing, by name.
            (void)fs_.ListIds(*folder, [&](std::string_view name, bool isDirectory, TFileId id) {
                if (!isDirectory && id.device == j_.device && id.Known())
                    listed->second.emplace(id.file, fs_.JoinPath(*folder, name));
            });
        }
        const auto found = listed->second.find(file);
        if (found == listed->second.end()) return std::nullopt;
        return found->second;
    }

    std::vector<Place> PlacesByName(const TJournalEntry& e) const {
        if (e.name.empty()) return {};
        const std::string home = fs_.JoinPath(j_.folder, e.name);
        if (fs_.FileExists(home)) return {{Where::Folder, e.name, home}};
        for (const auto& temp : temps_) {
            const std::string path = fs_.JoinPath(fs_.JoinPath(j_.folder, temp), e.name);
            if (fs_.FileExists(path)) return {{Where::Temp, {}, path}};
        }
        return {};
    }

    // Where the recorded moves put it. A file that waited in a temporary
    // folder is listed by the start of an undo under the name it goes back
    // to, and found there.
    std::vector<Place> PlacesByMoves(const TJournalEntry& e) const {
        // `e` is one of the journal's entries: its records are at its index.
        const auto index = static_cast<std::size_t>(&e - j_.entries.data());
        if (index >= j_.at.size()) return {};
        const auto settled = settled_ ? settled_->find(index) : TSettled::const_iterator{};
        const std::string& at = settled_ && settled != settled_->end() ? settled->second : j_.at[index];
        if (at.empty()) return {};
        const std::string path = PathOfPlace(j_.folder, at, fs_);
        const bool inTemp = path != at && at.find('/') != std::string::npos;
        if (inTemp && std::find(temps_.begin(), temps_.end(), at.substr(0, at.find('/'))) == temps_.end())
            return {};
        if (fs_.FileExists(path)) {
            if (path == at) return {{Where::Trash, {}, path}};
            if (at.find('/') != std::string::npos) return {{Where::Temp, {}, path}};
            return {{Where::Folder, at, path}};
        }
        if (at != e.name) return {};
        for (const auto& temp : temps_) {
            const std::string waiting = fs_.JoinPath(fs_.JoinPath(j_.folder, temp), e.name);
            if (fs_.FileExists(waiting)) return {{Where::Temp, {}, waiting}};
        }
        return {};
    }

    void Unlisted(const std::string& folder) {
        unreadableWhy_ = fs_.LastFailure();
        unreadable_ = folder;
    }

    const TJournal& j_;
    IFileSystem& fs_;
    const std::vector<std::string> temps_;
    std::string unreadable_;
    TFailure unreadableWhy_ = TFailure::None;
    std::unordered_map<std::string, int> names_;
    std::unordered_map<std::uint64_t, std::vector<std::string>> folderIds_;
    std::unordered_map<std::uint64_t, std::vector<std::string>> tempIds_;
    ITrash* trash_;
    const TSettled* settled_;
    // Listed when first searched.
    mutable std::unordered_map<std::string, std::unordered_map<std::uint64_t, std::string>> trashFolders_;
};

class RestoreRun {
public:
    RestoreRun(const TJournal& j, IFileSystem& fs, ITrash* trash, TJournalAppender& log, bool planOnly,
               TRenameHost* host)
        : j_(j), fs_(fs), trash_(trash), log_(log), planOnly_(planOnly), host_(host), temps_(OwnTemps(j, fs)),
          folds_(fs.FoldsCase()) {}

    TRestoreOutcome Run() {
        Locate();
        if (!out_.unreadable.empty()) return std::move(out_);
        BlockTheWayOut();
        MoveAll();
        GiveStampsBack();
        ForgetTrashRecords();
        RemoveTemps();
        return std::move(out_);
    }

private:
    struct State {
        Place at;
        bool pending = false; // must move
        bool stuck = false;   // stays where it is
        bool moved = false;
    };

    bool ToTrash(std::size_t i) const { return j_.entries[i].InTrashAtStart(); }
    const std::string& Target(std::size_t i) const { return j_.entries[i].name; }
    static std::string Shown(const Place& p) { return p.where == Where::Folder ? p.name : p.path; }
    // A name as the folder tells it from others: where case folds, "1.txt"
    // is the place that "1.TXT" holds.
    std::string Key(std::string_view name) const { return folds_ ? AsciiUpperCopy(name) : std::string(name); }

    // The last move of a journal by names, when nothing after it shows that
    // it was made, or each move of a group side by side cut off: made when
    // its file has left its old place. A file under both names (a move by
    // link cut off before the unlink, into or out of the trash as well) keeps
    // the old one, the new one dropped only when it is sure to be the same
    // file. When not made, the journal is told, so that a run after this one
    // reads the same. Where each file of them is.
    TSettled SettleDoubts() {
        TSettled settled;
        if (j_.doubt) settled.emplace(j_.doubt->entry, Settle(*j_.doubt, CancelledRecord()));
        for (const TStepInDoubt& d : j_.doubts)
            settled.emplace(d.entry, Settle(d, CancelledFromRecord(d.from)));
        return settled;
    }

    std::string Settle(const TStepInDoubt& d, const std::string& cancelled) {
        const std::string from = PathOfPlace(j_.folder, d.from, fs_);
        const std::string to = PathOfPlace(j_.folder, d.to, fs_);
        if (!fs_.FileExists(from)) return d.to;
        if (fs_.FileExists(to) && SecondName(from, to)) {
            if (planOnly_)
                out_.steps.push_back(to + "\t-");
            else
                (void)fs_.DeleteEntry(to); // one left is one more name of the file, never a loss
        }
        // Not kept, the next recovery settles the same move the same way.
        if (!planOnly_) (void)log_.Append(cancelled);
        return d.from;
    }

    // Without identities, a second name of a file is told by its size, its
    // time and its contents; a file in the way of the move that only looks
    // like it is never dropped, nor one too large to compare.
    bool SecondName(const std::string& kept, const std::string& extra) const {
        constexpr std::int64_t kLargestCompared = 64 << 20;
        const auto looks = LooksOf(kept);
        if (!looks || looks != LooksOf(extra) || looks->first > kLargestCompared) return false;
        const auto keptText = ReadWholeFile(kept);
        return keptText && keptText == ReadWholeFile(extra);
    }

    // The size and time of the file at `path`, as its folder lists it.
    std::optional<std::pair<std::int64_t, FileTime>> LooksOf(const std::string& path) const {
        const auto cut = path.rfind(fs_.Separator());
        if (cut == std::string::npos) return std::nullopt;
        const std::string folder = path.substr(0, cut);
        const std::string name = path.substr(cut + 1);
        std::optional<std::pair<std::int64_t, FileTime>> looks;
        // Unlisted, the file does not look like the other: it is kept.
        (void)fs_.ListFolder(folder, [&](DirEntry&& e) {
            if (e.name == name && !e.isDirectory) looks.emplace(e.size, e.modified);
        });
        return looks;
    }

    void Locate() {
        const TSettled settled = SettleDoubts();
        SettleLink();
        const Locator locator(j_, fs_, trash_, &settled);
        if (!locator.Unreadable().empty()) {
            out_.unreadable = locator.Unreadable();
            out_.unreadableWhy = locator.UnreadableWhy();
            return;
        }
        for (const auto& [name, holder] : locator.Names()) occupant_.emplace(Key(name), holder);
        state_.resize(j_.entries.size());
        const std::vector<std::optional<Place>> placed = locator.PlaceOfEach();
        for (std::size_t i = 0; i < j_.entries.size(); ++i) {
            if (!placed[i]) {
                out_.missing.push_back(j_.entries[i].name.empty() ? j_.entries[i].trashed.back()
                                                                  : j_.entries[i].name);
                continue;
            }
            State& s = state_[i];
            s.at = *placed[i];
            if (j_.entries[i].broughtBack && s.at.where == Where::Folder) broughtBackNames_.insert(s.at.name);
            for (const Place& extra : locator.AlsoInTrash(j_.entries[i], s.at)) DropTrashedName(extra, i);
            if (s.at.where == Where::Folder) occupant_[Key(s.at.name)] = static_cast<int>(i);
            s.pending = ToTrash(i) ? s.at.where != Where::Trash
                                   : !(s.at.where == Where::Folder && s.at.name == Target(i));
            if (s.pending && !ToTrash(i)) wants_[Key(Target(i))] = i;
        }
    }

    // The name a cut-off move into the trash made goes, once it is sure to be
    // the same file.
    void DropTrashedName(const Place& extra, std::size_t i) {
        if (planOnly_) return out_.steps.push_back(extra.path + "\t-");
        const auto id = fs_.FileIdOf(extra.path);
        const auto kept = fs_.FileIdOf(state_[i].at.path);
        if (!id || !kept || *id != *kept || id->file != j_.entries[i].file) return;
        if (fs_.DeleteEntry(extra.path) && trash_) trash_->Forget(extra.path);
    }

    // A move by link recorded last, cut off between the link and the unlink:
    // the file keeps its old place and the link goes, once both are seen to
    // be one file. Any other second name is a real one, and stays.
    void SettleLink() {
        if (!j_.link) return;
        const std::string from = PathOfPlace(j_.folder, j_.link->from, fs_);
        const std::string to = PathOfPlace(j_.folder, j_.link->to, fs_);
        const auto kept = fs_.FileIdOf(from);
        const auto extra = fs_.FileIdOf(to);
        if (!kept || !extra || *kept != *extra || kept->device != j_.device) return;
        if (planOnly_)
            out_.steps.push_back(to + "\t-");
        else
            (void)fs_.DeleteEntry(to); // one left is one more name of the file, never a loss
    }

    // A file whose place is held by a file the journal does not know stays,
    // and so does every file that waits for its place in turn.
    void BlockTheWayOut() {
        for (std::size_t i = 0; i < state_.size(); ++i) {
            if (!state_[i].pending || ToTrash(i)) continue;
            const auto holder = occupant_.find(Key(Target(i)));
            if (holder != occupant_.end() && holder->second == kForeign) Stick(i, TFailure::Exists);
        }
    }

    // `why` for the first (with the system's words `said`, for Other); each
    // that waits for its place in turn finds it held.
    void Stick(std::size_t first, TFailure why, const std::string& said = {}) {
        for (std::optional<std::size_t> i = first; i;) {
            State& s = state_[*i];
            if (s.stuck) return;
            s.stuck = true;
            s.pending = false;
            out_.leftAlone.push_back(Shown(s.at));
            out_.why.push_back(*i == first ? why : TFailure::Exists);
            out_.said.push_back(*i == first ? said : std::string());
            i.reset();
            if (s.at.where != Where::Folder) return;
            const auto waiting = wants_.find(Key(s.at.name));
            if (waiting != wants_.end() && state_[waiting->second].pending) i = waiting->second;
        }
    }

    bool Free(std::size_t i) const { return ToTrash(i) || occupant_.find(Key(Target(i))) == occupant_.end(); }

    // Files whose place is free go first, freeing places for others; a ring
    // of files that each wait for the next is broken through a temporary
    // folder.
    void MoveAll() {
        std::deque<std::size_t> ready;
        OutOfTheirOwnNames(ready);
        for (std::size_t i = 0; i < state_.size(); ++i)
            if (state_[i].pending && Free(i)) ready.push_back(i);
        std::size_t ring = 0;
        while (true) {
            while (!ready.empty()) {
                const std::size_t i = ready.front();
                ready.pop_front();
                if (!state_[i].pending || !Free(i)) continue;
                if (const auto next = Step(i)) ready.push_back(*next);
            }
            while (ring < state_.size() && !(state_[ring].pending && state_[ring].at.where == Where::Folder))
                ++ring;
            if (ring == state_.size()) break;
            if (const auto next = ToTemp(ring)) ready.push_back(*next);
        }
    }

    // Where case folds, a file cannot take its own name in another case in
    // one move: it goes through the temporary folder.
    void OutOfTheirOwnNames(std::deque<std::size_t>& ready) {
        if (!fs_.FoldsCase()) return;
        for (std::size_t i = 0; i < state_.size(); ++i) {
            const State& s = state_[i];
            if (s.pending && !ToTrash(i) && s.at.where == Where::Folder && EqualFolded(s.at.name, Target(i)))
                if (const auto next = ToTemp(i)) ready.push_back(*next);
        }
    }

    // The file that waited for the place `i` leaves, if any.
    std::optional<std::size_t> Leave(const Place& from) {
        if (from.where != Where::Folder) return std::nullopt;
        occupant_.erase(Key(from.name));
        const auto waiting = wants_.find(Key(from.name));
        if (waiting == wants_.end() || !state_[waiting->second].pending) return std::nullopt;
        return waiting->second;
    }

    std::optional<std::size_t> Fail(std::size_t i, TFailure why = TFailure::Other) {
        Stick(i, why);
        return std::nullopt;
    }
    // The file system's last call failed for `i`: its reason, in its words.
    std::optional<std::size_t> FailedCall(std::size_t i) {
        Stick(i, fs_.LastFailure(),
              fs_.LastFailure() == TFailure::Other ? fs_.LastFailureText() : std::string());
        return std::nullopt;
    }

    std::optional<std::size_t> Step(std::size_t i) {
        if (ToTrash(i)) return SendToTrash(i);
        State& s = state_[i];
        const std::string to = fs_.JoinPath(j_.folder, Target(i));
        if (planOnly_) {
            out_.steps.push_back(Shown(s.at) + "\t" + Target(i));
        } else {
            const bool back = s.at.where == Where::Trash && trash_ ? trash_->Restore(s.at.path, to)
                                                                   : fs_.MoveEntry(s.at.path, to);
            if (!back) return s.at.where == Where::Trash ? Fail(i) : FailedCall(i);
        }
        const Place from = s.at;
        s.at = {Where::Folder, Target(i), to};
        s.pending = false;
        s.moved = true;
        occupant_[Key(Target(i))] = static_cast<int>(i);
        return Leave(from);
    }

    // Changed since the run that brought it out of the trash: the user may
    // have worked on it since, and its place is asked for as a batch's
    // overwrite is.
    bool Edited(std::size_t i) {
        const auto& looks = j_.entries[i].broughtBack;
        const State& s = state_[i];
        if (!looks || s.at.where != Where::Folder) return false;
        if (!folderLooks_) {
            folderLooks_.emplace();
            // Unlisted, every such file is taken as changed: asked about.
            (void)fs_.ListFolder(j_.folder, [&](DirEntry&& e) {
                if (!e.isDirectory && broughtBackNames_.count(e.name))
                    folderLooks_->emplace(e.name, TLooks{e.size, e.modified});
            });
        }
        const auto now = folderLooks_->find(s.at.name);
        return now == folderLooks_->end() || now->second != *looks;
    }

    bool MayReplace(std::size_t i) {
        if (!host_ || noToAll_) return false;
        if (yesToAll_) return true;
        const std::string& name = state_[i].at.name;
        const auto taker = wants_.find(Key(name));
        const std::string by = taker == wants_.end() ? name : Shown(state_[taker->second].at);
        switch (
            host_->ConfirmReplaceEdited(by, name, FateOfReplaced(trash_, fs_.JoinPath(j_.folder, name)))) {
        case TOverwriteAnswer::oaYes: return true;
        case TOverwriteAnswer::oaYesToAll: return yesToAll_ = true;
        case TOverwriteAnswer::oaNoToAll: noToAll_ = true; return false;
        case TOverwriteAnswer::oaNo: return false;
        }
        return false;
    }

    std::optional<std::size_t> SendToTrash(std::size_t i) {
        State& s = state_[i];
        if (!planOnly_ && Edited(i) && !MayReplace(i)) return Fail(i, TFailure::EditedSinceUndo);
        if (planOnly_) {
            out_.steps.push_back(Shown(s.at) + "\t(trash)");
        } else {
            // By names, the file is told by its place.
            const std::string from =
                j_.byNames ? PlaceOfPath(j_.folder, s.at.path, fs_) : LastPart(s.at.path);
            if (!trash_ || !log_.Append(TrashedRecord(j_.entries[i].file, from, {}))) return Fail(i);
            const auto slot = trash_->Reserve(s.at.path);
            if (!slot) return Fail(i);
            if (!log_.Append(TrashedRecord(j_.entries[i].file, from, slot->filesPath)) ||
                !trash_->Commit(*slot, s.at.path)) {
                trash_->Release(*slot);
                return Fail(i);
            }
            trashedNow_.push_back(slot->filesPath);
        }
        const Place from = s.at;
        s.at = {Where::Trash, {}, trashedNow_.empty() ? std::string() : trashedNow_.back()};
        s.pending = false;
        s.moved = true;
        return Leave(from);
    }

    std::optional<std::size_t> ToTemp(std::size_t i) {
        State& s = state_[i];
        const std::string temp = Temp();
        if (temp.empty()) return Fail(i);
        const std::string to = fs_.JoinPath(temp, Target(i));
        if (planOnly_)
            out_.steps.push_back(s.at.name + "\t" + LastPart(temp) + "/" + Target(i));
        else if (!fs_.MoveEntry(s.at.path, to))
            return FailedCall(i);
        const Place from = s.at;
        s.at = {Where::Temp, {}, to};
        return Leave(from);
    }

    // A temporary folder of the journal's that is still there, or a new
    // one, recorded before it is made.
    std::string Temp() {
        if (!temp_.empty()) return temp_;
        for (const auto& name : temps_) {
            const std::string path = fs_.JoinPath(j_.folder, name);
            if (fs_.FolderExists(path)) return temp_ = path;
        }
        for (int counter = 0; counter < kTempFolderCount; ++counter) {
            const std::string name = TempFolderName(counter);
            const std::string path = fs_.JoinPath(j_.folder, name);
            // Not a name that a file of the journal is to have back.
            if (wants_.count(Key(name)) || fs_.FolderExists(path) || fs_.FileExists(path)) continue;
            if (planOnly_) return temp_ = path;
            if (!log_.Append(TempRecord(name))) return {};
            if (std::find(temps_.begin(), temps_.end(), name) == temps_.end()) temps_.push_back(name);
            if (fs_.MakeFolder(path)) return temp_ = path;
        }
        return {};
    }

    // The time first: on Windows a read-only attribute keeps it from being
    // written, and the mode may be that attribute.
    void GiveStampsBack() {
        for (std::size_t i = 0; i < state_.size(); ++i) {
            const State& s = state_[i];
            const TJournalEntry& e = j_.entries[i];
            const bool home = s.at.where == Where::Folder && s.at.name == e.name;
            if (home && e.stamp && !planOnly_) GiveStampBack(s.at.path, *e.stamp, e.name);
            if (s.moved || (home && e.stamp)) ++out_.restored;
        }
    }

    // A time refused under a read-only mode is written again once the mode
    // is back; what still fails is told.
    void GiveStampBack(const std::string& path, const TStamp& stamp, const std::string& name) {
        const bool timed = fs_.WriteModifiedTime(path, stamp.modified);
        std::optional<TFailure> why;
        if (!fs_.WriteMode(path, stamp.mode)) why = fs_.LastFailure();
        if (!timed && !fs_.WriteModifiedTime(path, stamp.modified)) why = fs_.LastFailure();
        if (!why) return;
        out_.notStamped.push_back(name);
        out_.stampWhy.push_back(*why);
        out_.stampSaid.push_back(*why == TFailure::Other ? fs_.LastFailureText() : std::string());
    }

    // Places in the trash that were reserved, or whose file came back.
    void ForgetTrashRecords() {
        if (planOnly_ || !trash_) return;
        for (std::size_t i = 0; i < state_.size(); ++i) {
            const TJournalEntry& e = j_.entries[i];
            for (const auto& place : e.trashed)
                if (place != state_[i].at.path && !fs_.FileExists(place)) trash_->Forget(place);
            for (const auto& name : e.trashIntents) trash_->ForgetUnused(PathOfPlace(j_.folder, name, fs_));
        }
    }

    void RemoveTemps() {
        if (planOnly_) return;
        for (const auto& name : temps_) {
            const std::string path = fs_.JoinPath(j_.folder, name);
            if (fs_.FolderExists(path) && !fs_.RemoveFolder(path)) out_.tempLeft = path;
        }
    }

    const TJournal& j_;
    IFileSystem& fs_;
    ITrash* trash_;
    TJournalAppender& log_;
    const bool planOnly_;
    TRenameHost* host_;
    bool yesToAll_ = false;
    bool noToAll_ = false;
    // The size and time of each file brought back that is in the folder,
    // from one listing when first asked.
    std::unordered_set<std::string> broughtBackNames_;
    std::optional<std::unordered_map<std::string, TLooks>> folderLooks_;
    std::vector<std::string> temps_;
    const bool folds_;
    std::string temp_;
    std::vector<State> state_;
    std::unordered_map<std::string, int> occupant_;
    std::unordered_map<std::string, std::size_t> wants_;
    std::vector<std::string> trashedNow_;
    TRestoreOutcome out_;
};

// By identity, the restore's own moves by link are recorded before each.
class TLinkRecorder : public ILinkWatch {
public:
    TLinkRecorder(const std::string& folder, const IFileSystem& fs, TJournalAppender& log)
        : prefix_(fs.JoinPath(folder, {})), separator_(fs.Separator()), log_(log) {}

    bool WillLink(const std::string& from, const std::string& to) override {
        const std::string fromPlace = PlaceUnder(prefix_, from, separator_);
        const std::string toPlace = PlaceUnder(prefix_, to, separator_);
        if (fromPlace == from || toPlace == to) return true;
        return log_.WillLink(fromPlace, toPlace);
    }

private:
    const std::string prefix_;
    const char separator_;
    TJournalAppender& log_;
};

} // namespace

FileTime Now() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    return {seconds.count(),
            static_cast<std::int32_t>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count())};
}

// By names, the restore's own moves are recorded too, so that one cut off
// is followed as far as it went.
TRestoreOutcome RestoreJournal(const TJournal& journal, IFileSystem& fs, ITrash* trash, TJournalAppender& log,
                               bool planOnly, TRenameHost* host) {
    if (planOnly) return RestoreRun(journal, fs, trash, log, planOnly, host).Run();
    if (!journal.byNames) {
        TLinkRecorder links(journal.folder, fs, log);
        const TLinkWatchScope watching(fs, links);
        return RestoreRun(journal, fs, trash, log, false, host).Run();
    }
    TRecordedFileSystem recorded(fs, journal.folder, log);
    std::optional<TRecordedTrash> recordedTrash;
    if (trash) recordedTrash.emplace(*trash, recorded, log);
    return RestoreRun(journal, recorded, recordedTrash ? &*recordedTrash : nullptr, log, false, host).Run();
}

// Each W entry of `present` is a file that `journal` puts back under a
// name: by its identity, or by the place in the trash it was recorded at.
std::string BroughtBackRecords(const TJournal& journal, const TJournal& present, IFileSystem& fs) {
    std::unordered_map<std::string, const TJournalEntry*> byPlace;
    std::unordered_map<std::uint64_t, const TJournalEntry*> byId;
    for (const auto& e : journal.entries) {
        if (e.InTrashAtStart() || e.trashed.empty()) continue;
        for (const auto& place : e.trashed) byPlace.emplace(place, &e);
        if (e.file != 0) byId.emplace(e.file, &e);
    }
    // The trash place of each, by the name it went back to.
    std::unordered_map<std::string, std::pair<std::string, std::uint64_t>> back;
    for (const auto& e : present.entries) {
        if (!e.InTrashAtStart() || e.trashed.empty()) continue;
        const TJournalEntry* home = nullptr;
        if (const auto found = byId.find(e.file); e.file != 0 && found != byId.end()) home = found->second;
        if (const auto found = byPlace.find(e.trashed.front()); !home && found != byPlace.end())
            home = found->second;
        if (home) back.emplace(home->name, std::make_pair(e.trashed.front(), e.file));
    }
    std::string out;
    if (back.empty()) return out;
    // Unlisted, none is recorded: the redo sends them back unasked, as for
    // an older undo's journal.
    (void)fs.ListFolder(journal.folder, [&](DirEntry&& d) {
        const auto found = back.find(d.name);
        if (d.isDirectory || found == back.end()) return;
        // By identity, only the file itself: another one in its place is
        // not the one brought back.
        const std::uint64_t file = found->second.second;
        if (file != 0 && d.id.Known() && d.id.file != file) return;
        out += BroughtBackRecord(found->second.first, TLooks{d.size, d.modified});
    });
    return out;
}

TJournal PresentState(const TJournal& journal, IFileSystem& fs, bool withStamps) {
    TJournal now;
    now.kind = TJournalKind::Undo;
    now.folder = journal.folder;
    now.device = journal.device;
    now.byNames = journal.byNames;
    now.begun = Now();
    const Locator locator(journal, fs);
    const std::vector<std::optional<Place>> places = locator.PlaceOfEach();
    std::unordered_map<std::string, bool> held;
    for (const auto& p : places)
        if (p && p->where == Where::Folder) held[p->name] = true;
    // The names its entries do not take stay as they are, whichever way.
    now.kept = locator.LeftOver(places);
    for (const auto& kept : now.kept) held[kept.name] = true;
    for (std::size_t i = 0; i < journal.entries.size(); ++i) {
        const TJournalEntry& e = journal.entries[i];
        if (!places[i]) continue;
        const Place& at = *places[i];
        TJournalEntry now_e;
        now_e.file = e.file;
        if (at.where == Where::Trash) {
            if (e.InTrashAtStart()) continue;
            now_e.trashed.push_back(at.path);
        } else if (at.where == Where::Folder) {
            now_e.name = at.name;
        } else if (!e.name.empty() && !held.count(e.name)) {
            // Waiting in a temporary folder: its undo takes it home, and an
            // undo of that leaves it there.
            now_e.name = e.name;
        } else {
            continue;
        }
        if (withStamps && !now_e.name.empty()) {
            const auto modified = fs.ReadModifiedTime(at.path);
            const auto mode = fs.ReadMode(at.path);
            if (modified && mode) now_e.stamp = TStamp{*modified, *mode};
        }
        now.entries.push_back(std::move(now_e));
    }
    // Only names of files the new journal lists.
    std::erase_if(now.kept, [&](const TKeptName& k) {
        return std::none_of(now.entries.begin(), now.entries.end(),
                            [&](const TJournalEntry& e) { return e.file == k.file && !e.InTrashAtStart(); });
    });
    return now;
}

} // namespace yotsubane
