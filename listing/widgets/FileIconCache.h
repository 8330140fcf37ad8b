// SPDX-License-Identifier: MIT
#pragma once
// The desktop's small icon for each kind of file, looked up once per MIME type
// and kept: painting asks for an icon on every visible row.

#include <QFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QString>

namespace yotsubane {

class TFileIconCache {
public:
    // The type is guessed from the name alone, so no file is opened.
    const QIcon& FileIcon(const QString& name);
    const QIcon& FolderIcon();

private:
    QIcon IconForType(const QMimeType& type) const;

    QMimeDatabase mimes_;
    QFileIconProvider provider_;
    QHash<QString, QIcon> byType_;
    QIcon folder_;
};

} // namespace yotsubane
