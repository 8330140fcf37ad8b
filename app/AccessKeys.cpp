// SPDX-License-Identifier: MIT
#include "AccessKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <algorithm>

namespace yotsubane {
namespace {

QKeySequence AccessKey(const QString& text) { return QKeySequence::mnemonic(text); }

} // namespace

TAccessKeys::TAccessKeys(QWidget& window, QMenuBar& menuBar) : QObject(&window), window_(window) {
    std::vector<QKeySequence> titles;
    for (const QAction* title : menuBar.actions())
        if (const QKeySequence key = AccessKey(title->text()); !key.isEmpty()) titles.push_back(key);
    for (QAbstractButton* button : window_.findChildren<QAbstractButton*>()) {
        const QKeySequence key = AccessKey(button->text());
        if (key.isEmpty() || std::find(titles.begin(), titles.end(), key) == titles.end()) continue;
        buttons_.push_back(button);
        button->installEventFilter(this);
    }
    if (!buttons_.empty()) menuBar.installEventFilter(this);

    auto* f10 = new QAction(&window_);
    f10->setShortcut(QKeySequence(Qt::Key_F10));
    connect(f10, &QAction::triggered, this, [this] { EnterMenuBar(); });
    window_.addAction(f10);
}

std::vector<QAbstractButton*> TAccessKeys::Owners(const QKeySequence& key) const {
    std::vector<QAbstractButton*> owners;
    for (QAbstractButton* button : buttons_)
        if (button && button->isVisible() && button->isEnabled() && AccessKey(button->text()) == key)
            owners.push_back(button);
    return owners;
}

// Either watched object may get the key, by Qt's turns; both give it to the
// control. A control that cannot take it now leaves it to the menu, and a key
// of several controls keeps Qt's turns.
bool TAccessKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Shortcut) return QObject::eventFilter(watched, event);
    return TakeKey(static_cast<QShortcutEvent*>(event)->key());
}

bool TAccessKeys::TakeKey(const QKeySequence& key) {
    const std::vector<QAbstractButton*> owners = Owners(key);
    if (owners.size() != 1) return false;
    owners.front()->setFocus(Qt::ShortcutFocusReason);
    owners.front()->click();
    return true;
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
