// SPDX-License-Identifier: MIT
#pragma once
// The access keys of a window's menu bar before those of its controls.
//
// Qt takes an access key that a control shares with a menu title as an
// ambiguous shortcut and gives it to each in turn: one press focuses the
// control, the next opens the menu. As in every Windows program, the menu
// bar's key wins instead, on every platform: Alt+E opens the menu, always,
// and never ticks an option that happens to carry the same letter. Such a
// control keeps its written text and is reached by Tab or the mouse.

#include <QObject>

class QMenuBar;
class QWidget;

namespace yotsubane {

class TAccessKeys : public QObject {
public:
    // Takes from the buttons of `window` made so far every access key that
    // a title of `menuBar` also has; the object is a child of the window.
    TAccessKeys(QWidget& window, QMenuBar& menuBar);

private:
    // The menu bar's keyboard mode, as a tap of Alt enters it.
    void EnterMenuBar();

    QWidget& window_;
};

} // namespace yotsubane
