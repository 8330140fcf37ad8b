// SPDX-License-Identifier: MIT
#include "FileDrop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <algorithm>

namespace yotsubane {

// Turns files dropped on a widget into the FileDrop signal by means of an event filter. HookWindow
// puts the filter on the target and on those of its children that accept drops, and UnhookWindow
// takes it off again, so SetControl calls them on either side of the change. eventFilter consumes
// a drag or drop only when the widget is watched, drops are accepted and LocalPathsOf finds a
// path.
QStringList LocalPathsOf(const QMimeData& data) {
    QStringList paths;
    if (!data.hasUrls()) return paths;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    return paths;
}

TFileDrop::TFileDrop(QObject* owner) : QObject(owner) { HookWindow(); }

void TFileDrop::SetAccept(bool accept) {
    if (accept == accept_) return;
    accept_ = accept;
    if (hooked_) hooked_->setAcceptDrops(accept_);
}

void TFileDrop::SetControl(QWidget* control) {
    UnhookWindow();
    // Without this, the end of a former control would unhook the new target.
    if (control_) disconnect(control_, &QObject::destroyed, this, nullptr);
    control_ = control;
    if (control_) connect(control_, &QObject::destroyed, this, &TFileDrop::OnControlDestroyed);
    HookWindow();
}

// The control going away leaves the component unhooked and refusing drops;
// the owner is not hooked in its place.
void TFileDrop::OnControlDestroyed() {
    control_ = nullptr;
    hooked_ = nullptr;
    children_.clear();
    // Acceptance stays off for a control set later, until SetAccept(true).
    accept_ = false;
}

// A child that accepts drops receives them instead of the window, so it is
// watched as well; its own acceptance is left as it is.
void TFileDrop::HookWindow() {
    QWidget* target = control_ ? control_.data() : qobject_cast<QWidget*>(parent());
    if (!target) return;
    hooked_ = target;
    hooked_->installEventFilter(this);
    hooked_->setAcceptDrops(accept_);
    for (QWidget* child : hooked_->findChildren<QWidget*>()) {
        // The children are looked at once: one added later is not watched until SetControl hooks
        // anew. Child windows keep their own drops.
        if (!child->acceptDrops() || child->isWindow()) continue;
        child->installEventFilter(this);
        children_ << child;
    }
}

void TFileDrop::UnhookWindow() {
    if (hooked_) hooked_->removeEventFilter(this);
    for (const QPointer<QWidget>& child : std::as_const(children_))
        if (child) child->removeEventFilter(this);
    children_.clear();
    hooked_ = nullptr;
}

bool TFileDrop::Watches(const QObject* watched) const {
    if (!hooked_) return false;
    if (watched == hooked_) return true;
    return std::any_of(children_.begin(), children_.end(),
                       [watched](const QPointer<QWidget>& child) { return child == watched; });
}

bool TFileDrop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        if (!Watches(watched)) return false;
        auto* drag = static_cast<QDropEvent*>(event);
        // False passes the event on, so text dragged over a line edit is still the edit's own.
        if (!accept_ || LocalPathsOf(*drag->mimeData()).isEmpty()) return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        if (!Watches(watched)) return false;
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = LocalPathsOf(*drop->mimeData());
        if (!accept_ || files.isEmpty()) return false;
        drop->acceptProposedAction();
        // A child reports the point in its own coordinates: (5, 3) in a child placed at (100, 40)
        // becomes (105, 43).
        const QPoint at = static_cast<QWidget*>(watched)->mapTo(hooked_, drop->position().toPoint());
        Q_EMIT FileDrop(static_cast<int>(files.size()), files, at.x(), at.y());
        return true;
    }
    default: return false;
    }
}

} // namespace yotsubane
