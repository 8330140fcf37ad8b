// SPDX-License-Identifier: MIT
#include "ToolbarImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace yotsubane {
namespace {

// Paints small pictures with vector calls on a transparent pixmap and wraps them in icons. Draw
// sets up the canvas and an antialiasing painter, and the callback passed to it chooses pens and
// brushes and places the shapes in pixel coordinates. Folder and Arrow hold the shapes that two
// pictures share.
QIcon Draw(const std::function<void(QPainter&)>& paint) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return QIcon(pixmap);
}

// The body spans x 1 to 14 and y 4 to 14, and the tab, y 2 to 4, sits on its top edge. The pen and
// brush stay set for the caller.
void Folder(QPainter& p) {
    p.setPen(QColor(128, 96, 0));
    p.setBrush(QColor(255, 216, 96));
    p.drawRect(1, 4, 13, 10);
    p.drawRect(1, 2, 6, 2);
}

// The two outlines mirror each other in y: 1 and 15 change places while the shoulders stay at 8. A
// change to one branch needs its mirror in the other.
void Arrow(QPainter& p, bool up) {
    QPainterPath path;
    if (up) {
        path.moveTo(8, 1), path.lineTo(15, 8), path.lineTo(11, 8), path.lineTo(11, 15);
        path.lineTo(5, 15), path.lineTo(5, 8), path.lineTo(1, 8);
    } else {
        path.moveTo(8, 15), path.lineTo(15, 8), path.lineTo(11, 8), path.lineTo(11, 1);
        path.lineTo(5, 1), path.lineTo(5, 8), path.lineTo(1, 8);
    }
    path.closeSubpath();
    p.setPen(QColor(0, 0, 128));
    p.setBrush(QColor(48, 96, 224));
    p.drawPath(path);
}

} // namespace

std::array<QIcon, 7> ToolbarImages() {
    return {
        Draw([](QPainter& p) { // a window with an arrow leaving it
            p.setPen(Qt::black);
            p.setBrush(Qt::white);
            p.drawRect(1, 2, 9, 12);
            // Painted after the frame, because it covers the frame's top edge.
            p.fillRect(1, 2, 9, 3, QColor(0, 0, 128));
            p.setPen(QPen(QColor(0, 128, 0), 2));
            p.drawLine(7, 9, 15, 9);
            p.drawLine(12, 6, 15, 9);
            p.drawLine(12, 12, 15, 9);
        }),
        Draw([](QPainter& p) { // an open folder
            Folder(p);
            // Only the brush changes, so the flap keeps the brown outline that Folder has set.
            p.setBrush(QColor(255, 240, 160));
            p.drawPolygon(QPolygon({{3, 7}, {15, 7}, {13, 14}, {1, 14}}));
        }),
        Draw([](QPainter& p) { // a folder with a sparkle
            Folder(p);
            p.setPen(QPen(QColor(255, 128, 0), 1.5));
            p.drawLine(12, 0, 12, 6);
            p.drawLine(9, 3, 15, 3);
        }),
        Draw([](QPainter& p) { Arrow(p, true); }),
        Draw([](QPainter& p) { Arrow(p, false); }),
        Draw([](QPainter& p) { // a dark red cross
            p.setPen(QPen(QColor(160, 0, 0), 3));
            p.drawLine(3, 3, 13, 13);
            p.drawLine(13, 3, 3, 13);
        }),
        Draw([](QPainter& p) { // a red arrow pointing right
            p.setPen(QColor(128, 0, 0));
            p.setBrush(QColor(224, 32, 32));
            p.drawPolygon(QPolygon({{1, 5}, {8, 5}, {8, 1}, {15, 8}, {8, 15}, {8, 11}, {1, 11}}));
        }),
    };
}

QIcon ApplyFilterImage() {
    return Draw([](QPainter& p) {
        p.setPen(QPen(QColor(32, 64, 224), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygon({{2, 8}, {6, 12}, {14, 3}}));
    });
}

} // namespace yotsubane
