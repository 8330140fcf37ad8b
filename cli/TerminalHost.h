#pragma once
// The batch's host on a terminal: progress on standard error, the overwrite
// question with its four answers, and a tally of what became of each file.

#include <iosfwd>
#include <string>
#include <vector>

#include "CliOptions.h"
#include "engine/RenameHost.h"

namespace yotsubane::cli {

struct Tally {
    int renamed = 0;
    int refused = 0;
    int failed = 0;
    std::vector<std::string> failedNames;
    std::string tempFolderLeft;
};

class TerminalHost : public TRenameHost {
public:
    // `answers` is null when no one can answer: every question is then No.
    TerminalHost(OverwritePolicy policy, std::istream* answers, std::ostream& err,
                 bool showProgress);

    void ShowProgress(int percent) override;
    TOverwriteAnswer ConfirmOverwrite(const std::string& oldName,
                                      const std::string& newName) override;
    void ReportFilesLeft(const std::string& tempFolderPath) override;
    void FileFinished(std::string_view listedName, std::string_view newName,
                      TFileOutcome outcome) override;

    // Ends the progress line.
    void Done();
    const Tally& Result() const { return tally_; }

private:
    TOverwriteAnswer Ask(const std::string& oldName, const std::string& newName);

    OverwritePolicy policy_;
    std::istream* answers_;
    std::ostream& err_;
    bool showProgress_;
    int lastPercent_ = -1;
    Tally tally_;
};

} // namespace yotsubane::cli
