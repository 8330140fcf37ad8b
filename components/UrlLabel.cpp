// SPDX-License-Identifier: MIT
#include "UrlLabel.h"

#include <QMouseEvent>

#include "ShellEx.h"

namespace yotsubane {

// Recolours a label as the pointer moves and presses, and turns a left click into opening an
// address. saved_ holds the resting colour: enterEvent stores it before showing the hover colour,
// and leaving or releasing outside puts it back. mouseDown_ runs from a left press to the next
// release, and Click follows only when that release is the left button's and inside.
TUrlLabel::TUrlLabel(const TShellEx& shell, QWidget* parent) : QLabel(parent), shell_(shell) {
    setCursor(Qt::PointingHandCursor);
    saved_ = FontColor();
}

QColor TUrlLabel::FontColor() const { return palette().color(QPalette::WindowText); }

void TUrlLabel::SetFontColor(const QColor& color) {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, color);
    setPalette(colours);
    update();
}

void TUrlLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    // During a press the present colour may not be the resting one, so saved_ is left alone.
    if (mouseDown_) {
        SetFontColor(MouseDownColor);
        return;
    }
    saved_ = FontColor();
    SetFontColor(MouseOverColor);
}

void TUrlLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    SetFontColor(saved_);
}

void TUrlLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        mouseDown_ = true;
        SetFontColor(MouseDownColor);
    }
    QLabel::mousePressEvent(event);
}

void TUrlLabel::mouseMoveEvent(QMouseEvent* event) {
    QLabel::mouseMoveEvent(event);
    if (!mouseDown_) return;
    const QColor shown = rect().contains(event->position().toPoint()) ? MouseDownColor : saved_;
    if (FontColor() != shown) SetFontColor(shown);
}

void TUrlLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    const bool wasDown = std::exchange(mouseDown_, false);
    if (event->button() != Qt::LeftButton) {
        SetFontColor(saved_);
        return;
    }
    const bool inside = rect().contains(event->position().toPoint());
    SetFontColor(inside ? MouseOverColor : saved_);
    if (wasDown && inside) Click();
}

void TUrlLabel::Click() {
    // DisableOpen stops only the opening; Clicked is still emitted.
    if (!DisableOpen) shell_.Open(URL.isEmpty() ? text() : URL);
    Q_EMIT Clicked();
}

} // namespace yotsubane
