// SPDX-License-Identifier: MIT
// The window's slots for undo and recovery; the work is TUndoControl's.

#include "Main.h"
#include "UndoControl.h"
#include "listing/widgets/FileListBoxEx.h"

namespace yotsubane {

void TfrmMain::mnuUndoClick() { Undo1->Undo(); }

void TfrmMain::UpdateUndoItem() { Undo1->Update(); }

} // namespace yotsubane
