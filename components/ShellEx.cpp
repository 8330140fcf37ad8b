// SPDX-License-Identifier: MIT
#include "ShellEx.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace yotsubane {

TShellEx::TShellEx(QObject* owner) : QObject(owner) {
    // The desktop's handler is started detached, so nothing here waits for it.
    opener_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

QUrl TShellEx::UrlOf(const QString& target) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(target).hasMatch()) return QUrl(target, QUrl::TolerantMode);
    return QUrl::fromLocalFile(target);
}

void TShellEx::Open(const QString& target) const {
    if (!target.isEmpty()) opener_(UrlOf(target));
}

} // namespace yotsubane
