// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

namespace yotsubane {

// The program's icon, in the sizes the resources hold.
QIcon ProgramIcon();

} // namespace yotsubane
