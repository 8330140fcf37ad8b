#pragma once
// A folder's last batch, through its journal: run with one, undone, or
// recovered when it was cut off.

#include <optional>
#include <string>
#include <vector>

#include "Journal.h"
#include "RenameHost.h"
#include "RenameSettings.h"

namespace yotsubane {

class IFileSystem;
class ITrash;

// Where the journals live, and the trash that overwritten files go to; an
// empty state folder keeps no journal, a null trash replaces as before.
struct TJournalPlace {
    std::string stateFolder;
    ITrash* trash = nullptr;
};

// ExecuteRename with the folder's journal and the trash; `folderFiles` as
// in TBatchExtras.
bool ExecuteJournaledRename(const std::string& folder, const std::vector<std::string>& names,
                            const TRenameSettings& settings, TRenameHost& host, IFileSystem& fs,
                            const TJournalPlace& place,
                            const std::vector<std::string_view>* folderFiles = nullptr);

struct TFolderJournal {
    std::string path;                // empty when no journal is kept
    std::optional<TJournal> journal; // empty when there is none
    // A batch that did not end: files may be in its temporary folder.
    bool Interrupted() const { return journal && journal->started && !journal->ended; }
    // The files a finished batch changed; 0 when there is nothing to undo.
    int UndoableFiles() const;
};

TFolderJournal LoadFolderJournal(const std::string& folder, const TJournalPlace& place,
                                 const IFileSystem& fs);

struct TReverseResult {
    bool made = true;  // false: no temporary folder could be made; nothing touched
    int restored = 0;
    // Files left as they were, by the names they have.
    std::vector<std::string> leftAlone;
    // The temporary folder, when files are left in it.
    std::string tempLeft;
};

// Every file of the finished batch back to its old name, time and
// attributes, through a temporary folder; itself a batch with a journal.
TReverseResult UndoLastBatch(const TFolderJournal& last, IFileSystem& fs, ITrash* trash);

// The interrupted batch taken back from what is on disk: files in its
// temporary folder go home, renames already done are undone, the temporary
// folder and the journal are removed.
TReverseResult RecoverBatch(const TFolderJournal& last, IFileSystem& fs, ITrash* trash);

std::string RecoveryQuestion(const std::string& tempFolder);
std::string UndoQuestion(int files);
// The one message about files left alone; empty when there are none.
std::string LeftAloneMessage(const TReverseResult& result);

} // namespace yotsubane
