// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>

namespace yotsubane {

// "ＭＳ Ｐゴシック" 12 pixels where it exists, then its free stand-ins.
QFont ProgramFont();

} // namespace yotsubane
