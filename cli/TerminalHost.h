// SPDX-License-Identifier: MIT
#pragma once
// The batch's host on a terminal: progress on standard error, the overwrite
// question with its four answers, and a tally of what became of each file.

#include <atomic>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "CliOptions.h"
#include "engine/RenameHost.h"

namespace yotsubane::cli {

// A file that did not get what was asked for, and why (empty when the
// system did not say).
struct FailedFile {
    std::string oldName;
    std::string newName; // empty when none was composed, or for a stamp
    std::string reason;
};

struct Tally {
    int renamed = 0;   // took a new name (and maybe a new time or attributes)
    int stamped = 0;   // kept its name and took a new time or attributes
    int unchanged = 0; // had the name asked for already, and nothing else to change
    int refused = 0;
    int failed = 0;
    std::vector<FailedFile> refusedFiles;
    std::vector<FailedFile> failedFiles;
    // Files that took their names but not the new time or attributes.
    std::vector<FailedFile> stampFailed;
    std::string tempFolderLeft;
    // Why no temporary folder could be made.
    TFailure tempFolderWhy = TFailure::None;
    // Why the folder could not be listed, when the batch was refused for it.
    TFailure folderWhy = TFailure::None;
};

class TerminalHost : public TRenameHost {
public:
    // `answers` is null when no one can answer: every question is then No,
    // as it is once `stop` is set. Names in questions are escaped when `err`
    // is a terminal. `stamps`: the batch sets times or attributes, so a file
    // that keeps its name is changed all the same.
    TerminalHost(OverwritePolicy policy, std::istream* answers, std::ostream& err, bool errIsTerminal,
                 bool showProgress, const std::atomic<bool>* stop = nullptr, bool stamps = false);

    void ShowProgress(int percent) override;
    TOverwriteAnswer ConfirmOverwrite(const std::string& oldName, const std::string& newName,
                                      const TOverwriteFate& fate) override;
    TOverwriteAnswer ConfirmReplaceEdited(const std::string& by, const std::string& name,
                                          const TOverwriteFate& fate) override;
    void ReportFilesLeft(const std::string& tempFolderPath) override;
    void FileFinished(std::string_view listedName, std::string_view newName, TFileOutcome outcome) override;
    void FileFailed(std::string_view listedName, std::string_view newName, TFileOutcome outcome,
                    TFailure why) override;
    void StampFailed(std::string_view name, TFailure why) override;
    void SystemSaid(std::string_view text) override { said_ = text; }
    void NotTrashed(std::string_view newName) override;
    void TempFolderFailed(TFailure why) override;
    void FolderUnreadable(TFailure why) override { tally_.folderWhy = why; }

    // Each file changed as "old -> new" on `out` as it is done, names
    // escaped when `out` is a terminal.
    void ShowChanges(std::ostream& out, bool terminal) {
        changesOut_ = &out;
        changesOnTerminal_ = terminal;
    }
    // Ends the progress line.
    void Done();
    const Tally& Result() const { return tally_; }

private:
    // The policy's answer, or the user's to `question` when it says to ask.
    TOverwriteAnswer Answer(const std::function<std::string()>& question);
    TOverwriteAnswer Ask(const std::string& question);
    // A name as standard error shows it.
    std::string Shown(const std::string& name) const;
    std::string RefusedWhy() const;
    void Changed(std::string_view oldName, std::string_view newName);

    OverwritePolicy policy_;
    std::istream* answers_;
    std::ostream& err_;
    bool errIsTerminal_;
    bool showProgress_;
    const std::atomic<bool>* stop_;
    bool stamps_;
    std::ostream* changesOut_ = nullptr;
    bool changesOnTerminal_ = false;
    int lastPercent_ = -1;
    // The file being finished took its name but not its stamp.
    bool stampFailed_ = false;
    // The file being finished failed because the file in its way stayed out of the trash.
    bool notTrashed_ = false;
    // The system's words for the failure told next, when it has no name.
    std::string said_;
    // The last question was not asked: a stop had come.
    bool stoppedAsking_ = false;
    Tally tally_;
};

} // namespace yotsubane::cli
