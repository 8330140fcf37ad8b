// SPDX-License-Identifier: MIT
// --undo, --redo, --undo-to, --history and --recover: the folder's history
// walked without a window. The command itself is the answer to the window's
// question.

#include <algorithm>
#include <ostream>
#include "platform/Messages.h"

#include "CliHistory.h"
#include "CliOptions.h"
#include "CliRun.h"
#include "EchoText.h"
#include "ShellWord.h"
#include "TerminalHost.h"
#include "TerminalText.h"
#include "engine/FolderRuns.h"
#include "engine/RunMessages.h"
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
    for (auto& name : result.leftAlone) name = OnErr(Echoed(name), io);
    for (auto& name : result.notStamped) name = OnErr(Echoed(name), io);
    result.tempLeft = OnErr(result.tempLeft, io);
    return result;
}

// What the step did, with its number of files.
std::string DoneText(bool redo, int files) {
    return Format(redo ? TextN("やり直したファイル %1 件", files) : TextN("元に戻したファイル %1 件", files),
                  {std::to_string(files)});
}

int Finish(const TReverseResult& result, const CliOptions& o, CliIo& io, const TJournalPlace& place,
           bool redo = false) {
    const bool endMissing = result.status == TBatchStatus::EndNotWritten;
    // A folder other than the one asked for is one of its temporary folders.
    const std::string folder = result.unreadable.empty() ? Echoed(o.folder) : Echoed(result.unreadable);
    if (const std::string refused = StatusMessage(result.status, folder, place, result.unreadableWhy);
        !refused.empty()) {
        io.err << kProgram << OnErr(refused, io) << '\n';
        // The files moved all the same: what became of them is told too.
        if (!endMissing) return kExitFilesFailed;
    }
    if (o.dryRun) {
        // Each step as "from", a tab and "to", as the batch's dry run prints names.
        for (const auto& step : result.steps) {
            const auto tab = step.find('\t');
            io.out << TerminalText(step.substr(0, tab), io.outIsTerminal) << '\t'
                   << TerminalText(step.substr(tab + 1), io.outIsTerminal) << (o.nullSeparated ? '\0' : '\n');
        }
        const auto moves = result.steps.size();
        const auto left = result.leftAlone.size();
        io.err << Format(Text("%1、%2"),
                         {Format(TextN("移動 %1 件", moves), {std::to_string(moves)}),
                          Format(TextN("元に戻せないファイル %1 件", left), {std::to_string(left)})})
               << '\n';
        return result.leftAlone.empty() ? kExitDone : kExitFilesFailed;
    }
    if (const std::string message = LeftAloneMessage(Shown(result, io)); !message.empty())
        io.err << message << '\n';
    if (!o.quiet) io.out << DoneText(redo, result.restored) << '\n';
    const bool allBack = result.leftAlone.empty() && result.tempLeft.empty() && result.notStamped.empty();
    return allBack && !endMissing ? kExitDone : kExitFilesFailed;
}

std::string FirstTemp(const TJournal& j, const IFileSystem& fs) {
    return j.tempFolders.empty() ? std::string() : fs.JoinPath(j.folder, j.tempFolders.front());
}

TFolderRequest Request(const CliOptions& o, IFileSystem& fs, const TJournalPlace& place, TRenameHost* host) {
    return {.folder = o.folder, .fs = fs, .place = place, .host = host, .planOnly = o.dryRun};
}

int Untrusted(const CliOptions& o, CliIo& io, const TJournalPlace& place, const std::string& problem) {
    io.err << kProgram << OnErr(StatusMessage(TBatchStatus::BadJournal, Echoed(o.folder), place), io) << '\n'
           << OnErr(problem, io) << '\n';
    return kExitFilesFailed;
}

