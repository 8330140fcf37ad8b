// SPDX-License-Identifier: MIT
#include "ExecuteRename.h"
#include "GivenNames.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <span>

#include "BatchPlan.h"
#include "DateName.h"
#include "FolderFiles.h"
#include "NameTable.h"
#include "ParallelMoves.h"
#include "RenamePlan.h"
#include "ReplaceThroughTrash.h"
#include "TagName.h"
#include "TimeAndAttributes.h"
#include "platform/FileSystem.h"
#include "platform/PhotoDate.h"
#include "platform/Trash.h"
#include "platform/Utf8.h"

namespace yotsubane {

std::string TempFolderName(int counter) {
    char name[16];
    std::snprintf(name, sizeof name, "tmp%04d", counter);
    return name;
}

std::optional<std::string> MakeTempFolder(const std::string& folder, IFileSystem& fs,
                                          const std::function<bool(const std::string&)>& beforeMaking) {
    for (int counter = 0; counter < kTempFolderCount; ++counter) {
        std::string path = fs.JoinPath(folder, TempFolderName(counter));
        if (fs.FolderExists(path)) continue;
        if (beforeMaking && !beforeMaking(path)) return std::nullopt;
        if (fs.MakeFolder(path)) return path;
    }
    return std::nullopt;
}

bool LooksLikeTempFolder(std::string_view name) {
    if (name.size() != 7 || !EqualFolded(name.substr(0, 3), "tmp")) return false;
    for (std::size_t k = 3; k < 7; ++k)
        if (name[k] < '0' || name[k] > '9') return false;
    return true;
}

namespace {

enum class Remembered { None, OverwriteAll, RefuseAll };

// The longest name a volume holds, in bytes (UTF-16 units on Windows, of
// which a name has no more than it has bytes).
constexpr std::size_t kMaxNameBytes = 255;

// The dates the settings need, read from the listed files when the caller
// gave none that fit the list, so that no file is named or stamped as if it
// had no date; none when nothing needs them.
TFileDates OwnDates(const std::string& folder, const std::vector<std::string>& names,
                    const TRenameSettings& settings, IFileSystem& fs, const TFileDates* given) {
    if (!NeedsDates(settings) || FittingDates(given, names.size())) return {};
    const bool taken = NeedsDateTaken(settings);
    const TFieldKinds kinds = FieldsToRead(settings);
    TFileDates dates(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!fs.IsValidName(names[i])) continue;
        const std::string path = fs.JoinPath(folder, names[i]);
        if (taken) dates[i].taken = ReadPhotoDate(path);
        if (kinds.music || kinds.photo) dates[i].fields = ReadMediaFields(path, kinds);
        dates[i].modified = fs.ReadModifiedTime(path).value_or(FileTime{});
    }
    return dates;
}

// Without an observer the batch reports to this one, which does nothing.
class NoObserver : public TBatchObserver {
public:
    bool BatchStarted(const std::string&, const std::string&, const std::vector<std::string>&) override {
        return true;
    }
    void FileDone(std::size_t, const std::string&, TFileOutcome) override {}
    void BatchEnded() override {}
};

class Batch {
public:
    Batch(const std::string& folder, const std::vector<std::string>& names, const TRenameSettings& settings,
          TRenameHost& host, IFileSystem& fs, const TBatchExtras& extras)
        : folder_(folder), names_(names), settings_(settings), host_(host), fs_(fs),
          observer_(extras.observer ? *extras.observer : noObserver_), trash_(extras.trash),
          stop_(extras.stop), folderFiles_(extras.folderFiles),
          ownDates_(OwnDates(folder, names, settings, fs, extras.dates)),
          dates_(!ownDates_.empty() ? &ownDates_ : FittingDates(extras.dates, names.size())),
          planner_(names, settings, fs, TDigits::AsSet, dates_, extras.given),
          attributeValue_(AttributeValue(settings)), movesInFlight_(extras.movesInFlight) {
        planner_.SetWholeNames(extras.wholeNames);
    }

    // Names do not change: times and attributes in place, in list order.
    TBatchStatus RunInPlace() {
        if (const TBatchStatus opened = Start(false); opened != TBatchStatus::Done) return opened;
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (StopRequested()) break;
            ShowProgress(i);
            const std::string path = fs_.JoinPath(folder_, names_[i]);
            if (!IsPlainName(names_[i]) || !fs_.FileExists(path)) {
                Finish(i, {}, TFileOutcome::Skipped,
                       IsPlainName(names_[i]) ? TFailure::NotFound : TFailure::BadName);
                continue;
            }
            Stamp(i, path);
            Finish(i, names_[i], TFileOutcome::UpdatedInPlace);
        }
        observer_.BatchEnded();
        return Ended();
    }

