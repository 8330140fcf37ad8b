#pragma once
// yotsubane-cli from its arguments to its exit status, with its streams
// passed in so that tests can script them.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace yotsubane {
class IFileSystem;
}

namespace yotsubane::cli {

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
};

int RunCli(const std::vector<std::string>& args, CliIo& io, IFileSystem& fs);

} // namespace yotsubane::cli
