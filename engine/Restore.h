// SPDX-License-Identifier: MIT
#pragma once
// Every file of a journal put back where the journal began, found by its
// identity wherever it is now: under any name of the folder, in one of the
// temporary folders, or in the trash. Shared by recovery and undo.

#include <string>
#include <vector>

#include "Journal.h"
#include "platform/FileSystem.h"

namespace yotsubane {

class IFileSystem;
class ITrash;
class TJournalAppender;
class TRenameHost;

struct TRestoreOutcome {
    int restored = 0; // files moved back or given their time and mode back
    // Files that stay where they are, by the names they have: their place is
    // held by a file the journal does not know, or a move failed.
    std::vector<std::string> leftAlone;
    // Why, one for each of leftAlone: Exists for a place held by another file;
    // and the system's own words, for a reason Other.
    std::vector<TFailure> why;
    std::vector<std::string> said;
    // Files of the journal found nowhere: nothing more can be done for them.
    std::vector<std::string> missing;
    std::string tempLeft; // a temporary folder that still holds files
    // Files at home whose time or mode could not be given back, and why.
    std::vector<std::string> notStamped;
    std::vector<TFailure> stampWhy;
    std::vector<std::string> stampSaid;
    // A folder of the journal that could not be listed, and why: nothing
    // was moved, as files there could not be found.
    std::string unreadable;
    TFailure unreadableWhy = TFailure::None;
    // One line per step, "from\tto", when only planned.
    std::vector<std::string> steps;
    // Every file found is where the journal began.
    bool Complete() const { return leftAlone.empty() && tempLeft.empty() && unreadable.empty(); }
};

// Moves that need a spare place go through a temporary folder, recorded
// through `log` before it is made; a file going back to the trash has its
// place there recorded before it moves. `planOnly` changes nothing and lists
// the steps. A file to go back to the trash that has changed since the run
// that brought it out (a redo's, after the undo) goes only when `host`
// agrees, as a batch's overwrite; with no host it stays, reported.
TRestoreOutcome RestoreJournal(const TJournal& journal, IFileSystem& fs, ITrash* trash, TJournalAppender& log,
                               bool planOnly, TRenameHost* host = nullptr);

// The records (A) of the files that `journal`'s restore brought back from the
// trash, as they are now: `present` is the start block the run wrote, whose
// W entries they were. Empty when there are none.
std::string BroughtBackRecords(const TJournal& journal, const TJournal& present, IFileSystem& fs);

// Where each file of the journal is now, as a journal whose run would put
// them back there: the start of an undo. Files in the trash are listed as
// such; `withStamps` records their present times and modes.
TJournal PresentState(const TJournal& journal, IFileSystem& fs, bool withStamps);

// The present time, as journals record when they began.
FileTime Now();

} // namespace yotsubane