    // Every file into the temporary folder, then each back under its new
    // name, numbered among the files that went in.
    TBatchStatus RunThrough() {
        LearnHeldNames();
        inTemp_.assign(names_.size(), false);
        chained_.assign(names_.size(), false);
        landed_.assign(names_.size(), false);
        overwritten_.assign(names_.size(), false);
        stays_.assign(names_.size(), false);
        if (const TBatchStatus opened = Start(true); opened != TBatchStatus::Done) return opened;
        // Only files take part: a listed folder stays where it is.
        std::vector<bool> present(names_.size());
        for (std::size_t i = 0; i < names_.size(); ++i)
            present[i] = IsPlainName(names_[i]) && fs_.FileExists(OldPath(i));
        stays_ = KeepersOf(planner_.Plan(present, TRouting::NamesOnly));
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (present[i] && !stays_[i]) MoveIn(i);
        return RenameAll(true);
    }

    // Plans every new name and which files must pass through the temporary
    // folder; false when the outcome cannot be told in advance (two listed
    // names that may be one file).
    bool PlanDirect() {
        LearnHeldNames();
        if (!planner_.IndexOldNames()) return false;
        const TFolderFiles files(folder_, fs_, folderFiles_);
        // Files that seemed missing would be planned and journalled as such.
        if ((unreadable_ = files.Unreadable())) return true;
        std::vector<TFileId> ids;
        plan_ = planner_.Plan(files.Present(names_, folder_, fs_, folderFiles_ ? nullptr : &ids),
                              TRouting::Direct, files.Table());
        if (!folderFiles_) observer_.Listed(ids, files.Ids());
        return true;
    }

    // Why PlanDirect could not list the folder: the batch is refused.
    std::optional<TFailure> Unreadable() const { return unreadable_; }

    // A new name such as "tmp0000" meets the temporary folder in the
    // all-through-temp batch; the folder is then made all the same, so that
    // it fails as there.
    // Chains and cycles may need it too: a cycle where names cannot be
    // exchanged, and any of them when a step fails.
    bool NeedsTemp() const {
        if (plan_.Chains().size() > 0) return true;
        for (std::size_t i = 0; i < plan_.size(); ++i) {
            const TRoute route = plan_.Route(i);
            if (route == TRoute::ThroughTemp) return true;
            if (route != TRoute::Missing && LooksLikeTempFolder(plan_.NewName(i))) return true;
        }
        return false;
    }

    // After PlanDirect: the marked files into the temporary folder, when
    // one is needed, the chains and cycles, then every file in list order.
    TBatchStatus RunDirect() {
        moveFirst_ = true;
        inTemp_.assign(names_.size(), false);
        chained_.assign(names_.size(), false);
        landed_.assign(names_.size(), false);
        overwritten_.assign(names_.size(), false);
        stays_.assign(names_.size(), false);
        for (std::size_t i = 0; i < names_.size(); ++i) stays_[i] = plan_.Route(i) == TRoute::Unchanged;
        caseHeld_ = CaseHeld();
        if (const TBatchStatus opened = Start(NeedsTemp()); opened != TBatchStatus::Done) return opened;
        bool allIn = true;
        MoveAhead(
            0, [&](std::size_t i) { return plan_.Route(i) == TRoute::ThroughTemp; }, true);
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (plan_.Route(i) == TRoute::ThroughTemp) allIn = MoveIn(i) && allIn;
        ahead_.reset();
        if (allIn) allIn = Unwinding([&] { return RunChains(); });
        // One that stayed out would shift the numbers after it, and a chain
        // cut short leaves names taken: the rest go in too, and the batch ends
        // as the all-through-temp one would, planned again with what is in
        // the folder.
        if (!allIn) PutTheRestIn();
        return RenameAll(!allIn);
    }

private:
    bool IsPlainName(const std::string& name) const { return fs_.IsValidName(name); }

    // What numbered conflicts steer clear of, read before any file moves.
    void LearnHeldNames() {
        if (!settings_.NumberConflicts || held_) return;
        std::vector<TFolderEntry> entries;
        // A folder that cannot be listed holds nothing known: the batch's own
        // names are numbered, and a name taken meanwhile meets its question.
        if (!fs_.ListIds(folder_, [&](std::string_view name, bool isDirectory, TFileId) {
                entries.push_back({std::string(name), isDirectory});
            }))
            entries.clear();
        held_ = PreparePlan(std::move(entries), names_, fs_, fs_.FoldsCase());
        planner_.NumberConflictsAgainst(&HeldNames(*held_));
    }

