#pragma once
// yotsubane-cli from its arguments to its exit status, with its streams
// passed in so that tests can script them.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace yotsubane {
class IFileSystem;
class ITrash;
}

namespace yotsubane::cli {

struct CliOptions;

enum ExitStatus {
    kExitDone = 0,
    kExitFilesFailed = 1,
    kExitUsage = 2,
    kExitDigitsRefused = 3,
};

struct CliIo {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    // Where questions are answered, given whether standard input carries the
    // order list; null when no one can answer.
    std::function<std::istream*(bool inTakenByOrder)> answers;
    // Whether progress may be drawn on `err`.
    bool errIsTerminal = false;
    // Where batches keep their journals (empty: none, and nothing to undo),
    // and where overwritten files go (null: they are replaced).
    std::string stateFolder = {};
    ITrash* trash = nullptr;
};

// --undo and --recover.
int RunJournalCommand(const CliOptions& o, CliIo& io, IFileSystem& fs);

int RunCli(const std::vector<std::string>& args, CliIo& io, IFileSystem& fs);

} // namespace yotsubane::cli
