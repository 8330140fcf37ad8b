// SPDX-License-Identifier: MIT
#include "WindowScopes.h"

#include <QApplication>
#include <QWidget>
#include <utility>

namespace yotsubane {

// Takes the override cursor, the busy flag and the panels, and gives them back early or in a
// destructor. Cursor and panels are restored once only, since a second restore could pop another
// scope's cursor or enable panels disabled since.
TWaitCursor::TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void TWaitCursor::Restore() {
    if (std::exchange(shown_, false)) QApplication::restoreOverrideCursor();
}

TBusyScope::TBusyScope(const TBusyParts& parts) : parts_(parts) {
    parts_.busy = true;
    parts_.left.setEnabled(false);
    parts_.right.setEnabled(false);
}

TBusyScope::~TBusyScope() {
    RestoreCursor();
    ClearBusy();
    EnablePanels();
    if (parts_.ended) parts_.ended();
}

void TBusyScope::ClearBusy() { parts_.busy = false; }

void TBusyScope::EnablePanels() {
    if (!std::exchange(disabled_, false)) return;
    parts_.right.setEnabled(true);
    parts_.left.setEnabled(true);
}

} // namespace yotsubane
