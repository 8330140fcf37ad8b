// SPDX-License-Identifier: MIT
#pragma once
// A folder's last batch, through its journal: run with one, undone, or
// recovered when it was cut off. Each holds the folder's lock while it runs.

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "BatchObserver.h"
#include "History.h"
#include "Journal.h"
#include "RenameHost.h"
#include "RenameSettings.h"
#include "platform/FileSystem.h"

namespace yotsubane {

class IFileSystem;
class ITrash;

// Where the journals and locks live, and the trash that overwritten files go
// to. An empty state folder keeps no journal and takes no lock; a null trash
// deletes overwritten files for good.
struct TJournalPlace {
    std::string stateFolder;
    ITrash* trash = nullptr;
    const std::atomic<bool>* stop = nullptr; // stops a batch between two files
    bool keepJournal = true;                 // false: lock and check, but keep no journal (nothing to undo)
    int historyLimit = kDefaultHistoryLimit; // batches kept per folder, the oldest dropped
};

// ExecuteRename with the folder's lock and journal and the trash; refused,
// with nothing touched, while another run holds the folder, while its last
// batch is unfinished, or when its journal cannot be written. `folderFiles`
// and `dates` as in TBatchExtras; `listedIds`, when the caller has just read
// them, the identity of each of `names`, so that the journal need not list
// the folder.
TBatchStatus ExecuteJournaledRename(const std::string& folder, const std::vector<std::string>& names,
                                    const TRenameSettings& settings, TRenameHost& host, IFileSystem& fs,
                                    const TJournalPlace& place,
                                    const std::vector<std::string_view>* folderFiles = nullptr,
                                    const std::vector<TFileId>* listedIds = nullptr,
                                    const TFileDates* dates = nullptr);

struct TFolderJournal {
    std::string path;                // empty when no journal is kept
    std::optional<TJournal> journal; // empty when there is none
    std::string problem;             // a journal is there but cannot be trusted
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
    // Why, one for each of leftAlone (NotFound for a file found nowhere).
    std::vector<TFailure> why;
    // The temporary folder, when files are left in it.
    std::string tempLeft;
    // What would be done, one "from\tto" a step, when only planned.
    std::vector<std::string> steps;
};

// The newest batch of the history not undone taken back: every file to the
// name, time and mode it had, found by its identity. Itself a run with a
// journal, kept for its redo; a second undo takes back the batch before. A
// file in a place that another file now holds is left alone.
TReverseResult UndoLastBatch(const std::string& folder, IFileSystem& fs, const TJournalPlace& place,
                             bool planOnly = false);
// The oldest undone batch done again, as its undo had found the files.
TReverseResult RedoBatch(const std::string& folder, IFileSystem& fs, const TJournalPlace& place,
                         bool planOnly = false);

// The interrupted run taken back: every file found by its identity goes to
// the name, time and mode it had when the run began. It can be run again
// after it was itself cut off; the journal stays until every file is home.
TReverseResult RecoverBatch(const std::string& folder, IFileSystem& fs, const TJournalPlace& place,
                            bool planOnly = false);

std::string RecoveryQuestion(const std::string& tempFolder);
std::string UndoQuestion(int files);
std::string RedoQuestion(int files);
// The one message about files left alone; empty when there are none.
std::string LeftAloneMessage(const TReverseResult& result);
// Why a run was refused; empty for Done and Stopped. `why` is what the file
// system said, where it refused the temporary folder.
std::string StatusMessage(TBatchStatus status, const std::string& folder, const TJournalPlace& place,
                          TFailure why = TFailure::None);

} // namespace yotsubane
