// SPDX-License-Identifier: MIT
#pragma once
// yotsubane-cli from its arguments to its exit status, with its streams
// passed in so that tests can script them.

#include <atomic>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace yotsubane {
class IFileSystem;
class ITrash;
} // namespace yotsubane

namespace yotsubane::cli {

struct CliOptions;

enum ExitStatus {
    kExitDone = 0,
    kExitFilesFailed = 1,
    kExitUsage = 2,
    kExitDigitsRefused = 3,
    // Plus the number of the signal that stopped the run.
    kExitSignalBase = 128,
};

struct CliIo {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    // Where questions are answered, given whether standard input carries the
    // order list; null when no one can answer.
    std::function<std::istream*(bool inTakenByOrder)> answers;
    // Whether `err` and `out` are terminals: progress is drawn on `err` only
    // then, and names shown on a terminal have their control characters escaped.
    bool errIsTerminal = false;
    bool outIsTerminal = false;
    // Whether the dry run colours its problem words under --color=auto
    // (ColourWanted); --color always or never decides over it.
    bool outColour = false;
    // Where batches keep their journals (empty: none, and nothing to undo),
    // and where overwritten files go (null: they are replaced).
    std::string stateFolder = {};
    ITrash* trash = nullptr;
    // Where presets are kept; empty: the user's place, looked for only when
    // an option uses presets.
    std::string presetsFolder = {};
    // Set when a signal asks the run to stop; `stopSignal` tells which one
    // (SIGINT when it is not given).
    const std::atomic<bool>* stop = nullptr;
    std::function<int()> stopSignal = {};
};

// --undo and --recover.
int RunJournalCommand(const CliOptions& o, CliIo& io, IFileSystem& fs);

int RunCli(const std::vector<std::string>& args, CliIo& io, IFileSystem& fs);

} // namespace yotsubane::cli
