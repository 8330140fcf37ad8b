// SPDX-License-Identifier: MIT
#pragma once
// The main window as the host of a batch: progress in the status bar with the
// window kept responsive, the overwrite dialog, the files-left message.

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
    TOverwriteAnswer ConfirmOverwrite(const std::string& oldName, const std::string& newName) override;
    void ReportFilesLeft(const std::string& tempFolderPath) override;

private:
    std::function<void(const QString&)> showStatus_;
    IMessenger& messenger_;
    int shown_ = -1; // the percentage in the status bar
    static constexpr std::chrono::milliseconds kEventInterval{4};
    std::chrono::steady_clock::time_point lastEvents_{};
};

} // namespace yotsubane
