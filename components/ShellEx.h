// SPDX-License-Identifier: MIT
#pragma once
// Opens a file or web address with the desktop's default handler, never
// waiting for the program that the desktop starts.

#include <QObject>
#include <QUrl>
#include <functional>

namespace yotsubane {

class TShellEx : public QObject {
    Q_OBJECT
public:
    explicit TShellEx(QObject* owner = nullptr);

    // A path or an address with a scheme ("https:", "mailto:"); the result
    // is not reported.
    void Open(const QString& target) const;

    // What opens a URL; tests put a recorder here in place of the desktop.
    using Opener = std::function<void(const QUrl&)>;
    void SetOpener(Opener opener) { opener_ = std::move(opener); }

    static QUrl UrlOf(const QString& target);

private:
    Opener opener_;
};

} // namespace yotsubane
