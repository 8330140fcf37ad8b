// SPDX-License-Identifier: MIT
#include "MenuRowButton.h"

#include <QActionGroup>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QMenu>

namespace yotsubane {
namespace {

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
    group->actions().front()->setChecked(true);
    return group;
}

void TMenuRowButton::Place(QRect place, const char* summaryName) {
    const int buttonWidth = sizeHint().width();
    setGeometry(place.x(), place.y(), buttonWidth, place.height());
    summary_ = new QLabel(parentWidget());
    summary_->setObjectName(QString::fromLatin1(summaryName));
    summary_->setGeometry(place.x() + buttonWidth + kSummaryGap, place.y(),
                          place.width() - buttonWidth - kSummaryGap, place.height());
    summary_->setEnabled(isEnabled());
}

void TMenuRowButton::ShowSummary(const QString& text, const QString& tip) {
    summary_->setText(summary_->fontMetrics().elidedText(text, Qt::ElideRight, summary_->width()));
    summary_->setToolTip(tip);
    setToolTip(tip);
}

void TMenuRowButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && summary_) summary_->setEnabled(isEnabled());
    QToolButton::changeEvent(event);
}

} // namespace yotsubane
