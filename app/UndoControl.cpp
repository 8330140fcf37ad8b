// SPDX-License-Identifier: MIT
#include "UndoControl.h"

#include <QTimer>

#include "ErrorReport.h"
#include "WindowRenameHost.h"
#include "engine/FolderRuns.h"
#include "engine/RunMessages.h"
#include "listing/widgets/NameText.h"
#include "platform/FileSystem.h"
#include "platform/Trash.h"

namespace yotsubane {

TUndoControl::TUndoControl(IFileSystem& fs, std::string stateFolder, ITrash* trash, IMessenger& messenger,
                           TBusyParts busy, std::function<std::string()> folder,
                           std::function<void()> refresh, QObject* parent)
    : QObject(parent), fs_(fs), stateFolder_(std::move(stateFolder)), trash_(trash), messenger_(messenger),
      busy_(std::move(busy)), folder_(std::move(folder)), refresh_(std::move(refresh)) {}

TJournalPlace TUndoControl::Place() const {
    TJournalPlace place{stateFolder_, trash_};
    place.historyLimit = historyLimit_;
    place.movesInFlight = movesInFlight_;
    return place;
}

TFolderRequest TUndoControl::Request(const std::string& folder, TRenameHost* host) const {
    return {.folder = folder, .fs = fs_, .place = Place(), .host = host};
}

THistory TUndoControl::History() const {
    const std::string folder = folder_();
    return folder.empty() ? THistory{} : LoadHistory(folder, Place(), fs_).history;
}

// "元に戻す: 連番 12 件": what the step takes back, by its summary and count.
TUndoItems TUndoControl::ItemsFor(const THistory& history) {
    TUndoItems items;
    const THistoryEntry* undo = history.NextUndo();
    const THistoryEntry* redo = history.NextRedo();
    items.canUndo = undo != nullptr;
    items.canRedo = redo != nullptr;
    items.anyHistory = !history.entries.empty();
    // "1 file" in English: the count is the translation's own plural.
    items.undo = undo ? tr("元に戻す(&Z): %1 %n 件", nullptr, undo->files).arg(FromBytes(undo->summary))
                      : tr("元に戻す(&Z)");
    items.redo = redo ? tr("やり直し(&Y): %1 %n 件", nullptr, redo->files).arg(FromBytes(redo->summary))
                      : tr("やり直し(&Y)");
    return items;
}

void TUndoControl::Update() { Q_EMIT ItemsChanged(ItemsFor(History())); }

// The question waits until the list is filled.
void TUndoControl::FolderShown(const std::string& folder) {
    // A second call for the same folder stops here, so a declined recovery is not offered again
    // until another folder has been shown.
    if (folder.empty() || folder == journalFolder_) return;
    journalFolder_ = folder;
    Update();
    // The folder is captured by copy because the call runs later from the event loop; with this as
    // context, Qt drops it if the control is destroyed first.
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
    if (!messenger_.AskYesNo(FromBytes(RecoveryQuestion(temp, last.cutOff)))) return false;
    Reverse([&] { return RecoverBatch(Request(folder)); });
    return true;
}

// Answered No: what is unfinished and that nothing changed, and the way on,
// which is the same question again.
void TUndoControl::RecoverBeforeBatch(const std::string& folder) {
    if (AskRecovery(folder)) return;
    const TFolderJournal last = LoadFolderJournal(folder, Place(), fs_);
    const auto* temps = last.journal ? &last.journal->tempFolders : nullptr;
    const std::string temp = temps && !temps->empty() ? fs_.JoinPath(folder, temps->front()) : std::string();
    messenger_.Error(FromBytes(UnfinishedStatement(temp, last.cutOff)) + QStringLiteral("\n\n") +
                     tr("実行（F5）し直すと、同じ確認がもう一度出ます。"));
}

void TUndoControl::Undo() {
    if (busy_.busy) return;
    const THistory history = History();
    const THistoryEntry* entry = history.NextUndo();
    if (!entry) return Update();
    if (!messenger_.AskYesNo(FromBytes(UndoQuestion(history, *entry)))) return;
    Reverse([&] { return UndoBatch(Request(folder_())); });
}

void TUndoControl::Redo() {
    if (busy_.busy) return;
    const THistory history = History();
    const THistoryEntry* entry = history.NextRedo();
    if (!entry) return Update();
    if (!messenger_.AskYesNo(FromBytes(RedoQuestion(entry->files)))) return;
    // A file changed since the undo is asked about before it is replaced,
    // with the batch's overwrite question.
    TWindowRenameHost host([](const QString&) {}, messenger_);
    Reverse([&] { return RedoBatch(Request(folder_(), &host)); });
}

void TUndoControl::UndoTo(int id) {
    if (busy_.busy) return;
    const THistory history = History();
    int steps = 0;
    for (const auto& e : history.entries) steps += e.id >= id && !e.undone ? 1 : 0;
    if (steps == 0) return Update();
    if (!messenger_.AskYesNo(
            tr("%1 番より後の %n 件のリネームを、新しいものから順に元に戻しますか？", nullptr, steps)
                .arg(id)))
        return;
    for (int k = 0; k < steps; ++k) {
        const THistory now = History();
        const THistoryEntry* next = now.NextUndo();
        if (!next || next->id < id) break;
        if (!Reverse([&] { return UndoBatch(Request(folder_())); })) break;
    }
}

// Busy while the files move, not while the outcome is told. True when every
// file went back.
bool TUndoControl::Reverse(const std::function<TReverseResult()>& reverse) {
    bool whole = false;
    RunReported(messenger_, [&] {
        TReverseResult result;
        {
            const TBusyScope busy(busy_);
            result = reverse();
        }
        whole = FinishReverse(result);
    });
    return whole;
}

bool TUndoControl::FinishReverse(const TReverseResult& result) {
    refresh_();
    Update();
    // A folder other than the window's is one of its temporary folders.
    const std::string folder = result.unreadable.empty() ? folder_() : result.unreadable;
    if (const std::string refused = StatusMessage(result.status, folder, Place(), result.unreadableWhy);
        !refused.empty()) {
        messenger_.Error(FromBytes(refused));
        // The files moved all the same: which of them stayed is told too.
        if (result.status != TBatchStatus::EndNotWritten) return false;
    }
    if (const std::string message = LeftAloneMessage(result); !message.empty()) {
        messenger_.Error(FromBytes(message));
        return false;
    }
    return result.restored > 0 && result.status == TBatchStatus::Done;
}

} // namespace yotsubane
