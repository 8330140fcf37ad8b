// SPDX-License-Identifier: MIT
#include "ProgramFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace yotsubane {

// The first family this system has: asking for a missing one would let the
// font configuration substitute a Latin font for all of them.
QFont ProgramFont() {
    const QStringList wanted = {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                                QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")};
    const QStringList present = QFontDatabase::families();
    QFont font;
    for (const QString& family : wanted) {
        if (!present.contains(family)) continue;
        font.setFamily(family);
        break;
    }
    font.setPixelSize(12);
    return font;
}

} // namespace yotsubane
