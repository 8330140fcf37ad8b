// SPDX-License-Identifier: MIT
#include "ScreenCentre.h"

#include <QScreen>
#include <QWidget>

namespace yotsubane {

// Centres a window by its outer frame within the available geometry, which leaves out task bars
// and docks.
QRect FreeArea(const QWidget& window) {
    const QWidget* owner = window.parentWidget();
    const QScreen* screen = owner ? owner->window()->screen() : window.screen();
    return screen ? screen->availableGeometry() : QRect();
}

void CentreOnScreen(QWidget& window) {
    const QRect area = FreeArea(window);
    if (area.isEmpty()) return;
    window.winId(); // the platform window knows the frame's margins
    const QSize outer = window.frameGeometry().size();
    // The area's origin is added because a screen need not start at 0: at x 1920 and 1280 wide, a
    // frame 280 wide goes to 1920 + 500.
    window.move(area.x() + (area.width() - outer.width()) / 2,
                area.y() + (area.height() - outer.height()) / 2);
}

} // namespace yotsubane
