// SPDX-License-Identifier: MIT
#pragma once
// What a run on a folder is given. The batch, its undo and redo, and the
// recovery of a cut-off run all take one request, so that each sees the same
// folder, journal place, trash, stop and answers.

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "FileDates.h"
#include "History.h"
#include "ParallelMoves.h"
#include "RenameHost.h"
#include "RenameSettings.h"
#include "platform/FileSystem.h"

namespace yotsubane {

class IFileSystem;
class ITrash;
class TGivenNames;

// Where the journals and locks live, and the trash that overwritten files go
// to. An empty state folder keeps no journal and takes no lock; a null trash
// deletes overwritten files for good.
struct TJournalPlace {
    std::string stateFolder;
    ITrash* trash = nullptr;
    const std::atomic<bool>* stop = nullptr;   // stops a batch between two files
    bool keepJournal = true;                   // false: lock and check, but keep no journal (nothing to undo)
    int historyLimit = kDefaultHistoryLimit;   // batches kept per folder, the oldest dropped
    int movesInFlight = kDefaultMovesInFlight; // a batch's moves at once on a share
};

struct TFolderRequest {
    std::string folder;
    IFileSystem& fs;
    TJournalPlace place;
    // Who answers the questions of the run (an overwrite); null when nobody
    // can, and the cautious answer is taken.
    TRenameHost* host = nullptr;
    // Work out what would be done, without doing it.
    bool planOnly = false;

    // A batch's own: the listed names and what to make of them.
    const std::vector<std::string>* names = nullptr;
    const TRenameSettings* settings = nullptr;
    // The folder's names as the caller has just read them (see TBatchExtras);
    // null to list the folder.
    const std::vector<std::string_view>* folderFiles = nullptr;
    // When the caller has just read them, the identity of each of `names`, so
    // that the journal need not list the folder.
    const std::vector<TFileId>* listedIds = nullptr;
    // Dates the names and times are made from, one for each listed name.
    const TFileDates* dates = nullptr;
    // Names given by hand (typed, edited, read from pairs) for some of the
    // listed files, in place of what the settings make of them; null for none.
    const TGivenNames* given = nullptr;
};

} // namespace yotsubane
