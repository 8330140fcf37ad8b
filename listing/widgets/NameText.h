// SPDX-License-Identifier: MIT
#pragma once
// File names at the Qt edge: the bytes the file system holds, shown and typed
// as text through Qt's own file name encoding, so that a name which is no
// valid UTF-8 comes back as the bytes it was.

#include <QFile>
#include <QString>
#include <string>
#include <string_view>

namespace yotsubane {

inline QString FromBytes(std::string_view bytes) {
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

inline std::string ToBytes(const QString& text) { return QFile::encodeName(text).toStdString(); }

} // namespace yotsubane
