// SPDX-License-Identifier: MIT
// A run that dies: a batch, an undo or a recovery on the given folder, with
// the folder's journal and a trash, killed with SIGKILL at the k-th move of
// a file, as a power cut or a crash would end it.
//
//   batch_killer FOLDER STATE_FOLDER TRASH MODE K NAME...
//
// MODE: "in" (k-th move) or "out" (k-th report of progress) of a batch that
// swaps the names in reverse on a file system that cannot exchange two names,
// so that one file of each pair waits in the temporary folder; "swap" (k-th
// exchange) of the same batch where names can be exchanged; "over" (k-th
// move of a batch whose new names are taken, each answered Yes); "undo"
// (the batch runs whole, then its undo dies); "recover" (a recovery of the
// folder's cut-off batch dies).
//
// MODE may start with "renumbered/": the files get new numbers when renamed,
// and the journal follows them by names.

#include <signal.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Undo.h"
#include "platform/Trash.h"
#include "support/FaultyFileSystem.h"
#include "support/RenumberingFileSystem.h"

namespace {

using namespace yotsubane;

class KillingHost : public TRenameHost {
public:
    explicit KillingHost(int killAt) : killAt_(killAt) {}
    void ShowProgress(int) override {
        if (++calls_ == killAt_) raise(SIGKILL);
    }
    TOverwriteAnswer ConfirmOverwrite(const std::string&, const std::string&) override {
        return TOverwriteAnswer::oaYes;
    }
    void ReportFilesLeft(const std::string&) override {}

private:
    int killAt_;
    int calls_ = 0;
};

// The names swap in reverse: the last listed file gets "1", and so on.
TRenameSettings Swapping() {
    TRenameSettings settings = ClearedRenameSettings();
    settings.Sequence = true;
    settings.AppendSeq = false;
    settings.NumberLength = 1;
    settings.StartNumber = 1;
    return settings;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 7) return 2;
    const std::string folder = argv[1];
    std::string mode = argv[4];
    const std::string renumberedMode = "renumbered/";
    const bool renumbered = mode.rfind(renumberedMode, 0) == 0;
    if (renumbered) mode.erase(0, renumberedMode.size());
    const int k = std::atoi(argv[5]);
    const std::vector<std::string> names(argv + 6, argv + argc);
    const auto trash = MakeNativeTrash(argv[3]);
    const TJournalPlace place{argv[2], trash.get()};
    test::FaultyFileSystem faulty;
    test::RenumberingFileSystem renumbering(faulty);
    IFileSystem& fs = renumbered ? static_cast<IFileSystem&>(renumbering) : faulty;
    int moves = 0;
    bool armed = mode != "undo" && mode != "out";
    const test::FsOp killedAt = mode == "swap" ? test::FsOp::ExchangeEntries : test::FsOp::MoveEntry;
    if (mode == "in" || mode == "out") faulty.RefuseExchanges();
    faulty.FailWhen([&](const test::FsCall& call) {
        if (armed && call.op == killedAt && ++moves == k) raise(SIGKILL);
        return false;
    });
    if (mode == "recover") {
        RecoverBatch(folder, fs, place);
        return 0;
    }
    KillingHost host(mode == "out" ? k : 0);
    ExecuteJournaledRename(folder, names, Swapping(), host, fs, place);
    if (mode == "undo") {
        armed = true;
        UndoLastBatch(folder, fs, place);
    }
    return 0;
}
