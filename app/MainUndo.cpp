// SPDX-License-Identifier: MIT
// The window's slots for undo, redo and the history, and recovery; the work
// is TUndoControl's.

#include "HistoryDialog.h"
#include "Main.h"
#include "UndoControl.h"
#include "listing/widgets/FileListBoxEx.h"

namespace yotsubane {

void TfrmMain::mnuUndoClick() { Undo1->Undo(); }

void TfrmMain::mnuRedoClick() { Undo1->Redo(); }

// The dialog shows the history as it is now; the step back asks once more.
void TfrmMain::mnuHistoryClick() {
    if (busy_) return;
    THistoryDialog dialog(Undo1->History(), this);
    if (dialog.exec() != QDialog::Accepted || dialog.Chosen() == 0) return;
    Undo1->UndoTo(dialog.Chosen());
}

void TfrmMain::UpdateUndoItem() { Undo1->Update(); }

} // namespace yotsubane
