// SPDX-License-Identifier: MIT
#include "AccessKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <algorithm>
#include <vector>

namespace yotsubane {

// A button's access key is no more than the shortcut its text set: dropping
// the shortcut leaves the text and its underline as written, and the menu
// bar the only owner of the key.
TAccessKeys::TAccessKeys(QWidget& window, QMenuBar& menuBar) : QObject(&window), window_(window) {
    std::vector<QKeySequence> titles;
    for (const QAction* title : menuBar.actions())
        if (const QKeySequence key = QKeySequence::mnemonic(title->text()); !key.isEmpty())
            titles.push_back(key);
    for (QAbstractButton* button : window_.findChildren<QAbstractButton*>()) {
        const QKeySequence key = button->shortcut();
        if (!key.isEmpty() && std::find(titles.begin(), titles.end(), key) != titles.end())
            button->setShortcut(QKeySequence());
    }

    auto* f10 = new QAction(&window_);
    f10->setShortcut(QKeySequence(Qt::Key_F10));
    connect(f10, &QAction::triggered, this, [this] { EnterMenuBar(); });
    window_.addAction(f10);
}

// The menu bar enters its keyboard mode on a tap of Alt alone: the press it
// hears of as a shortcut override, then the release. Qt 6 reports the bit of
// a modifier key as it stands after the key, so the press is made without it.
void TAccessKeys::EnterMenuBar() {
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(&window_, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(&window_, &release);
}

} // namespace yotsubane
