// SPDX-License-Identifier: MIT
// The execute command: the batch with the window as its host.

#include <QFrame>
#include <set>

#include "DateLoader.h"
#include "Main.h"
#include "OptionPanel.h"
#include "UndoControl.h"
#include "WindowRenameHost.h"
#include "WindowScopes.h"
#include "engine/ComposeNewName.h"
#include "engine/ExecuteRename.h"
#include "engine/FolderRuns.h"
#include "engine/GivenNames.h"
#include "engine/RunMessages.h"
#include "engine/SequenceDigits.h"
#include "engine/TagName.h"
#include "engine/TreePlan.h"
#include "listing/widgets/FileListBoxEx.h"
#include "listing/widgets/FileListModel.h"
#include "listing/widgets/NameText.h"

namespace yotsubane {

void TfrmMain::mnuExecuteClick() {
    if (busy_) return;
    // A batch cut off comes first: no new one runs over its files. One that
    // another process is running is no cut-off batch: the batch below refuses.
    const std::string folder = FileListBoxEx1->Directory();
    if (folderOpened_ && Undo1->CutOff(folder)) return Undo1->RecoverBeforeBatch(folder);
    TRenameSettings settings = OptionPanel1->Gather();
    const bool typed = FileListBoxEx1->Model().AnyTyped();
    if ((!AnyOptionOn(settings) && !typed) || FileListBoxEx1->Count() == 0) return;
    // The batch renames by the dates the preview showed, so it waits for them.
    std::shared_ptr<const TFileDates> dates;
    if (NeedsDates(settings)) {
        dates = Dates1->Dates(folder, FileListBoxEx1->ItemNames(), NeedsDateTaken(settings),
                              FieldsToRead(settings));
        if (!dates)
            return messenger_->Error(
                NeedsMediaFields(settings)
                    ? tr("タグを読み込んでいます。読み込みが終わってから実行してください")
                    : tr("撮影日時を読み込んでいます。読み込みが終わってから実行してください"));
    }
    if (!SettingsCanRun(settings, dates.get()) || !FoldersCanRun(settings)) return;
    Guarded([&] { ExecuteBatch(settings, dates.get()); });
}

// Folders among the items keep no time nor mode for their undo, and a
// volume that gives files new identities when renamed cannot follow them.
bool TfrmMain::FoldersCanRun(const TRenameSettings& settings) {
    if (!AnyFolder(FileListBoxEx1->ItemFolders())) return true;
    if (settings.Timestamp || settings.Attribute) {
        messenger_->Error(tr("フォルダの名前を変えるときは、タイムスタンプと属性は変更できません"));
        return false;
    }
    if (!fs_.VolumeOf(FileListBoxEx1->Directory()).stableIds) {
        messenger_->Error(tr("このボリュームではフォルダの名前を変えられません"));
        return false;
    }
    return true;
}

// What would stop the batch half-way is told before it starts; a wider
// sequence is asked for and, when accepted, written into the settings.
bool TfrmMain::SettingsCanRun(TRenameSettings& settings, const TFileDates* dates) {
    // Numbered in each folder, the numbers reach as far as its largest.
    int numbered = FileListBoxEx1->Count();
    if (OptionPanel1->NumberPerFolder() && AnyInSubfolder(FileListBoxEx1->ItemNames(), fs_))
        numbered = NumberedFiles(
            ListedTree(FileListBoxEx1->Directory(), FileListBoxEx1->ItemNames(), settings, true, fs_).folders,
            true);
    if (const auto problem = SequenceRangeProblem(settings, numbered)) {
        messenger_->Error(QString::fromStdString(*problem));
        return false;
    }
    // A pattern that cannot make every name stops the batch before any file moves.
    if (ReplacesByRegex(settings)) {
        if (const auto problem = RegexProblem(settings, FileListBoxEx1->ItemNames(), dates)) {
            messenger_->Error(QString::fromStdString(*problem));
            return false;
        }
    }
    if (const int digits = NeededSequenceDigits(settings, numbered)) {
        // Answered No: the status bar says that nothing changed.
        if (!messenger_->AskYesNo(QString::fromStdString(SequenceDigitsQuestion(digits)))) {
            SetStatus(1, tr("何もリネームしていません。"));
            return false;
        }
        OptionPanel1->SetNumberLength(digits);
        settings.NumberLength = digits;
    }
    return true;
}

// The list of a tree (names with their folders) is one batch over its
// folders, each file renamed in its own.
TBatchStatus TfrmMain::RunListed(const TRenameSettings& settings, const TFileDates* dates,
                                 TRenameHost& host) {
    const std::vector<std::string> names = FileListBoxEx1->ItemNames();
    const std::vector<bool> folders = FileListBoxEx1->ItemFolders();
    if (AnyInSubfolder(names, fs_) || AnyFolder(folders)) {
        TTreeList tree = ListedTree(FileListBoxEx1->Directory(), names, settings,
                                    OptionPanel1->NumberPerFolder(), fs_, dates, &folders);
        for (auto& f : tree.folders) {
            f.id = fs_.FileIdOf(f.path).value_or(TFileId{});
            // The journal lists a folder's own files; its folders come by
            // their identities.
            if (f.whole.empty()) continue;
            for (const auto& name : f.names)
                f.ids.push_back(fs_.FileIdOf(fs_.JoinPath(f.path, name)).value_or(TFileId{}));
            // The batch takes its listed folders for names of the folder.
            const std::set<std::string_view> listed(f.names.begin(), f.names.end());
            // Not read, the batch reads the folder itself, and finds no
            // folder among its files: they are told as not there.
            f.listed = fs_.ListNameKinds(f.path, [&](std::string_view name, bool isDirectory) {
                if (!isDirectory && !listed.count(name)) f.others.emplace_back(name);
            });
        }
        return RunTreeBatch({.folder = FileListBoxEx1->Directory(),
                             .fs = fs_,
                             .place = Undo1->Place(),
                             .host = &host,
                             .folders = &tree.folders,
                             .settings = &settings});
    }
    // The typed names as the rows stand, as the preview planned them.
    const TGivenNames given = FileListBoxEx1->Model().GivenNames();
    return RunBatch({.folder = FileListBoxEx1->Directory(),
                     .fs = fs_,
                     .place = Undo1->Place(),
                     .host = &host,
                     .names = &names,
                     .settings = &settings,
                     .dates = dates,
                     .given = given.empty() ? nullptr : &given});
}

void TfrmMain::ExecuteBatch(const TRenameSettings& settings, const TFileDates* dates) {
    // Busy, the panels disabled, the hourglass and the list not redrawn
    // while the batch runs.
    TBusyScope batch(BusyParts());
    TListFreeze frozen(*FileListBoxEx1);
    TWindowRenameHost host([this](const QString& text) { SetStatus(1, text); }, *messenger_);
    const TBatchStatus status = RunListed(settings, dates, host);
    if (status == TBatchStatus::NoTempFolder) return;
    const std::string refused =
        StatusMessage(status, FileListBoxEx1->Directory(), Undo1->Place(), host.FolderWhy());
    // The files moved all the same where the journal failed on the way
    // or at its end: the list is read again before that is told.
    const bool moved = status == TBatchStatus::JournalFailed || status == TBatchStatus::EndNotWritten;
    if (!refused.empty() && !moved) {
        batch.RestoreCursor();
        messenger_->Error(FromBytes(refused));
        return;
    }
    batch.RestoreCursor();
    batch.ClearBusy();
    mnuRefreshClick();
    frozen.Resume();
    SetStatus(1, QString());
    batch.EnablePanels();
    UpdateUndoItem();
    if (!refused.empty()) messenger_->Error(FromBytes(refused));
    if (const QString failures = host.FailureList(); !failures.isEmpty()) messenger_->Error(failures);
}

} // namespace yotsubane
