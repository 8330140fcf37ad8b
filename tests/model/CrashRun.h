// SPDX-License-Identifier: MIT
#pragma once
// A batch with its journal, run in a child process that the caller's file
// system may kill with SIGKILL, then taken back with the real file system.
// RunAndTakeBack is the one place of the model test that calls the engine's
// journaled batch, recovery and undo: adapt it when their signatures change.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/FolderRuns.h"
#include "engine/RenameHost.h"
#include "engine/RenameSettings.h"
#include "support/FaultyFileSystem.h"

namespace yotsubane::test {

struct CrashPlace {
    std::string folder;
    std::string stateFolder;
    std::string trashFolder; // the trash of the user's home
};

struct TakenBack {
    bool killed = false;      // by SIGKILL: recovered; otherwise undone
    std::size_t calls = 0;    // the batch's file-system calls, when it ran to its end
    std::string trouble;      // how the child ended when neither killed nor at its end
    bool interrupted = false; // the journal found told of a batch cut off
    TReverseResult result;
};

TakenBack RunAndTakeBack(const CrashPlace& place, const std::vector<std::string>& list,
                         const TRenameSettings& settings, TRenameHost& host, FaultyFileSystem& fs);

} // namespace yotsubane::test
