// SPDX-License-Identifier: MIT
#pragma once
// Where the program's dialogs open: in the middle of the screen that their
// owner is on (their own screen when they have no owner).

#include <QRect>

class QWidget;

namespace yotsubane {

// The free area of that screen; empty when there is no screen.
QRect FreeArea(const QWidget& window);

// Moves the window, frame included, to the middle of that area.
void CentreOnScreen(QWidget& window);

} // namespace yotsubane
