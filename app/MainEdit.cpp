// SPDX-License-Identifier: MIT
// The commands that shape the rename order, the rename of single files by
// hand, and the About box. None of the list commands touches a file.

#include <QLabel>
#include <QLineEdit>

#include "About.h"
#include "Main.h"
#include "RenameDialog.h"
#include "components/ShellEx.h"
#include "listing/ListEdits.h"
#include "listing/widgets/FileListBoxEx.h"
#include "listing/widgets/NameText.h"

namespace yotsubane {

void TfrmMain::mnuDeleteClick() {
    if (busy_) return;
    FileListBoxEx1->ApplyEdit(RemoveSelected(FileListBoxEx1->SelectionFlags()));
    SetStatus(0, tr("%n 個のファイル", nullptr, FileListBoxEx1->Count()));
}

void TfrmMain::mnuGoUpClick() {
    if (busy_ || !FileListBoxEx1->AnySelected()) return;
    FileListBoxEx1->ApplyEdit(MoveUp(FileListBoxEx1->SelectionFlags()));
}

void TfrmMain::mnuGoDownClick() {
    if (busy_ || !FileListBoxEx1->AnySelected()) return;
    FileListBoxEx1->ApplyEdit(MoveDown(FileListBoxEx1->SelectionFlags()));
}

void TfrmMain::mnuSelectAllClick() {
    if (!busy_) FileListBoxEx1->SelectAllItems();
}

void TfrmMain::L1Click() { FileListBoxEx1->InvertSelection(); }

void TfrmMain::FileListBoxEx1DblClick() {
    if (busy_ || FileListBoxEx1->Count() == 0) return;
    ShellEx1->Open(FromBytes(FileListBoxEx1->FileName()));
}

void TfrmMain::FileListBoxEx1DragOver(int x, int y) {
    if (!busy_ && FileListBoxEx1->Count() > 0 && FileListBoxEx1->AnySelected()) UpdateDropMark(x, y);
}

void TfrmMain::FileListBoxEx1EndDrag(int x, int y) {
    if (!busy_) UpdateDropMark(x, y);
}

void TfrmMain::FileListBoxEx1DragDrop(int x, int y) {
    if (busy_ || FileListBoxEx1->Count() == 0 || !FileListBoxEx1->AnySelected()) return;
    const TWaitCursor wait;
    UpdateDropMark(x, y);
    const TListFreeze frozen(*FileListBoxEx1);
    MoveDroppedItems();
}

// The mark is a line along the top of the row at the drop position: the
// border between the row before it and the row at it.
void TfrmMain::UpdateDropMark(int x, int y) {
    if (busy_) return;
    if (dropMarkShown_) {
        FileListBoxEx1->SetDropMark(std::nullopt);
        dropMarkShown_ = false;
    }
    if (!FileListBoxEx1->Dragging()) return;
    dropIndex_ = FileListBoxEx1->RowAt(QPoint(x, y));
    const QRect row = FileListBoxEx1->RowRect(dropIndex_);
    dropMarkLeft_ = row.left();
    dropMarkTop_ = row.top();
    dropMarkRight_ = row.right() - row.left();
    FileListBoxEx1->SetDropMark(QLine(dropMarkLeft_, dropMarkTop_, dropMarkRight_, dropMarkTop_));
    dropMarkShown_ = true;
}

void TfrmMain::MoveDroppedItems() {
    FileListBoxEx1->ApplyEdit(
        MoveDropped(FileListBoxEx1->SelectionFlags(), static_cast<std::size_t>(dropIndex_)));
}

// Each selected file in list order, until one dialog is cancelled; the folder
// is read again in any case.
void TfrmMain::S1Click() {
    if (busy_ || !FileListBoxEx1->AnySelected()) return;
    const TListFreeze frozen(*FileListBoxEx1);
    TfrmRenameDialog dialog(fs_, *messenger_, this);
    const std::vector<bool> selected = FileListBoxEx1->SelectionFlags();
    for (std::size_t row = 0; row < selected.size(); ++row) {
        if (!selected[row]) continue;
        // A file of a sub-folder is renamed in its own folder.
        const std::string& listed = FileListBoxEx1->Item(static_cast<int>(row)).Name;
        const std::size_t cut = listed.rfind(fs_.Separator());
        dialog.Folder = cut == std::string::npos
                            ? FileListBoxEx1->Directory()
                            : fs_.JoinPath(FileListBoxEx1->Directory(), listed.substr(0, cut));
        dialog.OldName = cut == std::string::npos ? listed : listed.substr(cut + 1);
        dialog.Edit1->setText(FromBytes(dialog.OldName));
        dialog.Edit1->setFocus();
        if (dialog.exec() == TfrmRenameDialog::mrCancel) break;
    }
    mnuRefreshClick();
}

// A fresh box each time; it frees itself when closed.
void TfrmMain::mnuAboutClick() {
    if (!AboutBox) {
        AboutBox = new TAboutBox(*ShellEx1, this);
        connect(AboutBox, &QObject::destroyed, this, [this] { AboutBox = nullptr; });
    }
    AboutBox->exec();
}

} // namespace yotsubane
