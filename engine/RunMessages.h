// SPDX-License-Identifier: MIT
#pragma once
// The texts about a folder's runs (questions, refusals, files left alone),
// shared by the window and the command line.

#include <string>

#include "FolderRuns.h"

namespace yotsubane {

// Whether to recover the run cut off: a batch is taken back (`tempFolder`
// named when it made one), an undo or a redo is finished.
std::string RecoveryQuestion(const std::string& tempFolder, THistoryOp cutOff = THistoryOp::Batch);
// The command line's refusal of another run while one is cut off: what is
// so, and that nothing changed; never a question.
std::string UnfinishedStatement(const std::string& tempFolder, THistoryOp cutOff = THistoryOp::Batch);
// What `command` (the recovery, as the user would type it) would do, told
// after the refusal of another run.
std::string RecoveryHint(THistoryOp cutOff, const std::string& command);
// The undo of `entry`, one of `history`'s: "the last renaming" only when
// nothing came after it.
std::string UndoQuestion(const THistory& history, const THistoryEntry& entry);
std::string RedoQuestion(int files);
// A folder that could not be listed, so that nothing was changed, with why.
std::string UnreadableFolderMessage(const std::string& folder, TFailure why);
// The one message about files left alone, and about files whose time or
// mode could not be given back; empty when there are none.
std::string LeftAloneMessage(const TReverseResult& result);
// Why a run was refused; empty for Done and Stopped. `why` is what the file
// system said, where it refused the temporary folder.
std::string StatusMessage(TBatchStatus status, const std::string& folder, const TJournalPlace& place,
                          TFailure why = TFailure::None);

} // namespace yotsubane
