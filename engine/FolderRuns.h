// SPDX-License-Identifier: MIT
#pragma once
// The runs on a folder, each through its journal and with the folder's lock:
// a batch, the undo and redo of the history's batches, and the recovery of a
// run that was cut off.

#include <optional>
#include <string>
#include <vector>

#include "BatchObserver.h"
#include "FolderRequest.h"
#include "History.h"
#include "Journal.h"
#include "TreeJournal.h"
#include "platform/FileSystem.h"

namespace yotsubane {

// The batch with the folder's lock and journal and the trash; refused, with
// nothing touched, while another run holds the folder, while its last batch
// is unfinished, or when its journal cannot be written. Needs the request's
// names and settings; its host answers the batch's questions.
[[nodiscard]] TBatchStatus RunBatch(const TFolderRequest& request);

struct TFolderJournal {
    std::string path;                // empty when no journal is kept
    std::optional<TJournal> journal; // empty when there is none
    std::string problem;             // a journal is there but cannot be trusted
    // The run that was cut off, as the history tells: recovery finishes an
    // undo or a redo, and takes a batch back.
    THistoryOp cutOff = THistoryOp::Batch;
    // A tree's journal (several folders in one run): its parts, with
    // `journal` the whole run's summary.
    std::optional<TTreeJournal> tree = std::nullopt;
    // A run that did not end: files may be anywhere between their names.
    bool Interrupted() const { return journal && !journal->ended; }
    // The files a finished run changed; 0 when there is nothing to undo.
    int UndoableFiles() const { return journal && journal->ended ? journal->changed : 0; }
};

TFolderJournal LoadFolderJournal(const std::string& folder, const TJournalPlace& place, IFileSystem& fs);
// Whether another run, in this process or another, holds the folder now.
bool FolderBusy(const std::string& folder, const TJournalPlace& place, const IFileSystem& fs);

// The folder's batches, as undo and redo see them.
struct TFolderHistory {
    THistory history;
    std::string problem; // the history is there but cannot be trusted
};
TFolderHistory LoadHistory(const std::string& folder, const TJournalPlace& place, IFileSystem& fs);

struct TReverseResult {
    TBatchStatus status = TBatchStatus::Done;
    int restored = 0;
    // Files left as they were, by the names they have.
    std::vector<std::string> leftAlone;
    // Why, one for each of leftAlone (NotFound for a file found nowhere),
    // and the system's own words for a reason Other.
    std::vector<TFailure> why;
    std::vector<std::string> said;
    // The temporary folder, when files are left in it.
    std::string tempLeft;
    // What would be done, one "from\tto" a step, when only planned.
    std::vector<std::string> steps;
    // Files at home whose time or mode could not be given back, and why.
    std::vector<std::string> notStamped;
    std::vector<TFailure> stampWhy;
    std::vector<std::string> stampSaid;
    // For FolderUnreadable: the folder that could not be listed, and why.
    std::string unreadable;
    TFailure unreadableWhy = TFailure::None;
};

// The newest batch of the history not undone taken back: every file to the
// name, time and mode it had, found by its identity. Itself a run with a
// journal, kept for its redo; a second undo takes back the batch before. A
// file in a place that another file now holds is left alone.
[[nodiscard]] TReverseResult UndoBatch(const TFolderRequest& request);
// The oldest undone batch done again, as its undo had found the files.
[[nodiscard]] TReverseResult RedoBatch(const TFolderRequest& request);

// The interrupted batch taken back: every file found by its identity goes to
// the name, time and mode it had when the batch began. An interrupted undo or
// redo is finished instead: every file goes where it was taking it, and the
// history takes the run in as if it had ended. It can be run again after it
// was itself cut off; the journal stays until every file is home.
[[nodiscard]] TReverseResult RecoverBatch(const TFolderRequest& request);

} // namespace yotsubane
