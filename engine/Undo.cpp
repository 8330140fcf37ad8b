// SPDX-License-Identifier: MIT
#include "Undo.h"
#include "platform/Messages.h"

#include "ExecuteRename.h"
#include "JournalWriter.h"
#include "RecordedMoves.h"
#include "Restore.h"
#include "platform/FileSystem.h"
#include "platform/JournalFile.h"

namespace yotsubane {
namespace {

// The folder's journal and its lock, for one run.
struct Held {
    // Held for as long as the caller keeps the struct, so the folder stays locked until that run
    // returns. Empty when the lock was not obtained.
    std::optional<TFileLock> lock;
    TFolderJournal last;
    // Done means not refused; callers go on only with that value.
    TBatchStatus refused = TBatchStatus::Done;
};

// `forBatch`: a finished journal is only to be replaced, so it is not read
// through.
Held Hold(const std::string& folder, const TJournalPlace& place, IFileSystem& fs, bool forBatch = false) {
    Held held;
    // Comes first because the lock and the journal both live in this folder.
    if (!EnsurePrivateFolder(place.stateFolder)) {
        held.refused = TBatchStatus::JournalFailed;
        return held;
    }
    const std::string path = JournalPathFor(place.stateFolder, folder, fs);
    // Taken before the journal is read, so that another run cannot change the journal between the
    // check and its use.
    held.lock = TFileLock::TryLock(LockPathFor(path));
    if (!held.lock) {
        held.refused = TBatchStatus::Busy;
        return held;
    }
    if (forBatch) {
        const auto text = ReadOwnFile(path);
        // With no journal or a finished one, only the path is filled in; Interrupted() is then
        // false and the batch may replace the file. Any other text goes on to the full read, which
        // tells an unfinished run from a broken journal.
        if (!text || EndsFinished(*text)) {
            held.last.path = path;
            return held;
        }
    }
    held.last = LoadFolderJournal(folder, place, fs);
    if (!held.last.problem.empty()) held.refused = TBatchStatus::BadJournal;
    return held;
}

// Joins files that could not be moved and files found nowhere into one list, so the message to the
// user names both.
TReverseResult FromOutcome(TRestoreOutcome outcome) {
    TReverseResult result;
    result.restored = outcome.restored;
    result.leftAlone = std::move(outcome.leftAlone);
    result.leftAlone.insert(result.leftAlone.end(), outcome.missing.begin(), outcome.missing.end());
    result.tempLeft = std::move(outcome.tempLeft);
    result.steps = std::move(outcome.steps);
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

// Tells an undo whether its own journal must record present times and modes: only if the batch's
// journal holds a stamp, as otherwise only names change.
bool AnyStamp(const TJournal& j) {
    for (const auto& e : j.entries)
        if (e.stamp) return true;
    return false;
}

} // namespace

TBatchStatus ExecuteJournaledRename(const std::string& folder, const std::vector<std::string>& names,
                                    const TRenameSettings& settings, TRenameHost& host, IFileSystem& fs,
                                    const TJournalPlace& place,
                                    const std::vector<std::string_view>* folderFiles,
                                    const std::vector<TFileId>* listedIds, const TFileDates* dates) {
    TBatchExtras extras;
    extras.trash = place.trash;
    extras.stop = place.stop;
    extras.folderFiles = folderFiles;
    extras.dates = dates;
    if (place.stateFolder.empty()) return RunRenameBatch(folder, names, settings, host, fs, extras);
    const Held held = Hold(folder, place, fs, true);
    if (held.refused != TBatchStatus::Done) return held.refused;
    if (held.last.Interrupted()) return TBatchStatus::Unfinished;
    if (!place.keepJournal) {
        // An older journal must not undo this batch's files later.
        RemoveFile(held.last.path);
        return RunRenameBatch(folder, names, settings, host, fs, extras);
    }
    // Where files change identity when renamed, the journal follows them
    // through every move instead.
    const TVolumeFacts volume = fs.VolumeOf(folder);
    const bool byNames = !volume.stableIds;
    // A volume whose renames touch the time (fusefat) needs the times kept
    // for an undo, as if the batch set them.
    const bool stamps = settings.Timestamp || settings.Attribute || !volume.renameKeepsTime;
    TJournalWriter journal(held.last.path, fs, stamps, listedIds, byNames);
    extras.observer = &journal;
    if (!byNames) return RunRenameBatch(folder, names, settings, host, fs, extras);
    TRecordedFileSystem recorded(fs, folder, journal);
    std::optional<TRecordedTrash> recordedTrash;
    if (place.trash) extras.trash = &recordedTrash.emplace(*place.trash, recorded, journal);
    return RunRenameBatch(folder, names, settings, host, recorded, extras);
}

TFolderJournal LoadFolderJournal(const std::string& folder, const TJournalPlace& place, IFileSystem& fs) {
    if (place.stateFolder.empty() || folder.empty()) return {};
    TFolderJournal last;
    // Set before anything is read, so callers know where to write even when no journal is found.
    last.path = JournalPathFor(place.stateFolder, folder, fs);
    const auto text = ReadOwnFile(last.path);
    if (!text) return last;
    TJournalText parsed = ParseJournal(*text);
    // Kept before the journal itself is looked at, so a text that did not parse returns with its
    // problem and no journal.
    last.problem = std::move(parsed.problem);
    // A journal is for one folder, under any of its spellings; a clash of
    // hashes must not act on another.
    if (parsed.journal && fs.FolderKey(parsed.journal->folder) != fs.FolderKey(folder)) return last;
    last.journal = std::move(parsed.journal);
    if (!last.journal) return last;
    for (const auto& e : last.journal->entries) {
        // One name that is not a plain file name rejects the whole journal, since names are joined
        // to the folder when files are moved. Dropping the journal also makes Interrupted() false
        // and UndoableFiles() 0. Empty names are passed over.
        if (e.name.empty() || fs.IsValidName(e.name)) continue;
        last.problem = Format(Text("フォルダの中のファイル名ではない名前があります: %1"), {e.name});
        last.journal.reset();
        break;
    }
    return last;
}

bool FolderBusy(const std::string& folder, const TJournalPlace& place, const IFileSystem& fs) {
    if (place.stateFolder.empty()) return false;
    const std::string lock = LockPathFor(JournalPathFor(place.stateFolder, folder, fs));
    // A lock that cannot be taken means busy only if its file exists; without a state folder on
    // disk, for one, the attempt fails though nobody holds it. A lock obtained here is let go on
    // return, so the answer holds only for that moment.
    return !TFileLock::TryLock(lock).has_value() && PathExists(lock);
}

TReverseResult UndoLastBatch(const std::string& folder, IFileSystem& fs, const TJournalPlace& place,
                             bool planOnly) {
    const Held held = Hold(folder, place, fs);
    if (held.refused != TBatchStatus::Done) return Refused(held.refused);
    if (held.last.Interrupted()) return Refused(TBatchStatus::Unfinished);
    // Nothing to undo is no refusal: the result is Done with 0 restored.
    if (held.last.UndoableFiles() == 0) return {};
    const TJournal& j = *held.last.journal;
    if (planOnly) {
        // A plan gets a log without a file behind it, so the journal on disk stays as it is.
        TJournalAppender none(std::nullopt);
        return FromOutcome(RestoreJournal(j, fs, place.trash, none, true));
    }
    // The undo's own journal replaces the batch's before anything moves: cut
    // off, it is recovered to where the batch left the folder.
    TJournal present = PresentState(j, fs, AnyStamp(j));
    // The old temporary folders are carried over so that a recovery of this undo still knows of
    // them.
    present.tempFolders = j.tempFolders;
    // The batch's journal is overwritten here, but j was read into memory by Hold and still guides
    // the restore. If the replacement fails, no file has been moved yet.
    auto file = TJournalFile::Replace(held.last.path, StartBlock(present));
    if (!file) return Refused(TBatchStatus::JournalFailed);
    TJournalAppender log(std::move(file));
    TRestoreOutcome outcome = RestoreJournal(j, fs, place.trash, log, false);
    // Marks the undo as finished, with its count, so that the next undo can take it back; cut off
    // before this, it is left to recovery.
    log.Append(EndRecord(outcome.restored));
    return FromOutcome(std::move(outcome));
}

TReverseResult RecoverBatch(const std::string& folder, IFileSystem& fs, const TJournalPlace& place,
                            bool planOnly) {
    const Held held = Hold(folder, place, fs);
    if (held.refused != TBatchStatus::Done) return Refused(held.refused);
    if (!held.last.Interrupted()) return {};
    TRestoreOutcome outcome;
    {
        TJournalAppender log(planOnly ? std::nullopt : OpenToAppend(held.last.path));
        outcome = RestoreJournal(*held.last.journal, fs, place.trash, log, planOnly);
    } // closed before it goes: Windows keeps an open file
    if (!planOnly && outcome.Complete()) RemoveFile(held.last.path);
    return FromOutcome(std::move(outcome));
}

std::string RecoveryQuestion(const std::string& tempFolder) {
    // A batch that renamed every file directly made no folder to name.
    if (tempFolder.empty()) return Text("前回のリネームが完了していません。途中までの変更を元に戻しますか？");
    return Format(
        Text("前回のリネームが完了していません。一時フォルダ %1 のファイルを元の名前に戻しますか？"),
        {tempFolder});
}

std::string UndoQuestion(int files) {
    return Format(Text("直前のリネーム（%1個のファイル）を元に戻しますか？"), {std::to_string(files)});
}

std::string LeftAloneMessage(const TReverseResult& result) {
    // An empty text tells the caller to show nothing; either kind of leftover is enough for a
    // message.
    if (result.leftAlone.empty() && result.tempLeft.empty()) return {};
    std::string text = Text("次のファイルは元に戻せませんでした。");
    for (const auto& name : result.leftAlone) text += "\n" + name;
    if (!result.tempLeft.empty())
        text += "\n\n" + Format(Text("一時フォルダ %1 にファイルが残っています。"), {result.tempLeft});
    return text;
}

std::string StatusMessage(TBatchStatus status, const std::string& folder, const TJournalPlace& place) {
    switch (status) {
    case TBatchStatus::Done:
    case TBatchStatus::Stopped: return {};
    case TBatchStatus::NoTempFolder:
        return Format(Text("一時フォルダを作成できません。フォルダに書き込めるか確認してください: %1"),
                      {folder});
    case TBatchStatus::JournalFailed:
        return Format(Text("リネームの記録を書き込めないため、何も変更しませんでした。記録フォルダを確認して"
                           "ください: %1"),
                      {place.stateFolder});
    case TBatchStatus::Busy: return Format(Text("このフォルダでは別のリネームが実行中です: %1"), {folder});
    case TBatchStatus::Unfinished:
        return Format(Text("前回のリネームが完了していません。先に元に戻してください: %1"), {folder});
    case TBatchStatus::BadJournal:
        return Format(Text("このフォルダのリネームの記録が正しくないため、何も変更しませんでした: %1"),
                      {folder});
    }
    // Reached only by a value outside the cases above; with no default label, the compiler can
    // warn when a new status is not handled.
    return {};
}

} // namespace yotsubane
