// SPDX-License-Identifier: MIT
#include "FolderRuns.h"
#include "GivenNames.h"
#include "platform/Messages.h"

#include <algorithm>

#include "BatchSummary.h"
#include "ExecuteRename.h"
#include "FailureText.h"
#include "FinishingJournal.h"
#include "FolderHold.h"
#include "HistoryStore.h"
#include "JournalWriter.h"
#include "RecordedMoves.h"
#include "Restore.h"
#include "TreeJournal.h"
#include "TreeRuns.h"
#include "platform/FileSystem.h"
#include "platform/JournalFile.h"

namespace yotsubane {
namespace detail {

// Why the folder's lock file cannot be trusted; empty when it can.
std::string LockProblem(const std::string& journalPath) {
    const std::string lock = LockPathFor(journalPath);
    const std::string problem = StateFileProblem(lock, CurrentUser());
    if (problem.empty()) return {};
    return Format(Text("ロックファイル %1: %2"), {lock, problem});
}

// `forBatch`: a finished journal is only to be replaced, so it is not read
// through.
Held Hold(const std::string& folder, const TJournalPlace& place, IFileSystem& fs, bool forBatch) {
    Held held;
    if (!PrepareStateFolder(place.stateFolder).empty()) {
        held.refused = TBatchStatus::JournalFailed;
        return held;
    }
    const std::string path = JournalPathFor(place.stateFolder, folder, fs);
    if (std::string problem = LockProblem(path); !problem.empty()) {
        held.last.path = path;
        held.last.problem = std::move(problem);
        held.refused = TBatchStatus::BadJournal;
        return held;
    }
    bool taken = false;
    held.lock = TFileLock::TryLock(LockPathFor(path), &taken);
    if (!held.lock) {
        // A lock that cannot be made (a full or read-only state folder) is
        // no other run's.
        held.refused = taken ? TBatchStatus::Busy : TBatchStatus::JournalFailed;
        return held;
    }
    // The last run's journal goes to its place in the history first: the
    // folder's journal is then the one of this run alone.
    held.history = ReadHistoryFile(path);
    if (!held.history.problem.empty()) {
        held.last.path = path;
        held.last.problem = held.history.problem;
        held.refused = TBatchStatus::BadJournal;
        return held;
    }
    if (!SettleHistory(held.history, place.historyLimit)) {
        held.refused = TBatchStatus::JournalFailed;
        return held;
    }
    if (forBatch) {
        const TStateFile read = ReadStateFile(path, CurrentUser());
        if (read.problem.empty() && (!read.text || EndsFinished(*read.text))) {
            held.last.path = path;
            return held;
        }
    }
    held.last = LoadFolderJournal(folder, place, fs);
    if (!held.last.problem.empty()) held.refused = TBatchStatus::BadJournal;
    return held;
}

// A journal of the state folder, with the trust and the checks that the
// folder's own journal gets.
TFolderJournal LoadJournalAt(const std::string& path, const std::string& folder, IFileSystem& fs) {
    TFolderJournal last;
    last.path = path;
    TStateFile read = ReadStateFile(last.path, CurrentUser());
    last.problem = std::move(read.problem);
    if (!read.text) return last;
    if (IsTreeJournal(*read.text)) return LoadTreeJournal(std::move(last), *read.text, folder, fs);
    TJournalText parsed = ParseJournal(*read.text);
    last.problem = std::move(parsed.problem);
    // A journal is for one folder, under any of its spellings; a clash of
    // hashes must not act on another.
    if (parsed.journal && fs.FolderKey(parsed.journal->folder) != fs.FolderKey(folder)) return last;
    last.journal = std::move(parsed.journal);
    if (!last.journal) return last;
    for (const auto& e : last.journal->entries) {
        if (e.name.empty() || fs.IsValidName(e.name)) continue;
        last.problem = Format(Text("フォルダの中のファイル名ではない名前があります: %1"), {e.name});
        last.journal.reset();
        break;
    }
    return last;
}

TReverseResult FromOutcome(TRestoreOutcome outcome) {
    TReverseResult result;
    result.restored = outcome.restored;
    result.leftAlone = std::move(outcome.leftAlone);
    result.leftAlone.insert(result.leftAlone.end(), outcome.missing.begin(), outcome.missing.end());
    result.why = std::move(outcome.why);
    result.why.resize(result.leftAlone.size(), TFailure::NotFound);
    result.said = std::move(outcome.said);
    result.said.resize(result.leftAlone.size());
    result.tempLeft = std::move(outcome.tempLeft);
    result.steps = std::move(outcome.steps);
    result.notStamped = std::move(outcome.notStamped);
    result.stampWhy = std::move(outcome.stampWhy);
    result.stampSaid = std::move(outcome.stampSaid);
    if (!outcome.unreadable.empty()) {
        result.status = TBatchStatus::FolderUnreadable;
        result.unreadable = std::move(outcome.unreadable);
        result.unreadableWhy = outcome.unreadableWhy;
    }
    return result;
}

TReverseResult Refused(TBatchStatus status) {
    TReverseResult result;
    result.status = status;
    return result;
}

// A record cut off at the end (by a power cut) is dropped before anything
// is appended, so that the next record cannot run into it.
std::optional<TJournalFile> OpenToAppend(const std::string& path) {
    const auto text = ReadOwnFile(path);
    if (text && !text->empty() && text->back() != '\n')
        return TJournalFile::Replace(path, std::string_view(*text).substr(0, text->rfind('\n') + 1));
    return TJournalFile::OpenForAppend(path);
}

bool AnyStamp(const TJournal& j) {
    for (const auto& e : j.entries)
        if (e.stamp) return true;
    return false;
}

} // namespace detail
namespace {
using namespace detail;

// The batch with its journal at `path`.
TBatchStatus RunWithJournal(const std::string& folder, const std::vector<std::string>& names,
                            const TRenameSettings& settings, TRenameHost& host, IFileSystem& fs,
                            const std::string& path, TBatchExtras extras,
                            const std::vector<TFileId>* listedIds) {
    // Where files change identity when renamed, the journal follows them
    // through every move instead.
    const TVolumeFacts volume = fs.VolumeOf(folder);
    const bool byNames = !volume.stableIds;
    // A volume whose renames touch the time (fusefat) needs the times kept
    // for an undo, as if the batch set them.
    const bool stamps = settings.Timestamp || settings.Attribute || !volume.renameKeepsTime;
    TJournalWriter journal(path, fs, stamps, listedIds, byNames);
    extras.observer = &journal;
    const auto run = [&]() {
        if (!byNames) return RunRenameBatch(folder, names, settings, host, fs, extras);
        TRecordedFileSystem recorded(fs, folder, journal);
        std::optional<TRecordedTrash> recordedTrash;
        if (extras.trash) recordedTrash.emplace(*extras.trash, recorded, journal);
        if (extras.trash) extras.trash = &*recordedTrash;
        return RunRenameBatch(folder, names, settings, host, recorded, extras);
    };
    const TBatchStatus status = run();
    if (const auto why = journal.FolderUnreadable(); why && status == TBatchStatus::JournalFailed) {
        host.FolderUnreadable(*why);
        return TBatchStatus::FolderUnreadable;
    }
    return journal.EndMissing() ? TBatchStatus::EndNotWritten : status;
}

// Takes the folder from where `j`'s run left it back to its start, with a
// journal of its own at the folder's journal name, which the history keeps
// for the opposite step.
TReverseResult Reverse(Held& held, const TJournal& j, THistoryOp op, int id, IFileSystem& fs,
                       const TJournalPlace& place, TRenameHost* host) {
    if (!BeginRun(held.history, op, id)) return Refused(TBatchStatus::JournalFailed);
    TRestoreOutcome outcome;
    bool ended = false;
    {
        // Cut off, this journal is recovered to where the run left the folder.
        TJournal present = PresentState(j, fs, AnyStamp(j));
        present.tempFolders = j.tempFolders;
        auto file = TJournalFile::Replace(held.last.path, StartBlock(present), kEndRoom);
        if (!file) {
            // Not written, the next run drops the pending run: no journal.
            (void)FinishRun(held.history, place.historyLimit);
            return Refused(TBatchStatus::JournalFailed);
        }
        TJournalAppender log(std::move(file));
        outcome = RestoreJournal(j, fs, place.trash, log, false, host);
        // What the files brought out of the trash look like now, for the
        // redo to tell whether they were changed since.
        // Not kept, the redo sends those files back unasked, as it does
        // for an older undo's journal, which had none.
        if (const std::string back = BroughtBackRecords(j, present, fs); !back.empty())
            (void)log.Append(back);
        ended = log.AppendEnd(outcome.restored);
    } // closed before it is renamed: Windows keeps an open file
    // Not taken in, the run is still pending, to be taken in by the next.
    (void)FinishRun(held.history, place.historyLimit);
    TReverseResult result = FromOutcome(std::move(outcome));
    if (!ended && result.status == TBatchStatus::Done) result.status = TBatchStatus::EndNotWritten;
    return result;
}

// The entry that `op` acts on next: its journal undone (or its undo undone).
TReverseResult ReverseEntry(const TFolderRequest& request, THistoryOp op) {
    IFileSystem& fs = request.fs;
    Held held = Hold(request.folder, request.place, fs);
    if (held.refused != TBatchStatus::Done) return Refused(held.refused);
    if (held.last.Interrupted()) return Refused(TBatchStatus::Unfinished);
    const THistory& h = held.history.history;
    const THistoryEntry* entry = op == THistoryOp::Undo ? h.NextUndo() : h.NextRedo();
    if (!entry) return {};
    const int id = entry->id;
    const TFolderJournal loaded =
        LoadJournalAt(HistoryFilePath(held.history, op == THistoryOp::Undo ? entry->journal : entry->redo),
                      request.folder, fs);
    if (!loaded.problem.empty() || !loaded.journal || !loaded.journal->ended)
        return Refused(TBatchStatus::BadJournal);
    if (loaded.tree) return ReverseTree(held, *loaded.tree, op, id, request);
    if (request.planOnly) {
        TJournalAppender none(std::nullopt);
        return FromOutcome(RestoreJournal(*loaded.journal, fs, request.place.trash, none, true));
    }
    return Reverse(held, *loaded.journal, op, id, fs, request.place, request.host);
}

// An undo or redo cut off, and the journal it was undoing: recovery takes
// each file on to where that journal began. Without it (an older version's
// undo, or a history that lost it), the run is taken back as a batch is.
struct CutOffReverse {
    std::optional<TJournal> target;
    int files = 0;          // the entry's files, as its end record tells them
    bool untrusted = false; // the target is there but cannot be trusted
};

CutOffReverse CutOffReverseOf(const Held& held, const std::string& folder, IFileSystem& fs) {
    CutOffReverse cut;
    const THistory& h = held.history.history;
    if (held.last.journal->kind != TJournalKind::Undo || !h.pending || h.pending->op == THistoryOp::Batch)
        return cut;
    const auto entry = std::find_if(h.entries.begin(), h.entries.end(),
                                    [&](const THistoryEntry& e) { return e.id == h.pending->id; });
    if (entry == h.entries.end()) return cut;
    const std::string& file = h.pending->op == THistoryOp::Undo ? entry->journal : entry->redo;
    if (file.empty()) return cut;
    TFolderJournal loaded = LoadJournalAt(HistoryFilePath(held.history, file), folder, fs);
    cut.untrusted = !loaded.problem.empty() || (loaded.journal && !loaded.journal->ended);
    if (cut.untrusted || !loaded.journal) return cut;
    cut.target = std::move(loaded.journal);
    cut.files = entry->files;
    return cut;
}

// The cut-off undo or redo finished, its records appended to its own
// journal; once every file is where it was going, the journal ends and the
// history takes the run in, as if it had never been cut off.
TReverseResult FinishReverse(Held& held, const TJournal& target, int files, IFileSystem& fs,
                             const TJournalPlace& place, bool planOnly) {
    const TJournal finishing = FinishingJournal(*held.last.journal, target);
    TRestoreOutcome outcome;
    {
        TJournalAppender log(planOnly ? std::nullopt : OpenToAppend(held.last.path));
        outcome = RestoreJournal(finishing, fs, place.trash, log, planOnly);
        // The files of the whole run, not of its last part: a run that
        // changed nothing would be dropped by the history.
        // Without its end the journal stays one cut off, finished again by
        // the next recovery, which finds every file there already.
        if (!planOnly && outcome.Complete())
            (void)log.Append(EndRecord(std::max({outcome.restored, files, 1})));
    } // closed before the history takes it in: Windows keeps an open file
    // Not taken in, the run is still pending, to be taken in by the next.
    if (!planOnly && outcome.Complete()) (void)FinishRun(held.history, place.historyLimit);
    return FromOutcome(std::move(outcome));
}

} // namespace

TBatchStatus RunBatch(const TFolderRequest& request) {
    const std::string& folder = request.folder;
    const std::vector<std::string>& names = *request.names;
    const TRenameSettings& settings = *request.settings;
    TRenameHost& host = *request.host;
    IFileSystem& fs = request.fs;
    const TJournalPlace& place = request.place;
    TBatchExtras extras;
    extras.trash = place.trash;
    extras.stop = place.stop;
    extras.folderFiles = request.folderFiles;
    extras.dates = request.dates;
    extras.movesInFlight = place.movesInFlight;
    extras.given = request.given;
    if (place.stateFolder.empty()) return RunRenameBatch(folder, names, settings, host, fs, extras);
    Held held = Hold(folder, place, fs, true);
    if (held.refused != TBatchStatus::Done) return held.refused;
    if (held.last.Interrupted()) return TBatchStatus::Unfinished;
    if (!place.keepJournal) {
        // An older journal must not undo this batch's files later.
        if (!RemoveFile(held.last.path) && PathExists(held.last.path)) return TBatchStatus::JournalFailed;
        if (!ForgetHistory(held.history)) return TBatchStatus::JournalFailed;
        return RunRenameBatch(folder, names, settings, host, fs, extras);
    }
    THistoryEntry made;
    made.time = Now();
    made.folder = folder;
    made.summary = BatchSummary(settings, request.given ? request.given->size() : 0);
    if (!BeginRun(held.history, THistoryOp::Batch, 0, std::move(made))) return TBatchStatus::JournalFailed;
    const TBatchStatus status =
        RunWithJournal(folder, names, settings, host, fs, held.last.path, extras, request.listedIds);
    // Not taken in, the run is still pending, to be taken in by the next.
    (void)FinishRun(held.history, place.historyLimit);
    return status;
}

TFolderJournal LoadFolderJournal(const std::string& folder, const TJournalPlace& place, IFileSystem& fs) {
    if (place.stateFolder.empty() || folder.empty()) return {};
    const std::string path = JournalPathFor(place.stateFolder, folder, fs);
    // A journal or lock that someone else could have put there is not acted on.
    if (std::string problem = LockProblem(path); !problem.empty()) {
        TFolderJournal last;
        last.path = path;
        last.problem = std::move(problem);
        return last;
    }
    TFolderJournal last = LoadJournalAt(path, folder, fs);
    if (last.Interrupted() && last.journal->kind == TJournalKind::Undo) {
        const THistoryFile history = ReadHistoryFile(path);
        if (history.history.pending) last.cutOff = history.history.pending->op;
    }
    return last;
}

TFolderHistory LoadHistory(const std::string& folder, const TJournalPlace& place, IFileSystem& fs) {
    if (place.stateFolder.empty() || folder.empty()) return {};
    const THistoryFile file = ReadHistoryFile(JournalPathFor(place.stateFolder, folder, fs));
    return {SettledView(file, place.historyLimit), file.problem};
}

bool FolderBusy(const std::string& folder, const TJournalPlace& place, const IFileSystem& fs) {
    if (place.stateFolder.empty()) return false;
    const std::string lock = LockPathFor(JournalPathFor(place.stateFolder, folder, fs));
    bool taken = false;
    return !TFileLock::TryLock(lock, &taken).has_value() && taken;
}

TReverseResult UndoBatch(const TFolderRequest& request) { return ReverseEntry(request, THistoryOp::Undo); }

TReverseResult RedoBatch(const TFolderRequest& request) { return ReverseEntry(request, THistoryOp::Redo); }

TReverseResult RecoverBatch(const TFolderRequest& request) {
    const std::string& folder = request.folder;
    IFileSystem& fs = request.fs;
    const TJournalPlace& place = request.place;
    const bool planOnly = request.planOnly;
    Held held = Hold(folder, place, fs);
    if (held.refused != TBatchStatus::Done) return Refused(held.refused);
    if (!held.last.Interrupted()) return {};
    if (held.last.tree) return RecoverTree(held, request);
    const CutOffReverse cut = CutOffReverseOf(held, folder, fs);
    if (cut.untrusted) return Refused(TBatchStatus::BadJournal);
    if (cut.target) return FinishReverse(held, *cut.target, cut.files, fs, place, planOnly);
    TRestoreOutcome outcome;
    {
        TJournalAppender log(planOnly ? std::nullopt : OpenToAppend(held.last.path));
        outcome = RestoreJournal(*held.last.journal, fs, place.trash, log, planOnly);
    } // closed before it goes: Windows keeps an open file
    if (!planOnly && outcome.Complete()) {
        // A journal left is recovered again, and finds every file home.
        (void)RemoveFile(held.last.path);
        // The run taken back leaves the history as it was before it; not
        // written, the next run takes it in.
        (void)FinishRun(held.history, place.historyLimit);
    }
    return FromOutcome(std::move(outcome));
}

} // namespace yotsubane
