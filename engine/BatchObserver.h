// SPDX-License-Identifier: MIT
#pragma once
// What a batch lets a watcher see (the journal), and where an overwritten file
// may go instead of being lost.

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "FileDates.h"
#include "ParallelMoves.h"
#include "RenameHost.h"
#include "platform/FileSystem.h"

namespace yotsubane {

class ITrash;
class TGivenNames;

class TBatchObserver {
public:
    virtual ~TBatchObserver() = default;
    // Before the first file is touched and before the temporary folder is
    // made; `tempFolder` is empty when no file passes through one (names
    // unchanged, or every file renamed directly). False stops the batch
    // before it begins.
    [[nodiscard]] virtual bool BatchStarted(const std::string& folder, const std::string& tempFolder,
                                            const std::vector<std::string>& names) = 0;
    // Before BatchStarted, when the batch has just listed the folder: the
    // identity of each listed file (zero where unknown), in list order.
    // `folderIds`: the identity of every file of the folder, listed or not,
    // so that no other listing need look for their other names.
    virtual void Listed(const std::vector<TFileId>& /*ids*/, const std::vector<TFileId>& /*folderIds*/) {}
    // Before another temporary folder is tried, when the one named at the
    // start could not be made. False stops the batch before it begins.
    [[nodiscard]] virtual bool WillMakeTemp(const std::string& /*tempFolder*/) { return true; }
    // Before the file at `path`, in the way of a new name, goes to the trash:
    // first with an empty place, before one is reserved, then with the place
    // `trashPlace` reserved for it. False keeps it where it is and stops the
    // batch.
    [[nodiscard]] virtual bool WillTrash(const std::string& /*path*/, const std::string& /*trashPlace*/) {
        return true;
    }
    // What became of the file `index`, with the name the batch composed.
    virtual void FileDone(std::size_t index, const std::string& newName, TFileOutcome outcome) = 0;
    virtual void BatchEnded() = 0;
};

enum class TBatchStrategy {
    // Only files whose old name another file of the batch takes, or whose
    // name changes only in case, pass through the temporary folder.
    DirectWherePossible,
    // Every file into the temporary folder and back.
    AllThroughTemp,
};

// How a batch ended.
enum class TBatchStatus {
    Done,          // every file had its turn
    NoTempFolder,  // no temporary folder could be made; nothing touched
    Stopped,       // stopped between two files; the part done stands
    JournalFailed, // the journal could not be written; nothing touched, or stopped
    Busy,          // another batch, undo or recovery holds the folder
    Unfinished,    // the folder's last batch was cut off and is not recovered
    BadJournal,    // the folder's journal cannot be trusted; nothing touched
    // The run ended, but its end record could not be written or synced: the
    // next run finds it as one cut off.
    EndNotWritten,
    // The folder (or a temporary folder of its journal) cannot be listed, so
    // no file could be recorded or found; nothing touched.
    FolderUnreadable,
};

struct TBatchExtras {
    TBatchObserver* observer = nullptr;
    // Where an overwritten file goes; null deletes it for good (only when
    // the user asked for that). A trash that cannot take it keeps it, and
    // the file that was to take its name fails.
    ITrash* trash = nullptr;
    // Set from elsewhere (a signal) to stop the batch between two files.
    const std::atomic<bool>* stop = nullptr;
    TBatchStrategy strategy = TBatchStrategy::DirectWherePossible;
    // The names of the folder's files as the caller has just read them, in
    // place of a listing of the batch's own; null to list the folder.
    const std::vector<std::string_view>* folderFiles = nullptr;
    // One for each listed name: what names and times from a date are made
    // from, as the preview showed them.
    const TFileDates* dates = nullptr;
    // One for each listed name, or null: the folders among them, each named
    // as a whole (see TBatchPlanner::SetWholeNames).
    const std::vector<bool>* wholeNames = nullptr;
    // How many moves may be in flight at once where a rename is a round
    // trip (a share); 1 makes one after another everywhere.
    int movesInFlight = kDefaultMovesInFlight;
    // Names given by hand for some of the listed files, in place of what the
    // options make of them.
    const TGivenNames* given = nullptr;
};

} // namespace yotsubane
