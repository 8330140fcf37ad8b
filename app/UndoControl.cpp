// SPDX-License-Identifier: MIT
#include "UndoControl.h"

#include <QTimer>

#include "ErrorReport.h"
#include "engine/Undo.h"
#include "listing/widgets/NameText.h"
#include "platform/FileSystem.h"
#include "platform/Trash.h"

namespace yotsubane {

TUndoControl::TUndoControl(IFileSystem& fs, std::string stateFolder, ITrash* trash, IMessenger& messenger,
                           TBusyParts busy, std::function<std::string()> folder,
                           std::function<void()> refresh, QObject* parent)
    : QObject(parent), fs_(fs), stateFolder_(std::move(stateFolder)), trash_(trash), messenger_(messenger),
      busy_(busy), folder_(std::move(folder)), refresh_(std::move(refresh)) {}

TJournalPlace TUndoControl::Place() const { return {stateFolder_, trash_}; }

void TUndoControl::Update() {
    const std::string folder = folder_();
    Q_EMIT UndoableChanged(!folder.empty() && LoadFolderJournal(folder, Place(), fs_).UndoableFiles() > 0);
}

// The question waits until the list is filled.
void TUndoControl::FolderShown(const std::string& folder) {
    if (folder.empty() || folder == journalFolder_) return;
    journalFolder_ = folder;
    Update();
    QTimer::singleShot(0, this, [this, folder] { AskRecovery(folder); });
}

bool TUndoControl::CutOff(const std::string& folder) const {
    return !FolderBusy(folder, Place(), fs_) && LoadFolderJournal(folder, Place(), fs_).Interrupted();
}

// Not while another process holds the folder: its batch is running, not cut off.
bool TUndoControl::AskRecovery(const std::string& folder) {
    if (busy_.busy || folder != folder_() || FolderBusy(folder, Place(), fs_)) return true;
    const TFolderJournal last = LoadFolderJournal(folder, Place(), fs_);
    if (!last.Interrupted()) return true;
    const auto& temps = last.journal->tempFolders;
    const std::string temp = temps.empty() ? std::string() : fs_.JoinPath(folder, temps.front());
    if (!messenger_.AskYesNo(FromBytes(RecoveryQuestion(temp)))) return false;
    Reverse([&] { return RecoverBatch(folder, fs_, Place()); });
    return true;
}

void TUndoControl::RecoverBeforeBatch(const std::string& folder) {
    if (!AskRecovery(folder))
        messenger_.Error(FromBytes(StatusMessage(TBatchStatus::Unfinished, folder, Place())));
}

void TUndoControl::Undo() {
    const std::string folder = folder_();
    if (busy_.busy || folder.empty()) return;
    const int files = LoadFolderJournal(folder, Place(), fs_).UndoableFiles();
    if (files == 0) return Update();
    if (!messenger_.AskYesNo(FromBytes(UndoQuestion(files)))) return;
    Reverse([&] { return UndoLastBatch(folder, fs_, Place()); });
}

// Busy while the files move, not while the outcome is told.
void TUndoControl::Reverse(const std::function<TReverseResult()>& reverse) {
    RunReported(messenger_, [&] {
        TReverseResult result;
        {
            const TBusyScope busy(busy_);
            result = reverse();
        }
        FinishReverse(result);
    });
}

void TUndoControl::FinishReverse(const TReverseResult& result) {
    refresh_();
    Update();
    if (const std::string refused = StatusMessage(result.status, folder_(), Place()); !refused.empty())
        messenger_.Error(FromBytes(refused));
    else if (const std::string message = LeftAloneMessage(result); !message.empty())
        messenger_.Error(FromBytes(message));
}

} // namespace yotsubane
