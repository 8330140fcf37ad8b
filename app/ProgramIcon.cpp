// SPDX-License-Identifier: MIT
#include "ProgramIcon.h"

namespace yotsubane {

// Builds one icon from three resource pictures, so that Qt can choose among the sizes.
QIcon ProgramIcon() {
    QIcon icon;
    for (const char* size : {"32", "64", "256"})
        icon.addFile(QStringLiteral(":/yotsubane/yotsubane-%1.png").arg(QString::fromLatin1(size)));
    return icon;
}

} // namespace yotsubane
