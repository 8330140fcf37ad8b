// The execute command: the batch with the window as its host.

#include <QApplication>
#include <QFrame>

#include <QFile>

#include "Main.h"
#include "OptionPanel.h"
#include "WindowRenameHost.h"
#include "engine/ExecuteRename.h"
#include "engine/SequenceDigits.h"
#include "engine/Undo.h"
#include "listing/widgets/FileListBoxEx.h"

namespace yotsubane {

// The window's state while a batch runs: busy, both panels disabled, the
// hourglass, the list not redrawn. Each part comes back once, at the latest
// when the scope ends, so an error mid-batch leaves the window usable.
class TfrmMain::BatchScope {
public:
    explicit BatchScope(TfrmMain& w) : w_(w) {
        w_.busy_ = true;
        w_.zzBaseLeft->setEnabled(false);
        w_.zzBaseRight->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        w_.FileListBoxEx1->BeginUpdate();
    }
    ~BatchScope() {
        RestoreCursor();
        ClearBusy();
        ResumeList();
        EnablePanels();
    }
    BatchScope(const BatchScope&) = delete;
    BatchScope& operator=(const BatchScope&) = delete;

    void RestoreCursor() {
        if (std::exchange(cursor_, false)) QApplication::restoreOverrideCursor();
    }
    void ClearBusy() { w_.busy_ = false; }
    void ResumeList() {
        if (std::exchange(frozen_, false)) w_.FileListBoxEx1->EndUpdate();
    }
    void EnablePanels() {
        w_.zzBaseLeft->setEnabled(true);
        w_.zzBaseRight->setEnabled(true);
    }

private:
    TfrmMain& w_;
    bool cursor_ = true;
    bool frozen_ = true;
};

void TfrmMain::mnuExecuteClick() {
    if (busy_) return;
    // A batch cut off comes first: no new one runs over its files. One that
    // another process is running is no cut-off batch: the batch below refuses.
    const std::string folder = FileListBoxEx1->Directory();
    if (folderOpened_ && !FolderBusy(folder, JournalPlace(), fs_) &&
        LoadFolderJournal(folder, JournalPlace(), fs_).Interrupted())
        return AskRecovery(folder);
    TRenameSettings settings = OptionPanel1->Gather();
    if (!AnyOptionOn(settings) || FileListBoxEx1->Count() == 0) return;
    if (const int digits = NeededSequenceDigits(settings, FileListBoxEx1->Count())) {
        if (!messenger_->AskYesNo(QString::fromStdString(SequenceDigitsQuestion(digits)))) return;
        OptionPanel1->SetNumberLength(digits);
        settings.NumberLength = digits;
    }
    Guarded([&] {
        const std::vector<std::string> names = FileListBoxEx1->ItemNames();
        BatchScope batch(*this);
        TWindowRenameHost host([this](const QString& text) { SetStatus(1, text); }, *messenger_);
        const TBatchStatus status = ExecuteJournaledRename(FileListBoxEx1->Directory(), names, settings,
                                                           host, fs_, JournalPlace());
        if (status == TBatchStatus::NoTempFolder) return;
        const std::string refused = StatusMessage(status, FileListBoxEx1->Directory(), JournalPlace());
        if (!refused.empty() && status != TBatchStatus::JournalFailed) {
            batch.RestoreCursor();
            messenger_->Error(QFile::decodeName(QByteArray::fromStdString(refused)));
            return;
        }
        batch.RestoreCursor();
        batch.ClearBusy();
        mnuRefreshClick();
        batch.ResumeList();
        SetStatus(1, QString());
        batch.EnablePanels();
        UpdateUndoItem();
        if (!refused.empty()) messenger_->Error(QFile::decodeName(QByteArray::fromStdString(refused)));
    });
}

} // namespace yotsubane
