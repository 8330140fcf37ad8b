// SPDX-License-Identifier: MIT
#pragma once
// An undo or redo cut off is finished rather than taken back: its own
// journal tells where each file has got to, the journal it was undoing where
// each file is going. Together they make a journal whose restore takes every
// file the rest of the way.

#include "Journal.h"

namespace yotsubane {

// `cut`: the journal of the undo (or redo) cut off, start block and records;
// `target`: the journal it was undoing, whose start each file is to reach.
// The result keeps `cut`'s places (temporary folders, trash places, and by
// names the moves recorded and the one in doubt), each file given the name,
// time and mode that `target` began with. A file of `cut` that `target` does
// not know goes back to where `cut` began.
TJournal FinishingJournal(const TJournal& cut, const TJournal& target);

} // namespace yotsubane