// Back to before entry `o.undoTo`: the newer entries undone one by one,
// newest first, stopping at the first that cannot be taken back whole. A dry
// run lists them and the moves of the first alone: each later one's depend
// on where the one before leaves the files.
int UndoTo(const CliOptions& o, CliIo& io, IFileSystem& fs, const TJournalPlace& place,
           const THistory& history) {
    const auto target = std::find_if(history.entries.begin(), history.entries.end(),
                                     [&](const THistoryEntry& e) { return e.id == o.undoTo; });
    if (target == history.entries.end()) {
        io.err << kProgram
               << Format(Text("履歴に %1 番はありません（--history で番号を確かめてください）"),
                         {std::to_string(o.undoTo)})
               << '\n';
        return kExitUsage;
    }
    std::vector<const THistoryEntry*> steps;
    for (auto e = history.entries.rbegin(); e != history.entries.rend() && e->id >= o.undoTo; ++e)
        if (!e->undone) steps.push_back(&*e);
    if (steps.empty()) {
        if (!o.quiet)
            io.out << Format(Text("%1 番は既に元に戻してあります"), {std::to_string(o.undoTo)}) << '\n';
        return kExitDone;
    }
    if (o.dryRun) {
        for (const auto* e : steps)
            io.err << Format(Text("元に戻す %1 番: %2"), {std::to_string(e->id), OnErr(EntryLabel(*e), io)})
                   << '\n';
        return Finish(UndoBatch({.folder = o.folder, .fs = fs, .place = place, .planOnly = true}), o, io,
                      place);
    }
    for (const auto* e : steps) {
        const TReverseResult result = UndoBatch({.folder = o.folder, .fs = fs, .place = place});
        const int status = Finish(result, o, io, place);
        if (status != kExitDone || result.restored == 0) {
            io.err << kProgram << Format(Text("%1 番で止めました"), {std::to_string(e->id)}) << '\n';
            return kExitFilesFailed;
        }
    }
    return kExitDone;
}

} // namespace

int RunJournalCommand(const CliOptions& o, CliIo& io, IFileSystem& fs) {
    const TJournalPlace place{io.stateFolder, io.trash};
    const TFolderJournal last = LoadFolderJournal(o.folder, place, fs);
    if (!last.problem.empty()) return Untrusted(o, io, place, last.path + ": " + last.problem);
    // A batch that is running has no end record yet: it is not cut off.
    if (o.journalCommand != JournalCommand::History && FolderBusy(o.folder, place, fs)) {
        io.err << kProgram << OnErr(StatusMessage(TBatchStatus::Busy, Echoed(o.folder), place), io) << '\n';
        return kExitFilesFailed;
    }
    if (o.journalCommand == JournalCommand::Recover) {
        if (!last.Interrupted()) {
            if (!o.quiet) io.out << Text("中断されたリネームはありません") << '\n';
            return kExitDone;
        }
        return Finish(RecoverBatch(Request(o, fs, place, nullptr)), o, io, place,
                      last.cutOff == THistoryOp::Redo);
    }
    const TFolderHistory history = LoadHistory(o.folder, place, fs);
    if (!history.problem.empty()) return Untrusted(o, io, place, history.problem);
    if (o.journalCommand == JournalCommand::History) {
        PrintHistory(history.history, o.json, io);
        return kExitDone;
    }
    if (last.Interrupted()) {
        // A statement and the command that works, never the window's question.
        io.err << kProgram << UnfinishedStatement(OnErr(FirstTemp(*last.journal, fs), io), last.cutOff)
               << '\n'
               << OnErr(RecoveryHint(last.cutOff, CliCommand("--recover", Echoed(o.folder))), io) << '\n';
        return kExitFilesFailed;
    }
    if (o.journalCommand == JournalCommand::UndoTo) return UndoTo(o, io, fs, place, history.history);
    const bool redo = o.journalCommand == JournalCommand::Redo;
    if (!(redo ? history.history.NextRedo() : history.history.NextUndo())) {
        io.err << kProgram
               << Format(redo ? Text("やり直せるリネームがありません: %1")
                              : Text("元に戻せるリネームがありません: %1"),
                         {OnErr(Echoed(o.folder), io)})
               << '\n';
        return kExitFilesFailed;
    }
    // A file changed since the undo that the redo would replace is asked
    // about as the batch's overwrites are; without a terminal it stays.
    TerminalHost host(o.overwrite, io.answers ? io.answers(false) : nullptr, io.err, io.errIsTerminal, false,
                      io.stop);
    if (redo) return Finish(RedoBatch(Request(o, fs, place, &host)), o, io, place, true);
    return Finish(UndoBatch(Request(o, fs, place, &host)), o, io, place);
}

} // namespace yotsubane::cli