    // On a volume that folds case, a file whose name changes only in case
    // leaves it for the temporary folder and comes back to it: another file
    // that wants that name in any case would push it out of both. Those
    // files fail, as against any file of the batch that holds a name.
    std::vector<bool> CaseHeld() const {
        if (!fs_.FoldsCase()) return {};
        std::optional<TNameTable> changers;
        for (std::size_t k = 0; k < names_.size(); ++k) {
            const std::string_view newName = plan_.NewName(k);
            if (plan_.Route(k) == TRoute::Missing || newName == names_[k] || !EqualFolded(newName, names_[k]))
                continue;
            if (!changers) changers.emplace(true, names_.size());
            changers->Add(changers->KeyOf(names_[k]), TNameTable::Kind::File, static_cast<std::uint32_t>(k));
        }
        if (!changers) return {};
        std::vector<bool> held(names_.size(), false);
        for (std::size_t j = 0; j < names_.size(); ++j) {
            if (plan_.Route(j) == TRoute::Missing || !plan_.ValidName(j) || stays_[j]) continue;
            const TNameTable::Hit hit = changers->Find(changers->KeyOf(plan_.NewName(j)));
            held[j] = hit.found && hit.value != j;
        }
        return held;
    }

    // The files whose new name is their own: they never move, and a file
    // of the batch that wants the name meets them as files in the way. Two
    // listed names that differ only in case may be one file: those go
    // through the temporary folder as before.
    std::vector<bool> KeepersOf(const TBatchPlan& plan) const {
        std::vector<bool> keeps(names_.size(), false);
        TNameTable folded = TNameTable::Over(names_, true);
        std::vector<bool> twin(names_.size(), false);
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (!IsPlainName(names_[i])) continue;
            const TNameTable::Key key = folded.KeyOf(names_[i]);
            if (const TNameTable::Hit hit = folded.Find(key); hit.found)
                twin[i] = twin[hit.value] = true;
            else
                folded.AddNew(key, TNameTable::Kind::File, static_cast<std::uint32_t>(i));
        }
        for (std::size_t i = 0; i < names_.size(); ++i)
            keeps[i] = plan.Route(i) == TRoute::Unchanged && !twin[i];
        return keeps;
    }

    std::string OldPath(std::size_t i) const { return fs_.JoinPath(folder_, names_[i]); }
    std::string WorkPath(std::size_t i) const { return fs_.JoinPath(temp_, names_[i]); }
    std::string NewPath(std::size_t i) const { return fs_.JoinPath(folder_, plan_.NewName(i)); }

    // The name a file kept when it could not go back into the temporary folder.
    std::optional<std::string> Stranded(std::size_t i) const {
        for (const auto& [file, name] : stranded_)
            if (file == i) return name;
        return std::nullopt;
    }

    void ShowProgress(std::size_t i) {
        const auto percent = static_cast<long long>(i + 1) * 100 / static_cast<long long>(names_.size());
        host_.ShowProgress(static_cast<int>(percent));
    }

    bool MoveIn(std::size_t i) {
        inTemp_[i] = MoveFile(i, OldPath(i), WorkPath(i));
        return inTemp_[i];
    }

    // A file's move in its turn: made ahead with others where the volume is
    // a share, else now.
    bool MoveFile(std::size_t i, const std::string& from, const std::string& to) {
        if (ahead_)
            if (const auto made = ahead_->Take(i)) {
                if (!made->moved) NoteFailure(i, made->why);
                return made->moved;
            }
        const bool moved = fs_.MoveEntry(from, to);
        if (!moved) NoteFailure(i);
        // A volume of no known kind whose first rename took long is a share too.
        if (moved && !ahead_ && !askedAgain_) {
            askedAgain_ = true;
            MoveAhead(i + 1, aheadWhich_, aheadIntoTemp_);
        }
        return moved;
    }

    // The moves of the files from `first` on that `which` picks go ahead,
    // into the temporary folder or to their new names, where the volume is
    // a round trip away; nothing is prepared on a local disk.
    template <typename Which> void MoveAhead(std::size_t first, Which which, bool intoTemp) {
        aheadWhich_ = which;
        aheadIntoTemp_ = intoTemp;
        if (movesInFlight_ <= 1 || fs_.MovesInFlight(folder_, movesInFlight_) <= 1) return;
        ahead_.emplace(fs_, folder_, movesInFlight_, names_.size());
        for (std::size_t i = first; i < names_.size(); ++i)
            if (which(i))
                ahead_->Add(i, intoTemp ? OldPath(i) : From(i), intoTemp ? WorkPath(i) : NewPath(i));
    }

    // Out of the temporary folder to a name that was no file's and is no
    // other file's: no move of the batch waits for it, and as it leaves one
    // folder for another, its unlink there goes beside the next one's link
    // here. A share takes a folder's lock for each link, unlink or rename
    // in it, so moves within the folder gain nothing side by side.
    bool GoesAlone(std::size_t i) const {
        return inTemp_[i] && !chained_[i] && !Stranded(i) && plan_.ValidName(i) && plan_.FreeName(i);
    }

    // Why file i's last move failed, asked right after it: a later call that
    // fails (a check of what is in the way) must not stand for it.
    void NoteFailure(std::size_t i) { NoteFailure(i, fs_.LastFailure(), fs_.LastFailureText()); }
    // A move made side by side tells its reason, not its words.
    void NoteFailure(std::size_t i, TFailure why, std::string said = {}) {
        if (why_.size() != names_.size()) why_.assign(names_.size(), TFailure::None);
        why_[i] = why;
        // Words only for a reason without a name of its own: rare, so kept by file.
        if (why_[i] == TFailure::Other) said_.emplace_back(i, std::move(said));
    }
    std::string SaidOf(std::size_t i) const {
        for (auto k = said_.rbegin(); k != said_.rend(); ++k)
            if (k->first == i) return k->second;
        return {};
    }
    TFailure WhyOf(std::size_t i) const { return i < why_.size() ? why_[i] : TFailure::None; }

    // The journal first, naming the temporary folder before it is made, so
    // that a kill in between leaves nothing that recovery does not know of;
    // a batch it cannot record leaves the folder as it was.
    TBatchStatus Start(bool withTemp) {
        if (!withTemp) {
            if (!observer_.BatchStarted(folder_, {}, names_)) return TBatchStatus::JournalFailed;
            // By handle also here: each rename then walks no path.
            folderPin_ = fs_.PinFolder(folder_, false);
            return TBatchStatus::Done;
        }
        bool started = false;
        bool recorded = true;
        const auto made = MakeTempFolder(folder_, fs_, [&](const std::string& path) {
            if (started) return recorded = observer_.WillMakeTemp(path);
            return recorded = started = observer_.BatchStarted(folder_, path, names_);
        });
        // Worked on by handle from here: a link put in place of the
        // folder made redirects nothing, and one put there already is refused.
        folderPin_ = fs_.PinFolder(folder_, false);
        if (made) tempPin_ = fs_.PinFolder(*made, true);
        if (made && tempPin_) {
            temp_ = *made;
            return TBatchStatus::Done;
        }
        // Refused as it is: it goes again, empty, so none is left behind
        // (one that stays is someone else's link, never the user's files).
        if (made) (void)fs_.RemoveFolder(*made);
        if (started) observer_.BatchEnded();
        return recorded ? TBatchStatus::NoTempFolder : TBatchStatus::JournalFailed;
    }

    bool StopRequested() {
        if (!stopped_ && stop_ && stop_->load(std::memory_order_relaxed)) stopped_ = true;
        return stopped_;
    }

    TBatchStatus Ended() const {
        if (journalBroke_) return TBatchStatus::JournalFailed;
        return stopped_ ? TBatchStatus::Stopped : TBatchStatus::Done;
    }

    // A stop comes between two files. Files waiting in the temporary folder
    // still take their names, which no file left out holds, so that none is
    // stranded there; the part done stands, to be undone as a whole. Planned
    // from the temporary folder, a file that did not go in uses no number.
    TBatchStatus RenameAll(bool planFromTemp) {
        Unwinding([&] {
            if (planFromTemp) {
                // Numbered among the files that went in and those that stay.
                std::vector<bool> numbered(inTemp_);
                for (std::size_t j = 0; j < names_.size(); ++j) numbered[j] = numbered[j] || stays_[j];
                plan_ = planner_.Plan(numbered, TRouting::AllThroughTemp);
                caseHeld_ = CaseHeld();
                // Files of chains are in the temporary folder again, or
                // stranded under the name they had.
                byLandedName_.reset();
                for (std::size_t j = 0; j < names_.size(); ++j) landed_[j] = Stranded(j).has_value();
            } else if (moveFirst_) {
                askedAgain_ = false;
                MoveAhead(
                    0, [this](std::size_t i) { return GoesAlone(i); }, false);
            }
            for (std::size_t i = 0; i < names_.size(); ++i) {
                reached_ = i;
                if (!StopRequested() || StillToFinish(i)) RenameOne(i);
            }
            return true;
        });
        FinishTemp();
        observer_.BatchEnded();
        return Ended();
    }

    // Files that have left their names finish also after a stop, as do
    // those whose move went ahead of their turn.
    bool StillToFinish(std::size_t i) const {
        return inTemp_[i] || chained_[i] || Stranded(i) || (ahead_ && ahead_->MadeAhead(i));
    }

    // After an error of the host, the files waiting in the temporary folder
    // go home and the journal is ended, every file accounted for.
    template <typename Step> bool Unwinding(Step step) {
        try {
            return step();
        } catch (...) {
            LandAhead();
            ReturnChained();
            ReturnUnfinished();
            FinishTemp();
            observer_.BatchEnded();
            throw;
        }
    }

    // After an error of the host, files of chains and cycles whose turn has
    // not come join those in the temporary folder, to go home with them as
    // their names free; one that cannot is told as renamed.
    void ReturnChained() {
        for (std::size_t i = reached_; i < names_.size(); ++i) {
            if (chained_[i]) {
                inTemp_[i] = fs_.MoveEntry(NewPath(i), WorkPath(i));
                chained_[i] = false;
                if (!inTemp_[i]) Finish(i, std::string(plan_.NewName(i)), TFileOutcome::Renamed);
            } else if (const auto stranded = Stranded(i)) {
                Finish(i, *stranded, TFileOutcome::Renamed);
            }
        }
    }

    // Each chain and cycle in turn, a stop coming between two of them; false
    // when a step failed.
    bool RunChains() {
        const TChains& chains = plan_.Chains();
        for (std::size_t k = 0; k < chains.size(); ++k) {
            if (StopRequested()) break;
            host_.ShowProgress(0); // keeps a window answering on a long run of them
            const TChains::Group group = chains[k];
            if (!(group.cycle ? RunCycle(group.files) : RunChain(group.files))) return false;
        }
        return true;
    }

    // From its end, each file to the name the one before has just left.
    bool RunChain(std::span<const std::uint32_t> files) {
        for (const std::uint32_t i : files) {
            if (!fs_.MoveEntry(OldPath(i), NewPath(i))) return false;
            Landed(i);
        }
        return true;
    }

    // The first file's name takes each next one's file in turn: every
    // exchange puts one file in its place, the last two at once.
    bool RunCycle(std::span<const std::uint32_t> files) {
        const std::uint32_t firstFile = files[0];
        const std::string first = OldPath(firstFile);
        std::size_t done = 0;
        while (exchanges_ && done + 1 < files.size()) {
            // One buffer for every exchange's second path: a swap of a million
            // files makes no allocation per exchange.
            if (folderPrefix_.empty()) folderPrefix_ = fs_.JoinPath(folder_, {});
            otherPath_.assign(folderPrefix_).append(names_[files[done + 1]]);
            const TExchange result = fs_.ExchangeEntries(first, otherPath_);
            if (result == TExchange::Unsupported) {
                exchanges_ = false;
                break;
            }
            if (result == TExchange::Failed) {
                if (done > 0) displaced_ = {files[done], firstFile};
                return false;
            }
            Landed(files[done++]);
        }
        if (done + 1 == files.size()) {
            Landed(files[done]);
            return true;
        }
        return SetAside(files.subspan(done), firstFile);
    }

    // Without exchanges: the file at the first name waits in the temporary
    // folder while the others, from the last one back, each take the name
    // after theirs; then it takes its own.
    bool SetAside(std::span<const std::uint32_t> files, std::uint32_t firstFile) {
        const std::uint32_t waiting = files[0];
        if (!fs_.MoveEntry(OldPath(firstFile), WorkPath(waiting))) {
            if (waiting != firstFile) displaced_ = {waiting, firstFile};
            return false;
        }
        inTemp_[waiting] = true;
        for (std::size_t k = files.size() - 1; k > 0; --k) {
            if (!fs_.MoveEntry(OldPath(files[k]), NewPath(files[k]))) return false;
            Landed(files[k]);
        }
        if (!fs_.MoveEntry(WorkPath(waiting), NewPath(waiting))) return false;
        inTemp_[waiting] = false;
        Landed(waiting);
        return true;
    }

    // Every file that is not in the temporary folder goes in from where it
    // is now; one that cannot stays there under the name it has.
    void PutTheRestIn() {
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (inTemp_[i] || stays_[i]) continue;
            if (chained_[i]) {
                PutIn(i, NewPath(i), std::string(plan_.NewName(i)));
            } else if (displaced_ && displaced_->file == i) {
                PutIn(i, OldPath(displaced_->at), names_[displaced_->at]);
            } else if (Direct(i) || plan_.Route(i) == TRoute::Chained) {
                MoveIn(i);
            }
        }
        chained_.assign(names_.size(), false);
    }

    void PutIn(std::size_t i, const std::string& from, std::string name) {
        inTemp_[i] = fs_.MoveEntry(from, WorkPath(i));
        if (!inTemp_[i]) stranded_.emplace_back(i, std::move(name));
    }

    // The file's present place: the temporary folder, or its old name when
    // it is renamed directly.
    std::string From(std::size_t i) const { return inTemp_[i] ? WorkPath(i) : OldPath(i); }
    bool Direct(std::size_t i) const {
        return stays_[i] || plan_.Route(i) == TRoute::Direct || plan_.Route(i) == TRoute::Unchanged;
    }
    TFileOutcome NotMoved(std::size_t i, TFileOutcome outcome) {
        return inTemp_[i] ? ReturnHome(i, outcome) : outcome;
    }

    void RenameOne(std::size_t i) {
        ShowProgress(i);
        if (chained_[i]) {
            if (settings_.Timestamp || settings_.Attribute) Stamp(i, NewPath(i));
            return Finish(i, std::string(plan_.NewName(i)), TFileOutcome::Renamed);
        }
        if (const auto stranded = Stranded(i)) {
            Stamp(i, fs_.JoinPath(folder_, *stranded));
            return Finish(i, *stranded, TFileOutcome::Renamed);
        }
        if (overwritten_[i]) return Finish(i, names_[i], TFileOutcome::Overwritten);
        // Only a file that went in, or one renamed directly, is ours to move.
        if (!inTemp_[i] && !Direct(i)) return Finish(i, {}, TFileOutcome::Skipped, SkippedWhy(i));
        const std::string newName(plan_.NewName(i));
        if (!plan_.ValidName(i))
            return Finish(i, newName, NotMoved(i, TFileOutcome::Failed), InvalidNameWhy(newName));
        if (!caseHeld_.empty() && caseHeld_[i])
            return Finish(i, newName, NotMoved(i, TFileOutcome::Failed), TFailure::TakenInBatch);
        const std::string newPath = fs_.JoinPath(folder_, newName);
        if (!inTemp_[i] && newName == names_[i]) {
            Stamp(i, newPath);
            return Finish(i, newName, TFileOutcome::Renamed);
        }
        // The move never replaces: where it may go first, the file system is
        // asked about the new name only when the move is refused.
        bool moved = moveFirst_ && MoveFile(i, From(i), newPath);
        if (!moved && fs_.FileExists(newPath)) {
            // Never one file of the batch over another: no answer could make
            // that right.
            if (HeldByAnother(i, newName))
                return Finish(i, newName, NotMoved(i, TFileOutcome::Failed), TFailure::TakenInBatch);
            if (!MayOverwrite(names_[i], newName, newPath))
                return Finish(i, newName, NotMoved(i, TFileOutcome::Refused));
            const std::optional<std::size_t> keeper = KeeperAt(newName);
            moved = Replace(i, newPath, newName);
            if (moved && keeper) {
                overwritten_[*keeper] = true;
                stays_[*keeper] = false;
            }
        } else if (!moved && !moveFirst_) {
            moved = fs_.MoveEntry(From(i), newPath);
            if (!moved) NoteFailure(i);
        }
        if (!moved) return Finish(i, newName, NotMoved(i, TFileOutcome::Failed), WhyOf(i));
        inTemp_[i] = false;
        stays_[i] = false;
        Stamp(i, newPath);
        Finish(i, newName, TFileOutcome::Renamed);
    }

    bool MayOverwrite(const std::string& oldName, const std::string& newName, const std::string& newPath) {
        if (remembered_ == Remembered::OverwriteAll) return true;
        if (remembered_ == Remembered::RefuseAll) return false;
        switch (host_.ConfirmOverwrite(oldName, newName, FateOfReplaced(trash_, newPath))) {
        case TOverwriteAnswer::oaYes: return true;
        case TOverwriteAnswer::oaYesToAll: remembered_ = Remembered::OverwriteAll; return true;
        case TOverwriteAnswer::oaNoToAll: remembered_ = Remembered::RefuseAll; return false;
        case TOverwriteAnswer::oaNo: break;
        }
        return false;
    }

    // The file in the way goes to the trash, its place there recorded first.
    bool Replace(std::size_t i, const std::string& newPath, const std::string& newName) {
        std::string trashed;
        const auto recorded = [&](const std::string& place) { return observer_.WillTrash(newPath, place); };
        switch (ReplaceThroughTrash(From(i), newPath, fs_, trash_, recorded, trashed)) {
        case TReplaceResult::Replaced: return true;
        case TReplaceResult::NotTrashed: host_.NotTrashed(newName); break;
        case TReplaceResult::NotRecorded: stopped_ = journalBroke_ = true; break;
        case TReplaceResult::MoveFailed: NoteFailure(i); break;
        }
        return false;
    }

    // Moves the file back to its old name; `outcome` when that works.
    TFileOutcome ReturnHome(std::size_t i, TFileOutcome outcome) {
        if (!fs_.MoveEntry(WorkPath(i), OldPath(i))) return TFileOutcome::LeftInTemp;
        inTemp_[i] = false;
        return outcome;
    }

    // File i's time from its own date, planned with the names.
    void Stamp(std::size_t i, const std::string& path) {
        if (UpdateTimeAndAttributes(path, settings_, attributeValue_, fs_, DateAt(dates_, i))) return;
        const TFailure why = fs_.LastFailure();
        if (why == TFailure::Other) host_.SystemSaid(fs_.LastFailureText());
        host_.StampFailed(path.substr(path.find_last_of(fs_.Separator()) + 1), why);
    }

    // Whether another file of the batch has `name` now, taken or still its
    // own: then `i` fails rather than overwrite it, whatever the answer
    // would be. Asked only when a name is found taken, so the tables are
    // made then, and kept from then on.
    bool HeldByAnother(std::size_t i, std::string_view name) {
        if (!byLandedName_) {
            byLandedName_.emplace(fs_.FoldsCase(), names_.size());
            for (std::size_t j = 0; j < names_.size(); ++j)
                if (landed_[j]) NoteLanded(j);
        }
        // One that keeps its name is in the way as a file outside the batch.
        const TNameTable::Hit taken = byLandedName_->Find(byLandedName_->KeyOf(name));
        if (taken.found) return taken.value != i && !stays_[taken.value];
        const TNameTable& olds = OldNames();
        const TNameTable::Hit own = olds.Find(olds.KeyOf(name));
        return own.found && own.value != i && AtOldName(own.value) && !stays_[own.value];
    }
    const TNameTable& OldNames() {
        if (!byOldName_) {
            byOldName_.emplace(TNameTable::Over(names_, fs_.FoldsCase()));
            for (std::size_t j = 0; j < names_.size(); ++j) {
                const TNameTable::Key key = byOldName_->KeyOf(names_[j]);
                if (!byOldName_->Find(key).found)
                    byOldName_->AddNew(key, TNameTable::Kind::File, static_cast<std::uint32_t>(j));
            }
        }
        return *byOldName_;
    }
    // The file of the batch that keeps `name`, its own, when one does.
    std::optional<std::size_t> KeeperAt(std::string_view name) {
        const TNameTable& olds = OldNames();
        const TNameTable::Hit own = olds.Find(olds.KeyOf(name));
        if (!own.found || !stays_[own.value]) return std::nullopt;
        return own.value;
    }
    // A listed file the batch has not moved is taken to be where it was.
    bool AtOldName(std::size_t j) const { return !inTemp_[j] && !landed_[j] && !Stranded(j); }
    // Where file j is, once it has taken a name: a stranded file keeps the
    // one it could not leave; every other the one the plan gave it.
    std::string_view LandedName(std::size_t j) const {
        for (const auto& [file, name] : stranded_)
            if (file == j) return name;
        return plan_.NewName(j);
    }
    void NoteLanded(std::size_t j) {
        byLandedName_->Add(byLandedName_->KeyOf(LandedName(j)), TNameTable::Kind::File,
                           static_cast<std::uint32_t>(j));
    }
    void Landed(std::size_t i) {
        chained_[i] = true;
        landed_[i] = true;
        if (byLandedName_) NoteLanded(i);
    }

    // A file passed over: not there, not a plain name, or one that could
    // not go into the temporary folder.
    TFailure SkippedWhy(std::size_t i) const {
        if (WhyOf(i) != TFailure::None) return WhyOf(i);
        if (!IsPlainName(names_[i])) return TFailure::BadName;
        return plan_.Route(i) == TRoute::Missing ? TFailure::NotFound : TFailure::None;
    }

    // A new name the volume cannot hold: too long, or with a character or
    // form no name may have.
    static TFailure InvalidNameWhy(std::string_view name) {
        const bool malformed = name.empty() || name == "." || name == ".." ||
                               name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos;
        return !malformed && name.size() > kMaxNameBytes ? TFailure::NameTooLong : TFailure::BadName;
    }

    // `why` tells a failed, stranded or skipped file's reason.
    void Finish(std::size_t i, const std::string& newName, TFileOutcome outcome,
                TFailure why = TFailure::None) {
        if (outcome == TFileOutcome::Renamed && i < landed_.size() && !landed_[i]) {
            landed_[i] = true;
            if (byLandedName_) NoteLanded(i);
        }
        observer_.FileDone(i, newName, outcome);
        if (outcome == TFileOutcome::Failed || outcome == TFileOutcome::LeftInTemp ||
            outcome == TFileOutcome::Skipped) {
            if (why == TFailure::Other) host_.SystemSaid(SaidOf(i));
            host_.FileFailed(names_[i], newName, outcome, why);
        } else {
            host_.FileFinished(names_[i], newName, outcome);
        }
    }

    // After an error of the host, files moved ahead of their turn stay at
    // their new names, as the journal has them.
    void LandAhead() {
        if (!ahead_) return;
        for (std::size_t i = reached_; i < names_.size(); ++i)
            if (ahead_->MadeAhead(i)) inTemp_[i] = false;
        ahead_.reset();
    }

    // After an unexpected error: every file not yet handled goes home.
    void ReturnUnfinished() {
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (inTemp_[i]) ReturnHome(i, TFileOutcome::Failed);
    }

    void FinishTemp() {
        if (!temp_.empty() && !fs_.RemoveFolder(temp_)) host_.ReportFilesLeft(temp_);
    }

    const std::string& folder_;
    const std::vector<std::string>& names_;
    const TRenameSettings& settings_;
    TRenameHost& host_;
    IFileSystem& fs_;
    NoObserver noObserver_;
    TBatchObserver& observer_;
    ITrash* trash_;
    const std::atomic<bool>* stop_;
    bool stopped_ = false;
    bool journalBroke_ = false; // a record could not be written: stopped for it
    const std::vector<std::string_view>* folderFiles_;
    const TFileDates ownDates_;             // read by the batch when the caller gave none
    const TFileDates* dates_;               // the caller's or its own, fitting the list; null when none fits
    std::shared_ptr<const TPlanBase> held_; // with NumberConflicts: the names outside the batch
    TBatchPlanner planner_;
    const unsigned attributeValue_;
    Remembered remembered_ = Remembered::None;
    std::string temp_;
    std::unique_ptr<TFolderPin> folderPin_;
    std::unique_ptr<TFolderPin> tempPin_;
    std::vector<bool> inTemp_;
    std::vector<bool> chained_; // at its new name, renamed with its chain or cycle
    std::vector<TFailure> why_; // why each file's last move failed; empty until one did
    std::size_t reached_ = 0;   // the file whose turn it is in list order
    bool exchanges_ = true;     // until the file system refuses one
    // A file of a cycle cut short, left at the first file's name.
    struct Displaced {
        std::uint32_t file;
        std::uint32_t at;
    };
    std::optional<Displaced> displaced_;
    // Files that stayed out of the temporary folder under a name not theirs.
    // A deque: the table of names taken views them.
    std::deque<std::pair<std::size_t, std::string>> stranded_;
    // Which files have taken a name, and by that name once asked.
    std::vector<bool> landed_;
    // Files that keep their names where they are, until another file of the
    // batch overwrites one of them.
    std::vector<bool> stays_;
    std::vector<bool> overwritten_;
    std::vector<bool> caseHeld_; // wanting the name a change of case comes back to; empty when none
    std::optional<TNameTable> byLandedName_;
    std::optional<TNameTable> byOldName_;
    TBatchPlan plan_;        // the names and routes the batch follows
    bool moveFirst_ = false; // try the move before asking what is in the way
    const int movesInFlight_;
    std::optional<TMovesAhead> ahead_; // moves made side by side on a share
    std::function<bool(std::size_t)> aheadWhich_ = [](std::size_t) { return false; };
    bool aheadIntoTemp_ = false;
    bool askedAgain_ = true;   // the volume was asked again after the first move
    std::string folderPrefix_; // the folder with its separator, once exchanges begin
    std::string otherPath_;
    // The system's own words for a failed move whose reason is Other, by file.
    std::vector<std::pair<std::size_t, std::string>> said_;
    // Why the folder could not be listed, when it could not.
    std::optional<TFailure> unreadable_;
};

} // namespace

