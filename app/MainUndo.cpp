// Undo of the folder's last batch, and the recovery of a batch that was cut
// off, asked for when a folder opens.

#include <QAction>
#include <QFile>
#include <QFrame>
#include <QTimer>

#include "Main.h"
#include "engine/Undo.h"
#include "listing/widgets/FileListBoxEx.h"
#include "platform/FileSystem.h"
#include "platform/Trash.h"

namespace yotsubane {
namespace {

QString FromBytes(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

} // namespace

TJournalPlace TfrmMain::JournalPlace() const { return {stateFolder_, trash_.get()}; }

void TfrmMain::UpdateUndoItem() {
    const bool undoable =
        folderOpened_ &&
        LoadFolderJournal(FileListBoxEx1->Directory(), JournalPlace(), fs_).UndoableFiles() > 0;
    mnuUndo->setEnabled(undoable);
}

// Once per folder opened; the question waits until the list is filled.
void TfrmMain::CheckFolderJournal() {
    const std::string folder = FileListBoxEx1->Directory();
    if (folder.empty() || folder == journalFolder_) return;
    journalFolder_ = folder;
    UpdateUndoItem();
    QTimer::singleShot(0, this, [this, folder] { AskRecovery(folder); });
}

// Not while another process holds the folder: its batch is running, not cut off.
void TfrmMain::AskRecovery(const std::string& folder) {
    if (busy_ || folder != FileListBoxEx1->Directory() || FolderBusy(folder, JournalPlace(), fs_)) return;
    const TFolderJournal last = LoadFolderJournal(folder, JournalPlace(), fs_);
    if (!last.Interrupted()) return;
    const auto& temps = last.journal->tempFolders;
    const std::string temp = temps.empty() ? std::string() : fs_.JoinPath(folder, temps.front());
    if (!messenger_->AskYesNo(FromBytes(RecoveryQuestion(temp)))) return;
    Guarded([&] {
        TReverseResult result;
        {
            const TBusyScope busy(BusyParts());
            result = RecoverBatch(folder, fs_, JournalPlace());
        }
        FinishReverse(result);
    });
}

void TfrmMain::mnuUndoClick() {
    if (busy_ || !folderOpened_) return;
    const TFolderJournal last = LoadFolderJournal(FileListBoxEx1->Directory(), JournalPlace(), fs_);
    const int files = last.UndoableFiles();
    if (files == 0) return UpdateUndoItem();
    if (!messenger_->AskYesNo(FromBytes(UndoQuestion(files)))) return;
    Guarded([&] {
        TReverseResult result;
        {
            const TBusyScope busy(BusyParts());
            result = UndoLastBatch(FileListBoxEx1->Directory(), fs_, JournalPlace());
        }
        FinishReverse(result);
    });
}

void TfrmMain::FinishReverse(const TReverseResult& result) {
    mnuRefreshClick();
    UpdateUndoItem();
    if (const std::string refused = StatusMessage(result.status, FileListBoxEx1->Directory(), JournalPlace());
        !refused.empty())
        messenger_->Error(FromBytes(refused));
    else if (const std::string message = LeftAloneMessage(result); !message.empty())
        messenger_->Error(FromBytes(message));
}

} // namespace yotsubane
