// SPDX-License-Identifier: MIT
#pragma once
// The main window as the host of a batch: progress in the status bar with the
// window kept responsive, the overwrite dialog, the files-left message and
// the list of files that failed, each with its reason.

#include <QStringList>
#include <chrono>
#include <functional>

#include "engine/RenameHost.h"

class QString;

namespace yotsubane {

class IMessenger;

class TWindowRenameHost : public TRenameHost {
public:
    // `showStatus` writes the status bar's progress panel.
    TWindowRenameHost(std::function<void(const QString&)> showStatus, IMessenger& messenger);

    void ShowProgress(int percent) override;
    TOverwriteAnswer ConfirmOverwrite(const std::string& oldName, const std::string& newName,
                                      const TOverwriteFate& fate) override;
    TOverwriteAnswer ConfirmReplaceEdited(const std::string& by, const std::string& name,
                                          const TOverwriteFate& fate) override;
    void ReportFilesLeft(const std::string& tempFolderPath) override;
    void FileFailed(std::string_view listedName, std::string_view newName, TFileOutcome outcome,
                    TFailure why) override;
    void StampFailed(std::string_view name, TFailure why) override;
    void NotTrashed(std::string_view newName) override;
    void FolderUnreadable(TFailure why) override { folderWhy_ = why; }
    void SystemSaid(std::string_view text) override { said_ = text; }
    // Why the folder could not be listed, when the batch was refused for it.
    TFailure FolderWhy() const { return folderWhy_; }

    // The error list: every file that did not get its name, time or
    // attributes, with the reason; empty when there is none. Files left in
    // the temporary folder are not in it: the files-left message tells of them.
    QString FailureList() const;

private:
    QStringList failed_;      // "OLD → NEW: REASON"
    QStringList notStamped_;  // "NAME: REASON"
    bool notTrashed_ = false; // the file being finished failed for the trash
    TFailure folderWhy_ = TFailure::None;
    std::string said_; // the system's words for the failure told next
    std::function<void(const QString&)> showStatus_;
    IMessenger& messenger_;
    int shown_ = -1; // the percentage in the status bar
    static constexpr std::chrono::milliseconds kEventInterval{4};
    std::chrono::steady_clock::time_point lastEvents_{};
};

} // namespace yotsubane
