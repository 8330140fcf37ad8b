// SPDX-License-Identifier: MIT
#pragma once
// The pictures of the tool bar and menus, 16 x 16, drawn at start.

#include <QIcon>
#include <array>

namespace yotsubane {

// By index: 0 exit, 1 open folder, 2 refresh, 3 up, 4 down, 5 remove, 6 execute.
std::array<QIcon, 7> ToolbarImages();
// The blue check mark of the filter's apply button.
QIcon ApplyFilterImage();

} // namespace yotsubane
