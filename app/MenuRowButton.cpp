// SPDX-License-Identifier: MIT
#include "MenuRowButton.h"

#include <QActionGroup>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <algorithm>

namespace yotsubane {
namespace {

// Builds a button with a popup menu and a label beside it that tells the choice in short. The
// constructor makes the menu, AddChoices fills it and Place makes the label. ShowSummary writes to
// that label without a check, so Place must have run before it.
constexpr int kSummaryGap = 2;

} // namespace

TMenuRowButton::TMenuRowButton(const char* name, const QString& text, const char* menuName, QWidget* parent)
    : QToolButton(parent), menu_(new QMenu(this)) {
    setObjectName(QString::fromLatin1(name));
    setText(text);
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    menu_->setObjectName(QString::fromLatin1(menuName));
    setMenu(menu_);
}

void TMenuRowButton::AddTitle(const QString& text) {
    if (!menu_->isEmpty()) menu_->addSeparator();
    QAction* title = menu_->addAction(text);
    title->setEnabled(false);
    QFont bold = menu_->font();
    bold.setBold(true);
    title->setFont(bold);
}

QActionGroup* TMenuRowButton::AddChoices(std::initializer_list<std::pair<QString, int>> items) {
    auto* group = new QActionGroup(menu_);
    for (const auto& [text, value] : items) {
        QAction* item = menu_->addAction(text);
        item->setCheckable(true);
        item->setData(value);
        group->addAction(item);
    }
    // The first item is taken without a check, so the list must hold at least one.
    group->actions().front()->setChecked(true);
    return group;
}

void TMenuRowButton::Place(QRect place, const char* summaryName) {
    const int buttonWidth = sizeHint().width();
    setGeometry(place.x(), place.y(), buttonWidth, place.height());
    summary_ = new QLabel(parentWidget());
    summary_->setObjectName(QString::fromLatin1(summaryName));
    // In a place 184 wide, a button of 100 leaves the label 82, starting 102 from the left.
    summary_->setGeometry(place.x() + buttonWidth + kSummaryGap, place.y(),
                          place.width() - buttonWidth - kSummaryGap, place.height());
    summary_->setEnabled(isEnabled());
}

void TMenuRowButton::ShowSummary(const QString& text, const QString& tip) {
    summary_->setText(summary_->fontMetrics().elidedText(text, Qt::ElideRight, summary_->width()));
    summary_->setToolTip(tip);
    setToolTip(tip);
}

QSize TMenuRowButton::sizeHint() const {
    // The text keeps a pixel of its margin on either side.
    const QSize size = QToolButton::sizeHint();
    return {size.width() + ArrowRoom() - 2, size.height()};
}

// The styles draw the arrow in the last (indicator - 4) pixels of the
// button: the indicator's metric less the margins they leave around it.
int TMenuRowButton::ArrowRoom() const {
    QStyleOptionToolButton option;
    initStyleOption(&option);
    return style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this) - 4;
}

void TMenuRowButton::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionToolButton button;
    initStyleOption(&button);
    QStyleOptionToolButton label = button;
    // The frame, the face and the arrow without the text.
    button.text.clear();
    painter.drawComplexControl(QStyle::CC_ToolButton, button);
    if (label.text.isEmpty()) return;
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &label, this);
    const int arrow = menu() ? ArrowRoom() : 0;
    label.rect = rect().adjusted(frame, frame, -std::max(frame, arrow), -frame);
    painter.drawControl(QStyle::CE_ToolButtonLabel, label);
}

void TMenuRowButton::changeEvent(QEvent* event) {
    // Until Place has run there is no label to follow the button; Place then copies the state
    // itself.
    if (event->type() == QEvent::EnabledChange && summary_) summary_->setEnabled(isEnabled());
    QToolButton::changeEvent(event);
}

} // namespace yotsubane
