// SPDX-License-Identifier: MIT
#pragma once
// Lets one window accept files and folders dropped from the desktop's file
// manager (text/uri-list) and reports each drop as one event. The children
// that take drops themselves (line edits) are watched too, so that files
// dropped on them count as dropped on the window; other drops stay theirs.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QMimeData;
class QWidget;

namespace yotsubane {

class TFileDrop : public QObject {
    Q_OBJECT
public:
    // With no control set, the owner, when it is a widget, is the target.
    explicit TFileDrop(QObject* owner);

    bool Accept() const { return accept_; }
    void SetAccept(bool accept);
    QWidget* Control() const { return control_; }
    // Moves the drop target; null means the owner.
    void SetControl(QWidget* control);
    QWidget* Target() const { return hooked_; }

Q_SIGNALS:
    // The local paths of the dropped items, in the order the drop gives them,
    // and the drop point in the target's coordinates.
    void FileDrop(int num, const QStringList& files, int x, int y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void HookWindow();
    void UnhookWindow();
    void OnControlDestroyed();
    bool Watches(const QObject* watched) const;

    bool accept_ = true;
    QPointer<QWidget> control_;
    QPointer<QWidget> hooked_;
    QList<QPointer<QWidget>> children_;
};

// The local file paths that a drop carries; empty when it carries none.
QStringList LocalPathsOf(const QMimeData& data);

} // namespace yotsubane
