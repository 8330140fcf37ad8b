// SPDX-License-Identifier: MIT
#include "TerminalHost.h"
#include "platform/Messages.h"

#include "EchoText.h"
#include "TerminalText.h"
#include "engine/BatchMessages.h"
#include "engine/FailureText.h"

#include <istream>
#include <ostream>
#include <utility>

namespace yotsubane::cli {

TerminalHost::TerminalHost(OverwritePolicy policy, std::istream* answers, std::ostream& err,
                           bool errIsTerminal, bool showProgress, const std::atomic<bool>* stop, bool stamps)
    : policy_(policy), answers_(answers), err_(err), errIsTerminal_(errIsTerminal),
      showProgress_(showProgress), stop_(stop), stamps_(stamps) {}

void TerminalHost::ShowProgress(int percent) {
    if (!showProgress_ || percent == lastPercent_) return;
    lastPercent_ = percent;
    // The carriage return draws over the previous figure, and the flush is needed because no
    // newline follows.
    err_ << '\r' << Format(Text("%1 ％完了"), {std::to_string(percent)}) << std::flush;
}

void TerminalHost::Done() {
    if (showProgress_ && lastPercent_ >= 0) err_ << '\n';
    lastPercent_ = -1;
}

TOverwriteAnswer TerminalHost::ConfirmOverwrite(const std::string& oldName, const std::string& newName,
                                                const TOverwriteFate& fate) {
    const TOverwriteFate shown{fate.kind, Shown(fate.folder)};
    return Answer([&] { return OverwriteMessage(Shown(oldName), Shown(newName), shown); });
}

TOverwriteAnswer TerminalHost::ConfirmReplaceEdited(const std::string& by, const std::string& name,
                                                    const TOverwriteFate& fate) {
    return Answer([&] { return ReplaceEditedMessage(Shown(by), Shown(name), fate); });
}

TOverwriteAnswer TerminalHost::Answer(const std::function<std::string()>& question) {
    switch (policy_) {
    case OverwritePolicy::Yes: return TOverwriteAnswer::oaYes;
    case OverwritePolicy::No: return TOverwriteAnswer::oaNo;
    case OverwritePolicy::Ask: break;
    }
    // Once a stop is asked for, no one is kept waiting for the rest of it.
    const bool stopped = stop_ && stop_->load();
    stoppedAsking_ = stopped;
    return answers_ && !stopped ? Ask(question()) : TOverwriteAnswer::oaNo;
}

std::string TerminalHost::Shown(const std::string& name) const {
    return TerminalText(Echoed(name), errIsTerminal_);
}

TOverwriteAnswer TerminalHost::Ask(const std::string& question) {
    Done();
    err_ << question << '\n';
    for (;;) {
        err_ << Text("[y] はい  [n] いいえ  [a] 全てはい  [x] 全ていいえ: ") << std::flush;
        std::string line;
        if (!std::getline(*answers_, line)) {
            err_ << '\n';
            return TOverwriteAnswer::oaNo; // no one answers: as if the question were closed
        }
        if (line == "y" || line == "Y") return TOverwriteAnswer::oaYes;
        if (line == "n" || line == "N") return TOverwriteAnswer::oaNo;
        if (line == "a" || line == "A") return TOverwriteAnswer::oaYesToAll;
        if (line == "x" || line == "X") return TOverwriteAnswer::oaNoToAll;
    }
}

void TerminalHost::Changed(std::string_view oldName, std::string_view newName) {
    ++(newName != oldName ? tally_.renamed : tally_.stamped);
    if (!changesOut_) return;
    WriteText(*changesOut_, oldName, changesOnTerminal_);
    *changesOut_ << " -> ";
    WriteText(*changesOut_, newName, changesOnTerminal_);
    *changesOut_ << '\n';
    // Seen as it happens; a pipe takes the lines in blocks.
    if (changesOnTerminal_) changesOut_->flush();
}

// Who kept the file there: the option, the user's answer, no one there to
// ask, or the stop.
std::string TerminalHost::RefusedWhy() const {
    if (policy_ == OverwritePolicy::No) return Text("同じ名前のファイルがあります（--overwrite no）");
    if (!answers_)
        return Text(
            "同じ名前のファイルがあります（尋ねる端末が無いので上書きしません。--overwrite を見てください）");
    if (stoppedAsking_) return Text("同じ名前のファイルがあります（中断したので上書きしません）");
    return Text("同じ名前のファイルがあります（「いいえ」と答えました）");
}

void TerminalHost::ReportFilesLeft(const std::string& tempFolderPath) {
    tally_.tempFolderLeft = tempFolderPath;
}

void TerminalHost::StampFailed(std::string_view name, TFailure why) {
    tally_.stampFailed.push_back({std::string(name), {}, FailureText(why, {}, std::exchange(said_, {}))});
    stampFailed_ = true;
}

void TerminalHost::NotTrashed(std::string_view /*newName*/) { notTrashed_ = true; }

void TerminalHost::TempFolderFailed(TFailure why) { tally_.tempFolderWhy = why; }

void TerminalHost::FileFailed(std::string_view listedName, std::string_view newName, TFileOutcome outcome,
                              TFailure why) {
    const std::string said = std::exchange(said_, {});
    const std::string reason =
        std::exchange(notTrashed_, false) ? NotTrashedText() : NameFailureText(why, newName, said);
    FileFinished(listedName, newName, outcome);
    tally_.failedFiles.push_back({std::string(listedName), std::string(newName), reason});
}

void TerminalHost::FileFinished(std::string_view listedName, std::string_view newName, TFileOutcome outcome) {
    const bool stampFailed = std::exchange(stampFailed_, false);
    switch (outcome) {
    case TFileOutcome::Renamed:
    case TFileOutcome::UpdatedInPlace:
        if (newName != listedName || (stamps_ && !stampFailed))
            Changed(listedName, newName);
        else if (!stampFailed) // one that missed its stamp is told as such
            ++tally_.unchanged;
        return;
    case TFileOutcome::Refused:
        ++tally_.refused;
        tally_.refusedFiles.push_back({std::string(listedName), std::string(newName), RefusedWhy()});
        return;
    case TFileOutcome::Failed:
    case TFileOutcome::LeftInTemp:
    case TFileOutcome::Skipped: ++tally_.failed; return;
    // Told by the question the user answered, and by the file that took its name.
    case TFileOutcome::Overwritten: return;
    }
}

} // namespace yotsubane::cli
