// SPDX-License-Identifier: MIT
#include "WindowRenameHost.h"

#include <QCoreApplication>
#include <QString>
#include <chrono>

#include "ErrorReport.h"
#include "engine/BatchMessages.h"

namespace yotsubane {

TWindowRenameHost::TWindowRenameHost(std::function<void(const QString&)> showStatus, IMessenger& messenger)
    : showStatus_(std::move(showStatus)), messenger_(messenger) {}

void TWindowRenameHost::ShowProgress(int percent) {
    // The same text again would change nothing on the screen.
    const bool changed = percent != shown_;
    if (changed)
        showStatus_(QCoreApplication::translate("yotsubane::TWindowRenameHost", "%1 ％完了").arg(percent));
    shown_ = percent;
    // Repaints and keeps the window answering; the busy flag turns commands
    // away. Events are taken at every new text and otherwise every few
    // milliseconds: once per file would cost more than the rename itself.
    const auto now = std::chrono::steady_clock::now();
    if (!changed && now - lastEvents_ < kEventInterval) return;
    lastEvents_ = now;
    QCoreApplication::processEvents();
}

TOverwriteAnswer TWindowRenameHost::ConfirmOverwrite(const std::string& oldName, const std::string& newName) {
    return messenger_.AskOverwrite(QString::fromStdString(OverwriteMessage(oldName, newName)));
}

void TWindowRenameHost::ReportFilesLeft(const std::string& tempFolderPath) {
    messenger_.Error(QString::fromStdString(FilesLeftMessage(tempFolderPath)));
}

} // namespace yotsubane
