// SPDX-License-Identifier: MIT
#pragma once
// A label that looks and acts like a link: a hand cursor, one colour while the
// pointer is over it and another while the button is held, and a click that
// opens its address.

#include <QColor>
#include <QLabel>

namespace yotsubane {

class TShellEx;

class TUrlLabel : public QLabel {
    Q_OBJECT
public:
    TUrlLabel(const TShellEx& shell, QWidget* parent);

    QString URL; // what a click opens; the caption when empty
    bool DisableOpen = false;
    QColor MouseOverColor = Qt::blue;
    QColor MouseDownColor = Qt::red;

    QColor FontColor() const;
    void SetFontColor(const QColor& color);

Q_SIGNALS:
    void Clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // With the button held the label keeps the pointer and hears of no
    // leaving: the moves tell whether the pointer is over it.
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Click();

    const TShellEx& shell_;
    bool mouseDown_ = false;
    QColor saved_;
};

} // namespace yotsubane
