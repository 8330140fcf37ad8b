// SPDX-License-Identifier: MIT
#pragma once
// --history: the folder's entries, newest first, as lines or JSON Lines.

#include <iosfwd>

#include "engine/History.h"

namespace yotsubane::cli {

struct CliIo;

// Tab-separated: number, local time, files, summary, and "undone" for an
// entry undone (which --redo does again).
void PrintHistory(const THistory& history, bool json, CliIo& io);
// The entry as the window and the messages name it: "連番 旅行_ 3 桁 (12 件)".
std::string EntryLabel(const THistoryEntry& entry);

} // namespace yotsubane::cli
