// SPDX-License-Identifier: MIT
// --undo and --recover: the folder's last batch taken back without a window.
// The command itself is the answer to the window's question.

#include <ostream>
#include "platform/Messages.h"

#include "CliOptions.h"
#include "CliRun.h"
#include "TerminalText.h"
#include "engine/Undo.h"
#include "platform/FileSystem.h"

namespace yotsubane::cli {
namespace {

// The folder's journal is loaded once and decides the course: a problem in it ends either command,
// --recover goes on only after an interrupted batch, and --undo only when there was no
// interruption and some file can be taken back. Both courses pass their TReverseResult to Finish,
// which prints it and turns it into the exit status. In a dry run Finish lists the steps instead
// of counting restored files.
constexpr const char* kProgram = "yotsubane-cli: ";

std::string OnErr(const std::string& name, const CliIo& io) { return TerminalText(name, io.errIsTerminal); }

// The result with its names as `err` shows them.
TReverseResult Shown(TReverseResult result, const CliIo& io) {
    // `result` is a copy taken by value, so the caller's names stay unescaped.
    for (auto& name : result.leftAlone) name = OnErr(name, io);
    result.tempLeft = OnErr(result.tempLeft, io);
    return result;
}

int Finish(const TReverseResult& result, const CliOptions& o, CliIo& io, const TJournalPlace& place) {
    // An empty message means there is no refusal to print, and the result is read further.
    if (const std::string refused = StatusMessage(result.status, o.folder, place); !refused.empty()) {
        io.err << kProgram << OnErr(refused, io) << '\n';
        return kExitFilesFailed;
    }
    if (o.dryRun) {
        // Each step as "from", a tab and "to", as the batch's dry run prints names.
        for (const auto& step : result.steps) {
            // The first tab parts the step: "b.txt\ta.txt" gives "b.txt" and "a.txt".
            const auto tab = step.find('\t');
            io.out << TerminalText(step.substr(0, tab), io.outIsTerminal) << '\t'
                   << TerminalText(step.substr(tab + 1), io.outIsTerminal) << (o.nullSeparated ? '\0' : '\n');
        }
        // The counts go to `err`, so that `out` holds nothing but records for a reader to split.
        io.err << Format(Text("移動 %1 件、元に戻せないファイル %2 件"),
                         {std::to_string(result.steps.size()), std::to_string(result.leftAlone.size())})
               << '\n';
        return result.leftAlone.empty() ? kExitDone : kExitFilesFailed;
    }
    if (const std::string message = LeftAloneMessage(Shown(result, io)); !message.empty())
        io.err << message << '\n';
    if (!o.quiet)
        io.out << Format(Text("元に戻したファイル %1 件"), {std::to_string(result.restored)}) << '\n';
    // --quiet hides the count alone: a file left alone or a remaining temporary folder still gives
    // status 1.
    return result.leftAlone.empty() && result.tempLeft.empty() ? kExitDone : kExitFilesFailed;
}

std::string FirstTemp(const TJournal& j, const IFileSystem& fs) {
    return j.tempFolders.empty() ? std::string() : fs.JoinPath(j.folder, j.tempFolders.front());
}

} // namespace

int RunJournalCommand(const CliOptions& o, CliIo& io, IFileSystem& fs) {
    const TJournalPlace place{io.stateFolder, io.trash};
    const TFolderJournal last = LoadFolderJournal(o.folder, place, fs);
    if (!last.problem.empty()) {
        io.err << kProgram << OnErr(StatusMessage(TBatchStatus::BadJournal, o.folder, place), io) << '\n'
               << last.path << ": " << last.problem << '\n';
        return kExitFilesFailed;
    }
    // Nothing to recover counts as success, whereas --undo with nothing to take back ends with
    // status 1.
    if (o.journalCommand == JournalCommand::Recover) {
        if (!last.Interrupted()) {
            if (!o.quiet) io.out << Text("中断されたリネームはありません") << '\n';
            return kExitDone;
        }
        return Finish(RecoverBatch(o.folder, fs, place, o.dryRun), o, io, place);
    }
    // This comes before the undo, so an interrupted batch has to be recovered first. The journal
    // is dereferenced here, which relies on Interrupted() being true only when one was loaded.
    if (last.Interrupted()) {
        io.err << kProgram << RecoveryQuestion(OnErr(FirstTemp(*last.journal, fs), io)) << '\n'
               << Text("--recover で元の名前に戻せます。") << '\n';
        return kExitFilesFailed;
    }
    if (last.UndoableFiles() == 0) {
        io.err << kProgram << Format(Text("元に戻せるリネームがありません: %1"), {OnErr(o.folder, io)})
               << '\n';
        return kExitFilesFailed;
    }
    return Finish(UndoLastBatch(o.folder, fs, place, o.dryRun), o, io, place);
}

} // namespace yotsubane::cli
