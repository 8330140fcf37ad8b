// SPDX-License-Identifier: MIT
#include "ElidedLabel.h"

#include <QResizeEvent>

namespace yotsubane {

// Ignoring the width hint keeps a long text from widening the window.
TElidedLabel::TElidedLabel(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TElidedLabel::SetFullText(const QString& text) {
    fullText_ = text;
    setToolTip(text);
    Elide();
}

void TElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide();
}

// The shortened text measured whole can be a pixel or two wider than its
// pieces were, so it is shortened again until it fits.
void TElidedLabel::Elide() {
    const QFontMetrics metrics = fontMetrics();
    const int room = contentsRect().width();
    QString shown = metrics.elidedText(fullText_, Qt::ElideMiddle, room);
    for (int width = room - 1; width > 0 && metrics.horizontalAdvance(shown) > room; --width)
        shown = metrics.elidedText(fullText_, Qt::ElideMiddle, width);
    setText(shown);
}

} // namespace yotsubane
