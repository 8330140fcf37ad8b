// SPDX-License-Identifier: MIT
#pragma once
// The access keys of a window's controls before those of its menu bar.
//
// Qt takes an access key that a control shares with a menu title as an
// ambiguous shortcut and gives it to each in turn: the first press only
// focuses the control, the next opens the menu. The window keeps the rule of
// the desktop the program comes from instead: the control takes its key every
// time, focused and clicked, and the menu is opened by Alt or F10 and then
// the key.

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <vector>

class QKeySequence;
class QMenuBar;
class QWidget;

namespace yotsubane {

class TAccessKeys : public QObject {
public:
    // Watches the menu bar and the buttons of `window` made so far; the
    // object is a child of the window.
    TAccessKeys(QWidget& window, QMenuBar& menuBar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The enabled, shown buttons whose access key is `key`, in the window's order.
    std::vector<QAbstractButton*> Owners(const QKeySequence& key) const;
    bool TakeKey(const QKeySequence& key);
    // The menu bar's keyboard mode, as a tap of Alt enters it.
    void EnterMenuBar();

    QWidget& window_;
    std::vector<QPointer<QAbstractButton>> buttons_; // those sharing a key with a menu title
};

} // namespace yotsubane
