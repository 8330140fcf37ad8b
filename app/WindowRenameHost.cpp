// SPDX-License-Identifier: MIT
#include "WindowRenameHost.h"

#include <QCoreApplication>
#include <QString>
#include <chrono>

#include "ErrorReport.h"
#include "engine/BatchMessages.h"
#include "engine/FailureText.h"
#include "listing/widgets/NameText.h"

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

TOverwriteAnswer TWindowRenameHost::ConfirmOverwrite(const std::string& oldName, const std::string& newName,
                                                     const TOverwriteFate& fate) {
    return messenger_.AskOverwrite(QString::fromStdString(OverwriteMessage(oldName, newName, fate)));
}

TOverwriteAnswer TWindowRenameHost::ConfirmReplaceEdited(const std::string& by, const std::string& name,
                                                         const TOverwriteFate& fate) {
    return messenger_.AskOverwrite(QString::fromStdString(ReplaceEditedMessage(by, name, fate)));
}

// What happened, then the menu item that brings the files back.
void TWindowRenameHost::ReportFilesLeft(const std::string& tempFolderPath) {
    messenger_.Error(
        QString::fromStdString(FilesLeftMessage(tempFolderPath)) + QStringLiteral("\n\n") +
        QCoreApplication::translate("yotsubane::TWindowRenameHost",
                                    "「編集」メニューの「元に戻す」で、このリネーム全体を元に戻せます"
                                    "（残ったファイルも元の名前に戻ります）。ファイルを使っている"
                                    "プログラムがあれば、先に閉じてください。"));
}

void TWindowRenameHost::NotTrashed(std::string_view /*newName*/) { notTrashed_ = true; }

void TWindowRenameHost::FileFailed(std::string_view listedName, std::string_view newName,
                                   TFileOutcome outcome, TFailure why) {
    const std::string said = std::exchange(said_, {});
    const std::string reason =
        std::exchange(notTrashed_, false) ? NotTrashedText() : NameFailureText(why, newName, said);
    if (outcome == TFileOutcome::LeftInTemp) return;
    failed_ << FromBytes(FailedFileLine(listedName, newName, reason));
}

void TWindowRenameHost::StampFailed(std::string_view name, TFailure why) {
    notStamped_ << FromBytes(FailedFileLine(name, {}, FailureText(why, {}, std::exchange(said_, {}))));
}

QString TWindowRenameHost::FailureList() const { return FailedFilesReport(failed_, notStamped_); }

} // namespace yotsubane
