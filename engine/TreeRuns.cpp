// SPDX-License-Identifier: MIT
#include "TreeRuns.h"
#include "platform/Messages.h"

#include <algorithm>
#include <set>

#include "BatchSummary.h"
#include "ExecuteRename.h"
#include "FinishingJournal.h"
#include "FolderHold.h"
#include "HistoryStore.h"
#include "JournalWriter.h"
#include "RecordedMoves.h"
#include "TreeJournal.h"

namespace yotsubane {
namespace {

using namespace detail;

// A batch's host told of one folder's files by their paths in the tree, its
// progress a share of the whole run.
class TFolderHost : public TRenameHost {
public:
    TFolderHost(TRenameHost& inner, IFileSystem& fs, const std::string& relative, std::size_t before,
                std::size_t files, std::size_t total)
        : inner_(inner), fs_(fs), relative_(relative), before_(before), files_(files),
          total_(std::max<std::size_t>(total, 1)) {}
    // A folder listed as an item is never overwritten nor overwrites: a
    // name held is refused, with no question.
    void ListFolders(const TTreeFolder& f) {
        folder_ = &f;
        for (std::size_t i = 0; i < f.whole.size(); ++i)
            if (f.whole[i]) folders_.insert(f.names[i]);
    }

    void ShowProgress(int percent) override {
        const std::size_t done = before_ * 100 + files_ * static_cast<std::size_t>(percent);
        inner_.ShowProgress(static_cast<int>(done / total_));
    }
    TOverwriteAnswer ConfirmOverwrite(const std::string& oldName, const std::string& newName,
                                      const TOverwriteFate& fate) override {
        if (folder_ && (folders_.count(oldName) || fs_.FolderExists(fs_.JoinPath(folder_->path, newName))))
            return TOverwriteAnswer::oaNo;
        return inner_.ConfirmOverwrite(InTree(oldName), InTree(newName), fate);
    }
    void ReportFilesLeft(const std::string& tempFolderPath) override {
        inner_.ReportFilesLeft(tempFolderPath);
    }
    void FileFinished(std::string_view listedName, std::string_view newName, TFileOutcome outcome) override {
        inner_.FileFinished(InTree(listedName), newName.empty() ? std::string() : InTree(newName), outcome);
    }
    void FileFailed(std::string_view listedName, std::string_view newName, TFileOutcome outcome,
                    TFailure why) override {
        inner_.FileFailed(InTree(listedName), newName.empty() ? std::string() : InTree(newName), outcome,
                          why);
    }
    void StampFailed(std::string_view name, TFailure why) override { inner_.StampFailed(InTree(name), why); }
    void NotTrashed(std::string_view newName) override { inner_.NotTrashed(InTree(newName)); }
    void TempFolderFailed(TFailure why) override { inner_.TempFolderFailed(why); }

private:
    std::string InTree(std::string_view name) const {
        return relative_.empty() ? std::string(name) : fs_.JoinPath(relative_, name);
    }
    TRenameHost& inner_;
    IFileSystem& fs_;
    const std::string& relative_;
    std::size_t before_;
    std::size_t files_;
    std::size_t total_;
    const TTreeFolder* folder_ = nullptr;
    std::set<std::string, std::less<>> folders_;
};

// The folder at `path` is still the one read (or recorded) as `id`; where
// the volume keeps no identities, that a folder is there.
bool SameFolder(IFileSystem& fs, const std::string& path, TFileId id, bool stableIds) {
    if (!id.Known() || !stableIds) return fs.FolderExists(path);
    const auto now = fs.FileIdOf(path);
    return now && *now == id;
}

std::string InTree(const IFileSystem& fs, const std::string& relative, const std::string& name) {
    return relative.empty() ? name : fs.JoinPath(relative, name);
}

// The locks of the folders other than the opened one (whose lock the run
// holds already), in the order of their files' names, so that two runs
// over folders in common meet them in one order. Each folder's own journal
// must be finished.
TBatchStatus LockOthers(const std::string& folder, const std::vector<std::string>& paths,
                        const TJournalPlace& place, IFileSystem& fs, std::vector<TFileLock>& locks) {
    std::vector<std::pair<std::string, std::string>> byLock; // lock file, folder
    for (const auto& path : paths) {
        if (fs.FolderKey(path) == fs.FolderKey(folder)) continue;
        byLock.emplace_back(LockPathFor(JournalPathFor(place.stateFolder, path, fs)), path);
    }
    std::sort(byLock.begin(), byLock.end());
    byLock.erase(std::unique(byLock.begin(), byLock.end()), byLock.end());
    for (const auto& [lockPath, path] : byLock) {
        if (!LockProblem(JournalPathFor(place.stateFolder, path, fs)).empty())
            return TBatchStatus::BadJournal;
        bool taken = false;
        auto lock = TFileLock::TryLock(lockPath, &taken);
        if (!lock) return taken ? TBatchStatus::Busy : TBatchStatus::JournalFailed;
        locks.push_back(std::move(*lock));
        const TFolderJournal own = LoadFolderJournal(path, place, fs);
        if (!own.problem.empty()) return TBatchStatus::BadJournal;
        if (own.Interrupted()) return TBatchStatus::Unfinished;
    }
    return TBatchStatus::Done;
}

// The histories of the folders other than the opened one: their batches
// no longer match their files once the tree's batch renamed them, and an
// undo of one would put its files back to names older than the tree's.
bool ForgetOthers(const std::string& folder, const std::vector<std::string>& paths,
                  const TJournalPlace& place, const IFileSystem& fs) {
    for (const auto& path : paths) {
        if (fs.FolderKey(path) == fs.FolderKey(folder)) continue;
        const std::string journal = JournalPathFor(place.stateFolder, path, fs);
        THistoryFile history = ReadHistoryFile(journal);
        if (!history.problem.empty() || !ForgetHistory(history)) return false;
        // A finished journal that no history names would become an entry.
        if (!RemoveFile(journal) && PathExists(journal)) return false;
    }
    return true;
}

std::size_t ListedFiles(const std::vector<TTreeFolder>& folders) {
    std::size_t total = 0;
    for (const auto& f : folders) total += f.names.size();
    return total;
}

bool SameFolder(IFileSystem& fs, const std::string& path, TFileId id) {
    return SameFolder(fs, path, id, fs.VolumeOf(path).stableIds);
}

// One folder's batch, its part written into `tree` when there is one.
TBatchStatus RunFolder(const TTreeRequest& r, const TTreeFolder& f, const TVolumeFacts& volume,
                       TFolderHost& host, TJournalFile* tree, int part, int& changed, bool& wrote) {
    IFileSystem& fs = r.fs;
    const TRenameSettings settings = FolderSettings(*r.settings, f);
    std::vector<std::string_view> folderFiles(f.names.begin(), f.names.end());
    folderFiles.insert(folderFiles.end(), f.others.begin(), f.others.end());
    TBatchExtras extras;
    extras.trash = r.place.trash;
    extras.stop = r.place.stop;
    extras.movesInFlight = r.place.movesInFlight;
    extras.folderFiles = f.listed ? &folderFiles : nullptr;
    extras.dates = f.dates.empty() ? nullptr : &f.dates;
    extras.wholeNames = f.whole.empty() ? nullptr : &f.whole;
    if (!tree) return RunRenameBatch(f.path, f.names, settings, host, fs, extras);
    const bool byNames = !volume.stableIds;
    const bool stamps = settings.Timestamp || settings.Attribute || !volume.renameKeepsTime;
    const bool withIds = f.ids.size() == f.names.size();
    TJournalWriter journal({}, fs, stamps, withIds ? &f.ids : nullptr, byNames);
    journal.AppendTo(*tree, FolderRecord(part, f.relative, f.id), BackToTreeRecord());
    extras.observer = &journal;
    TBatchStatus status = TBatchStatus::Done;
    if (!byNames) {
        status = RunRenameBatch(f.path, f.names, settings, host, fs, extras);
    } else {
        TRecordedFileSystem recorded(fs, f.path, journal);
        std::optional<TRecordedTrash> recordedTrash;
        if (extras.trash) recordedTrash.emplace(*extras.trash, recorded, journal);
        if (extras.trash) extras.trash = &*recordedTrash;
        status = RunRenameBatch(f.path, f.names, settings, host, recorded, extras);
    }
    wrote = journal.Started();
    changed += journal.Changed();
    return journal.EndMissing() ? TBatchStatus::EndNotWritten : status;
}

// The folders in the order they run: deepest first where folders are items
// of the list, so that no path of the batch goes stale; else in list order.
std::vector<const TTreeFolder*> RunOrder(const std::vector<TTreeFolder>& folders) {
    std::vector<const TTreeFolder*> order;
    order.reserve(folders.size());
    for (const auto& f : folders) order.push_back(&f);
    const bool items =
        std::any_of(folders.begin(), folders.end(), [](const TTreeFolder& f) { return !f.whole.empty(); });
    if (items)
        std::stable_sort(order.begin(), order.end(),
                         [](const TTreeFolder* a, const TTreeFolder* b) { return a->depth > b->depth; });
    return order;
}

// Every folder in turn; with `tree`, each folder's part and at last the end.
TBatchStatus RunFolders(const TTreeRequest& r, TJournalFile* tree) {
    const std::vector<TTreeFolder>& folders = *r.folders;
    const std::size_t total = ListedFiles(folders);
    std::size_t before = 0;
    int parts = 0;
    int done = 0; // folders whose batch had every file's turn
    int changed = 0;
    TBatchStatus worst = TBatchStatus::Done;
    for (const TTreeFolder* each : RunOrder(folders)) {
        const TTreeFolder& f = *each;
        if (f.names.empty()) continue;
        if (r.place.stop && r.place.stop->load()) {
            worst = TBatchStatus::Stopped;
            break;
        }
        TFolderHost host(*r.host, r.fs, f.shown, before, f.names.size(), total);
        if (!f.whole.empty()) host.ListFolders(f);
        before += f.names.size();
        // Renamed, removed or replaced by someone else since it was read:
        // its files are not where the list says.
        const TVolumeFacts volume = r.fs.VolumeOf(f.path);
        if (!SameFolder(r.fs, f.path, f.id, volume.stableIds)) {
            for (const auto& name : f.names)
                host.FileFailed(name, {}, TFileOutcome::Skipped, TFailure::NotFound);
            continue;
        }
        bool wrote = false;
        const TBatchStatus status = RunFolder(r, f, volume, host, tree, parts + 1, changed, wrote);
        if (wrote) ++parts;
        if (status == TBatchStatus::Done) {
            ++done;
            continue;
        }
        if (worst == TBatchStatus::Done || status == TBatchStatus::EndNotWritten) worst = status;
        if (status == TBatchStatus::Stopped || status == TBatchStatus::JournalFailed ||
            status == TBatchStatus::EndNotWritten)
            break;
    }
    // A folder that could make no temporary folder was left as it was; the
    // others' files moved, so the run did not leave everything untouched.
    if (worst == TBatchStatus::NoTempFolder && done > 0) worst = TBatchStatus::Done;
    // A part without its end leaves the whole run to recovery.
    if (tree && worst != TBatchStatus::EndNotWritten) {
        const bool ended =
            tree->Append(BackToTreeRecord()) && tree->AppendLast(EndRecord(changed)) && tree->Sync();
        if (!ended) return TBatchStatus::EndNotWritten;
    }
    return worst;
}

void AddOutcome(TReverseResult& total, TRestoreOutcome outcome, const IFileSystem& fs,
                const std::string& relative) {
    TReverseResult part = FromOutcome(std::move(outcome));
    total.restored += part.restored;
    for (auto& name : part.leftAlone) total.leftAlone.push_back(InTree(fs, relative, name));
    total.why.insert(total.why.end(), part.why.begin(), part.why.end());
    if (total.tempLeft.empty()) total.tempLeft = std::move(part.tempLeft);
    total.steps.insert(total.steps.end(), part.steps.begin(), part.steps.end());
}

// A folder that is no longer the one recorded: its files are not looked
// for. Also a part whose records could not be written (`why`).
void FolderGone(TReverseResult& total, const TTreeSection& s, const IFileSystem& fs,
                TFailure why = TFailure::NotFound) {
    for (const auto& e : s.journal->entries) {
        if (e.name.empty()) continue;
        total.leftAlone.push_back(InTree(fs, s.relative, e.name));
        total.why.push_back(why);
    }
}

std::vector<std::string> SectionFolders(const TTreeJournal& tree) {
    std::vector<std::string> paths;
    for (const auto& s : tree.sections)
        if (s.journal) paths.push_back(s.journal->folder);
    return paths;
}

// One part of `j`'s reverse: where its files are now, their way back, and
// the end of the part, appended to `log` as part `part`.
void ReversePart(const TTreeSection& s, int part, TJournalAppender& log, const TFolderRequest& request,
                 TReverseResult& total) {
    IFileSystem& fs = request.fs;
    const TJournal& j = *s.journal;
    TJournal present = PresentState(j, fs, AnyStamp(j));
    present.tempFolders = j.tempFolders;
    // Nothing of the folder moves that its part does not name first.
    if (!log.Append(FolderRecord(part, s.relative, s.id) + std::string(WithoutHeader(StartBlock(present)))))
        return FolderGone(total, s, fs, TFailure::Io);
    TRestoreOutcome outcome = RestoreJournal(j, fs, request.place.trash, log, false, request.host);
    // Not kept, the redo sends those files back unasked, as it does for an
    // older undo's journal, which had none.
    if (const std::string back = BroughtBackRecords(j, present, fs); !back.empty()) (void)log.Append(back);
    // Without it the part reads as cut off: the run's end after it tells
    // that it ended, and a recovery finds every file there already.
    (void)log.Append(PartEndRecords(outcome.restored));
    AddOutcome(total, std::move(outcome), fs, s.relative);
}

const TTreeSection* SectionOf(const TTreeJournal& tree, const TTreeSection& like) {
    for (const auto& s : tree.sections)
        if (s.relative == like.relative) return &s;
    return nullptr;
}

// The cut-off undo or redo of a tree taken on to where `target` began: its
// parts ended stay, the one cut off is finished, those not begun are done.
TReverseResult FinishTree(Held& held, const TTreeJournal& cut, const TTreeJournal& target, int files,
                          const TFolderRequest& request) {
    IFileSystem& fs = request.fs;
    TReverseResult total;
    if (request.planOnly) return total;
    std::optional<TJournalFile> file = OpenToAppend(held.last.path);
    // A part cut off before its start mark holds a start block torn: it goes.
    if (!cut.sections.empty() && !cut.sections.back().journal) {
        const auto text = ReadOwnFile(held.last.path);
        file.reset();
        if (text) file = TJournalFile::Replace(held.last.path, text->substr(0, cut.sections.back().begins));
    }
    bool complete = true;
    {
        TJournalAppender log(std::move(file));
        const bool torn = !cut.sections.empty() && !cut.sections.back().journal;
        int parts = static_cast<int>(cut.sections.size()) - (torn ? 1 : 0);
        for (auto s = target.sections.rbegin(); s != target.sections.rend(); ++s) {
            if (!s->journal) continue;
            const TTreeSection* had = SectionOf(cut, *s);
            if (had && had->journal && had->ended) continue;
            if (!SameFolder(fs, s->journal->folder, s->id)) {
                FolderGone(total, *s, fs);
                complete = false;
                continue;
            }
            if (!had || !had->journal) {
                ReversePart(*s, ++parts, log, request, total);
                continue;
            }
            // The records that follow are this part's, or none are written.
            if (!log.Append(FolderRecord(had->index, had->relative, had->id))) {
                complete = false;
                break;
            }
            TRestoreOutcome outcome = RestoreJournal(FinishingJournal(*had->journal, *s->journal), fs,
                                                     request.place.trash, log, false, request.host);
            // Without its end the part stays one cut off, finished again by
            // the next recovery, which finds every file there already.
            if (outcome.Complete()) (void)log.Append(PartEndRecords(std::max(outcome.restored, 1)));
            AddOutcome(total, std::move(outcome), fs, s->relative);
        }
        complete = complete && total.leftAlone.empty() && total.tempLeft.empty() &&
                   log.Append(BackToTreeRecord()) && log.AppendEnd(std::max({total.restored, files, 1}));
    } // closed before the history takes it in: Windows keeps an open file
    // Not taken in, the run is still pending, to be taken in by the next.
    if (complete) (void)FinishRun(held.history, request.place.historyLimit);
    return total;
}

} // namespace

void NumberFolders(std::vector<TTreeFolder>& folders, const TRenameSettings& settings, bool perFolder) {
    std::int64_t next = settings.StartNumber;
    for (auto& f : folders) {
        f.firstNumber = static_cast<int>(perFolder ? settings.StartNumber : next);
        next += static_cast<std::int64_t>(f.names.size()) * settings.NumberStep;
    }
}

TRenameSettings FolderSettings(const TRenameSettings& settings, const TTreeFolder& folder) {
    TRenameSettings own = settings;
    own.StartNumber = folder.firstNumber;
    return own;
}

int NumberedFiles(const std::vector<TTreeFolder>& folders, bool perFolder) {
    std::size_t most = 0;
    for (const auto& f : folders) most = std::max(most, f.names.size());
    return static_cast<int>(perFolder ? most : ListedFiles(folders));
}

TBatchStatus RunTreeBatch(const TTreeRequest& request) {
    const TJournalPlace& place = request.place;
    IFileSystem& fs = request.fs;
    if (place.stateFolder.empty()) return RunFolders(request, nullptr);
    Held held = Hold(request.folder, place, fs, true);
    if (held.refused != TBatchStatus::Done) return held.refused;
    if (held.last.Interrupted()) return TBatchStatus::Unfinished;
    std::vector<std::string> paths;
    for (const auto& f : *request.folders)
        if (!f.names.empty()) paths.push_back(f.path);
    std::vector<TFileLock> locks;
    if (const TBatchStatus locked = LockOthers(request.folder, paths, place, fs, locks);
        locked != TBatchStatus::Done)
        return locked;
    if (!ForgetOthers(request.folder, paths, place, fs)) return TBatchStatus::JournalFailed;
    if (!place.keepJournal) {
        // An older journal must not undo this batch's files later.
        if (!RemoveFile(held.last.path) && PathExists(held.last.path)) return TBatchStatus::JournalFailed;
        if (!ForgetHistory(held.history)) return TBatchStatus::JournalFailed;
        return RunFolders(request, nullptr);
    }
    THistoryEntry made;
    made.time = Now();
    made.folder = request.folder;
    made.summary = BatchSummary(*request.settings);
    if (!BeginRun(held.history, THistoryOp::Batch, 0, std::move(made))) return TBatchStatus::JournalFailed;
    TBatchStatus status = TBatchStatus::JournalFailed;
    {
        const int folders = static_cast<int>(paths.size());
        auto tree = TJournalFile::Replace(held.last.path,
                                          TreeHead(TJournalKind::Batch, request.folder, folders), kEndRoom);
        if (tree) status = RunFolders(request, &*tree);
    } // closed before the history takes it in: Windows keeps an open file
    // Not taken in, the run is still pending, to be taken in by the next.
    (void)FinishRun(held.history, place.historyLimit);
    return status;
}

namespace detail {

TFolderJournal LoadTreeJournal(TFolderJournal last, std::string_view text, const std::string& folder,
                               const IFileSystem& fs) {
    TTreeJournalText parsed = ParseTreeJournal(text, fs);
    last.problem = std::move(parsed.problem);
    if (!parsed.tree || fs.FolderKey(parsed.tree->folder) != fs.FolderKey(folder)) return last;
    TJournal summary;
    summary.kind = parsed.tree->kind;
    summary.folder = parsed.tree->folder;
    summary.started = true;
    summary.ended = parsed.tree->ended;
    summary.changed = parsed.tree->changed;
    for (const auto& s : parsed.tree->sections) {
        if (!s.journal) continue;
        for (const auto& e : s.journal->entries) {
            if (e.name.empty() || fs.IsValidName(e.name)) continue;
            last.problem = Format(Text("フォルダの中のファイル名ではない名前があります: %1"), {e.name});
            return last;
        }
    }
    last.journal = std::move(summary);
    last.tree = std::move(parsed.tree);
    return last;
}

TReverseResult ReverseTree(Held& held, const TTreeJournal& tree, THistoryOp op, int id,
                           const TFolderRequest& request) {
    IFileSystem& fs = request.fs;
    std::vector<TFileLock> locks;
    if (const TBatchStatus locked =
            LockOthers(request.folder, SectionFolders(tree), request.place, fs, locks);
        locked != TBatchStatus::Done)
        return Refused(locked);
    TReverseResult total;
    if (request.planOnly) {
        TJournalAppender none(std::nullopt);
        for (auto s = tree.sections.rbegin(); s != tree.sections.rend(); ++s)
            if (s->journal)
                AddOutcome(total, RestoreJournal(*s->journal, fs, request.place.trash, none, true), fs,
                           s->relative);
        return total;
    }
    if (!BeginRun(held.history, op, id)) return Refused(TBatchStatus::JournalFailed);
    bool ended = false;
    {
        const int folders = static_cast<int>(SectionFolders(tree).size());
        auto file = TJournalFile::Replace(held.last.path, TreeHead(TJournalKind::Undo, tree.folder, folders),
                                          kEndRoom);
        if (!file) {
            // Not written, the next run drops the pending run: no journal.
            (void)FinishRun(held.history, request.place.historyLimit);
            return Refused(TBatchStatus::JournalFailed);
        }
        TJournalAppender log(std::move(file));
        int parts = 0;
        for (auto s = tree.sections.rbegin(); s != tree.sections.rend(); ++s) {
            if (!s->journal) continue;
            if (!SameFolder(fs, s->journal->folder, s->id)) {
                FolderGone(total, *s, fs);
                continue;
            }
            ReversePart(*s, ++parts, log, request, total);
        }
        ended = log.Append(BackToTreeRecord()) && log.AppendEnd(total.restored);
    } // closed before it is renamed: Windows keeps an open file
    // Not taken in, the run is still pending, to be taken in by the next.
    (void)FinishRun(held.history, request.place.historyLimit);
    if (!ended) total.status = TBatchStatus::EndNotWritten;
    return total;
}

namespace {

// The journal an undo or redo cut off was undoing, when the history names
// it: recovery finishes the run toward it. Null when there is none.
std::optional<TReverseResult> FinishCutOff(Held& held, const TTreeJournal& cut,
                                           const TFolderRequest& request) {
    const THistory& h = held.history.history;
    if (cut.kind != TJournalKind::Undo || !h.pending || h.pending->op == THistoryOp::Batch)
        return std::nullopt;
    const auto entry = std::find_if(h.entries.begin(), h.entries.end(),
                                    [&](const THistoryEntry& e) { return e.id == h.pending->id; });
    if (entry == h.entries.end()) return std::nullopt;
    const std::string& name = h.pending->op == THistoryOp::Undo ? entry->journal : entry->redo;
    const TFolderJournal target =
        LoadJournalAt(HistoryFilePath(held.history, name), request.folder, request.fs);
    if (!target.problem.empty() || !target.tree || !target.journal->ended)
        return Refused(TBatchStatus::BadJournal);
    return FinishTree(held, cut, *target.tree, entry->files, request);
}

// Every part taken back, from the last to the first, each part's records
// after a D naming it; whether every file found is home.
bool TakeBackParts(const TTreeJournal& tree, const TFolderRequest& request, TJournalAppender& log,
                   TReverseResult& total) {
    IFileSystem& fs = request.fs;
    bool complete = true;
    for (auto s = tree.sections.rbegin(); s != tree.sections.rend(); ++s) {
        if (!s->journal) continue;
        if (!SameFolder(fs, s->journal->folder, s->id)) {
            FolderGone(total, *s, fs);
            complete = false;
            continue;
        }
        // The records that follow are this part's, or none are written.
        if (!request.planOnly && !log.Append(FolderRecord(s->index, s->relative, s->id))) return false;
        TRestoreOutcome outcome = RestoreJournal(*s->journal, fs, request.place.trash, log, request.planOnly);
        complete = complete && outcome.Complete();
        AddOutcome(total, std::move(outcome), fs, s->relative);
    }
    return complete;
}

} // namespace

TReverseResult RecoverTree(Held& held, const TFolderRequest& request) {
    IFileSystem& fs = request.fs;
    const TTreeJournal& cut = *held.last.tree;
    std::vector<TFileLock> locks;
    if (const TBatchStatus locked = LockOthers(request.folder, SectionFolders(cut), request.place, fs, locks);
        locked != TBatchStatus::Done)
        return Refused(locked);
    // An undo or redo cut off is finished, toward the journal it undid.
    if (auto finished = FinishCutOff(held, cut, request)) return std::move(*finished);
    // A batch (or an undo the history knows nothing of) taken back to its
    // start: every part, its end passed over.
    const auto text = ReadOwnFile(held.last.path);
    TTreeJournalText parsed = text ? ParseTreeJournal(*text, fs, true) : TTreeJournalText{};
    if (!parsed.tree) return Refused(TBatchStatus::BadJournal);
    TReverseResult total;
    bool complete = false;
    {
        TJournalAppender log(request.planOnly ? std::nullopt : OpenToAppend(held.last.path));
        complete = TakeBackParts(*parsed.tree, request, log, total);
    } // closed before it goes: Windows keeps an open file
    if (!request.planOnly && complete) {
        // A journal left is recovered again, and finds every file home.
        (void)RemoveFile(held.last.path);
        // The run taken back leaves the history as it was before it; not
        // written, the next run takes it in.
        (void)FinishRun(held.history, request.place.historyLimit);
    }
    return total;
}

} // namespace detail
} // namespace yotsubane
