// SPDX-License-Identifier: MIT
#pragma once
// A program's own handler for a few signals, and the actions it found put
// back when it is done (POSIX only).

#include <signal.h>

#include <span>

namespace yotsubane {

// `handler` for each of `signals`, restarting the calls it cuts (a journal
// write or a file call goes on rather than failing); a signal ignored from
// the start (nohup, a background job) stays ignored. The actions found are
// kept in `previous`, one for each signal.
void InstallSignalHandler(std::span<const int> signals, void (*handler)(int),
                          std::span<struct sigaction> previous);
void RestoreSignalActions(std::span<const int> signals, std::span<const struct sigaction> previous);

} // namespace yotsubane
