// SPDX-License-Identifier: MIT
#pragma once
// One crash case, drawn wholly from its seed: a workload laid out on a
// medium, its batch run once to the end (and undone) to learn its calls, then
// run again and cut off, taken back with --recover or --undo, and checked.
// For an undo or redo workload, the batch (and its undo) run whole and the
// undo (redo) is cut off: --recover must finish it.

#include <cstdint>
#include <string>
#include <vector>

#include "Workload.h"

namespace yotsubane::crash {

// How the batch is cut off.
enum class Cut {
    CallKill,    // SIGKILL at a drawn call
    TimedKill,   // SIGKILL from the driver after a drawn delay
    CallSignal,  // SIGINT, SIGTERM or SIGHUP raised at a drawn call
    TimedSignal, // one of them from the driver after a drawn delay
};

inline constexpr Cut kCuts[] = {Cut::CallKill, Cut::TimedKill, Cut::CallSignal, Cut::TimedSignal};

std::string CutName(Cut cut);

// A place the case's folder can be made in: a scratch folder on tmpfs, on
// disk or on one of the test volumes (exFAT, FAT32, NTFS, sshfs).
struct Medium {
    std::string name;
    std::string scratch;
    bool modes = true; // chmod holds there
};

struct CaseSetup {
    std::uint64_t seed = 0;
    WorkloadKind kind = WorkloadKind::Swap;
    int maxFiles = 60;
    std::string cli;
    std::string preload;
    std::vector<Medium> media; // one is drawn
};

struct CaseResult {
    std::string description; // the workload, medium, size and kill points
    Cut cut = Cut::CallKill;
    bool recoveryKilled = false;       // a --recover was killed too, then run again
    bool midway = false;               // --recover found the run cut off, journal and all
    int lost = 0;                      // files whose bytes are nowhere at the end
    std::vector<std::string> problems; // none: the folder came back exactly
};

CaseResult RunCrashCase(const CaseSetup& setup);

} // namespace yotsubane::crash
