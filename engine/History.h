// SPDX-License-Identifier: MIT
#pragma once
// A folder's batches, newest last: what each did, and the journals that take
// it back (undo) and do it again (redo). One file per folder in the state
// folder, beside the folder's journal, written whole and renamed into place;
// the format is described in docs/journal.md.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileTime.h"

namespace yotsubane {

inline constexpr int kDefaultHistoryLimit = 100;

struct THistoryEntry {
    int id = 0; // the folder's entries are numbered from 1, never twice
    FileTime time;
    std::string folder;
    int files = 0;
    std::string summary;
    bool undone = false;
    // Files of the state folder: the journal whose undo takes the entry back,
    // and, once undone, the one whose undo does it again.
    std::string journal;
    std::string redo;
};

enum class THistoryOp : char { Batch = 'b', Undo = 'u', Redo = 'r' };

// A run that began and whose journal is still at the folder's journal name:
// once it ended, the history takes it in.
struct TPendingRun {
    THistoryOp op = THistoryOp::Batch;
    int id = 0;         // the entry made, undone or redone
    std::string file;   // where its journal goes in the history
    THistoryEntry made; // for a batch: the entry's time, folder and summary
};

struct THistory {
    int nextId = 1;
    int nextFile = 1;
    std::vector<THistoryEntry> entries; // oldest first
    std::optional<TPendingRun> pending;
    // The file whose journal is still at the folder's journal name, the last
    // run's; moved to its own name when the next run begins.
    std::string atJournal;

    // The newest entry not undone, and the oldest undone; null when none.
    const THistoryEntry* NextUndo() const;
    const THistoryEntry* NextRedo() const;
    THistoryEntry* Find(int id);
};

struct THistoryText {
    std::optional<THistory> history; // empty when the text is none
    std::string problem;
};

std::string HistoryText(const THistory& history);
THistoryText ParseHistory(std::string_view text);

// The history file of the journal at `journalPath`, and the name of the
// history's `n`-th journal file (a plain name in the same folder).
std::string HistoryPathFor(const std::string& journalPath);
std::string HistoryFileName(const std::string& journalPath, int n);

// What to keep when a run of `pending` ended having changed `changed` files:
// the files of the state folder that the history no longer needs. A batch
// drops the entries that could have been redone and the oldest beyond
// `limit`.
std::vector<std::string> TakeIn(THistory& history, int changed, int limit);

} // namespace yotsubane
