// SPDX-License-Identifier: MIT
#include "FileIconCache.h"

namespace yotsubane {

const QIcon& TFileIconCache::FileIcon(const QString& name) {
    const QMimeType type = mimes_.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    auto found = byType_.find(type.name());
    if (found == byType_.end()) found = byType_.insert(type.name(), IconForType(type));
    return *found;
}

const QIcon& TFileIconCache::FolderIcon() {
    if (folder_.isNull())
        folder_ =
            QIcon::fromTheme(QStringLiteral("folder"), provider_.icon(QAbstractFileIconProvider::Folder));
    return folder_;
}

// The theme's own icon, else its generic one, else the plain file icon that
// every style has.
QIcon TFileIconCache::IconForType(const QMimeType& type) const {
    for (const QString& name : {type.iconName(), type.genericIconName()}) {
        if (name.isEmpty()) continue;
        QIcon icon = QIcon::fromTheme(name);
        if (!icon.isNull()) return icon;
    }
    return provider_.icon(QAbstractFileIconProvider::File);
}

} // namespace yotsubane