bool ExecuteRename(const std::string& folder, const std::vector<std::string>& names,
                   const TRenameSettings& settings, TRenameHost& host, IFileSystem& fs) {
    return ExecuteRename(folder, names, settings, host, fs, TBatchExtras{});
}

bool ExecuteRename(const std::string& folder, const std::vector<std::string>& names,
                   const TRenameSettings& settings, TRenameHost& host, IFileSystem& fs,
                   const TBatchExtras& extras) {
    const TBatchStatus status = RunRenameBatch(folder, names, settings, host, fs, extras);
    return status != TBatchStatus::NoTempFolder && status != TBatchStatus::FolderUnreadable;
}

TBatchStatus RunRenameBatch(const std::string& folder, const std::vector<std::string>& names,
                            const TRenameSettings& settings, TRenameHost& host, IFileSystem& fs,
                            const TBatchExtras& extras) {
    Batch batch(folder, names, settings, host, fs, extras);
    if (!NamesChange(settings, extras.given)) return batch.RunInPlace();
    const bool direct = extras.strategy == TBatchStrategy::DirectWherePossible && batch.PlanDirect();
    if (const auto why = batch.Unreadable()) {
        host.FolderUnreadable(*why);
        return TBatchStatus::FolderUnreadable;
    }
    const TBatchStatus status = direct ? batch.RunDirect() : batch.RunThrough();
    // Nothing was touched after the folder could not be made: the last
    // failure is still the one that made it fail.
    if (status == TBatchStatus::NoTempFolder) host.TempFolderFailed(fs.LastFailure());
    return status;
}

} // namespace yotsubane
