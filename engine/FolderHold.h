// SPDX-License-Identifier: MIT
#pragma once
// What the runs on a folder share with the runs on a tree of folders: the
// folder's lock, history and last journal held for one run, and the journal
// read with trust. Not for the programs: they call FolderRuns and TreeRuns.

#include <optional>
#include <string>
#include <string_view>

#include "FolderRuns.h"
#include "HistoryStore.h"
#include "Restore.h"
#include "platform/JournalFile.h"

namespace yotsubane::detail {

// The folder's journal, its history and its lock, for one run.
struct Held {
    std::optional<TFileLock> lock;
    TFolderJournal last;
    THistoryFile history;
    TBatchStatus refused = TBatchStatus::Done;
};

// Why the folder's lock file cannot be trusted; empty when it can.
std::string LockProblem(const std::string& journalPath);
// `forBatch`: a finished journal is only to be replaced, so it is not read
// through.
Held Hold(const std::string& folder, const TJournalPlace& place, IFileSystem& fs, bool forBatch = false);
// A journal of the state folder, with the trust and the checks that the
// folder's own journal gets.
TFolderJournal LoadJournalAt(const std::string& path, const std::string& folder, IFileSystem& fs);
TReverseResult FromOutcome(TRestoreOutcome outcome);
TReverseResult Refused(TBatchStatus status);
// A record cut off at the end (by a power cut) is dropped before anything
// is appended, so that the next record cannot run into it.
std::optional<TJournalFile> OpenToAppend(const std::string& path);
bool AnyStamp(const TJournal& j);

// A tree's journal read into `last` (TreeRuns.cpp): the summary in
// `last.journal`, the parts in `last.tree`.
TFolderJournal LoadTreeJournal(TFolderJournal last, std::string_view text, const std::string& folder,
                               const IFileSystem& fs);
// The undo or redo of a history entry whose journal is a tree's.
TReverseResult ReverseTree(Held& held, const TTreeJournal& tree, THistoryOp op, int id,
                           const TFolderRequest& request);
// The recovery of a tree's run cut off.
TReverseResult RecoverTree(Held& held, const TFolderRequest& request);

} // namespace yotsubane::detail
