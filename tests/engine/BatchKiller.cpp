// A batch that dies: renames the numbered files given on the command line
// with the folder's journal and kills itself with SIGKILL at the k-th move
// into the temporary folder ("in") or at the k-th file of the second phase
// ("out"), as a power cut or a crash would end it.
//
//   batch_killer FOLDER STATE_FOLDER in|out K NAME...

#include <signal.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Undo.h"
#include "support/FaultyFileSystem.h"

namespace {

class KillingHost : public yotsubane::TRenameHost {
public:
    explicit KillingHost(int killAt) : killAt_(killAt) {}
    void ShowProgress(int) override {
        if (++calls_ == killAt_) raise(SIGKILL);
    }
    yotsubane::TOverwriteAnswer ConfirmOverwrite(const std::string&, const std::string&) override {
        return yotsubane::TOverwriteAnswer::oaYes;
    }
    void ReportFilesLeft(const std::string&) override {}

private:
    int killAt_;
    int calls_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    using namespace yotsubane;
    if (argc < 6) return 2;
    const std::string folder = argv[1];
    const std::string phase = argv[3];
    const int k = std::atoi(argv[4]);
    const std::vector<std::string> names(argv + 5, argv + argc);
    test::FaultyFileSystem fs;
    int moves = 0;
    if (phase == "in")
        fs.FailWhen([&](const test::FsCall& call) {
            if (call.op == test::FsOp::MoveEntry && ++moves == k) raise(SIGKILL);
            return false;
        });
    KillingHost host(phase == "out" ? k : 0);
    // The names swap in reverse: the last listed file gets "1", and so on.
    TRenameSettings settings = ClearedRenameSettings();
    settings.Sequence = true;
    settings.AppendSeq = false;
    settings.NumberLength = 1;
    settings.StartNumber = 1;
    ExecuteJournaledRename(folder, names, settings, host, fs, TJournalPlace{argv[2], nullptr});
    return 0;
}
