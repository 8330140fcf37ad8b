// SPDX-License-Identifier: MIT
#pragma once
// The folder's history on disk, kept in step with its journal: each run's
// journal is taken in once it ended, under the folder's lock.

#include <string>

#include "History.h"

namespace yotsubane {

struct THistoryFile {
    std::string journalPath; // the folder's journal, whose runs the history keeps
    THistory history;
    std::string problem; // the file is there but cannot be trusted
};

// No file is an empty history.
THistoryFile ReadHistoryFile(const std::string& journalPath);
// Written whole beside it and renamed over it, synced.
[[nodiscard]] bool WriteHistoryFile(const THistoryFile& file);
// The history as the next run will find it once it took in a run that
// ended but was cut off before the history had it; nothing is written.
THistory SettledView(const THistoryFile& file, int limit);
// A file of the history, as a path.
std::string HistoryFilePath(const THistoryFile& file, const std::string& name);

// Before a run, under the lock: a run that ended but was not taken in (cut
// off after its end record) is taken in, and the last run's journal moves to
// its own name, so that the folder's journal is free for the next. A run cut
// off before its end stays pending: its journal is to be recovered. False
// when the history cannot be written.
[[nodiscard]] bool SettleHistory(THistoryFile& file, int limit);
// A run begins: recorded before its journal is written. A batch makes a new
// entry of `made` (its time, folder and summary); an undo or redo acts on
// the entry `id`.
[[nodiscard]] bool BeginRun(THistoryFile& file, THistoryOp op, int id, THistoryEntry made = {});
// After the pending run, under the lock: taken in when its journal ended and
// it changed something; a run that changed nothing leaves no journal and
// the history as it was.
[[nodiscard]] bool FinishRun(THistoryFile& file, int limit);
// Every entry and its journals gone: a batch without a journal made them
// wrong.
[[nodiscard]] bool ForgetHistory(THistoryFile& file);

} // namespace yotsubane
