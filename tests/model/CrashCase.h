// SPDX-License-Identifier: MIT
#pragma once
// One model case with its journal, run to its end and undone, then run again
// and killed at a file-system call drawn from the seed, and recovered: each
// time the folder must be as it began and the trash empty.

#include <cstddef>
#include <string>

#include "ModelCase.h"

namespace yotsubane::test {

struct CrashVerdict {
    std::size_t calls = 0;    // the batch's file-system calls when it runs to its end
    std::size_t killAt = 0;   // the call the second run died at, counted from 1; 0: none
    std::string killedCall;   // that call
    std::string undoProblems; // after the first run and its undo; empty when none
    std::string recoveryProblems;
    std::string report; // what undo and recovery told, for a failure's description
};

// The case without faults or host errors: a kill is the only thing that
// goes wrong.
ModelCase CrashCaseOf(std::uint64_t seed);
CrashVerdict CheckCrashCase(const ModelCase& c);

} // namespace yotsubane::test
