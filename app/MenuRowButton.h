// SPDX-License-Identifier: MIT
#pragma once
// One row of the option panel: a button whose menu holds the choices, and
// the choices in short on a label beside it.

#include <QToolButton>
#include <initializer_list>
#include <utility>

class QActionGroup;
class QLabel;
class QMenu;

namespace yotsubane {

class TMenuRowButton : public QToolButton {
    Q_OBJECT
Q_SIGNALS:
    void Changed();

protected:
    // `name` names the button; its menu is named `menuName`.
    TMenuRowButton(const char* name, const QString& text, const char* menuName, QWidget* parent);

    QMenu* Menu() const { return menu_; }
    // A heading over the items that follow, after a line unless it is the
    // first. QMenu's sections are no headings in every style (the Windows
    // style draws them as bare lines), so the heading is an item of its own
    // that cannot be chosen, which every style draws with its text.
    void AddTitle(const QString& text);
    // Checkable items of the menu, one of which is checked, each with its
    // value; the first checked. A choice tells the row has changed.
    QActionGroup* AddChoices(std::initializer_list<std::pair<QString, int>> items);
    // The button at the start of `place`, as wide as its text; the label
    // named `summaryName` in the rest of it.
    void Place(QRect place, const char* summaryName);
    // `text` cut to the label's room; `tip`, the whole, on both.
    void ShowSummary(const QString& text, const QString& tip);

    void changeEvent(QEvent* event) override;

public:
    // Room for the text and, beside it, the style's menu arrow.
    QSize sizeHint() const override;

protected:
    // The text centred left of the arrow: the styles draw the arrow of a
    // button with a menu in its corner, over the text's end.
    void paintEvent(QPaintEvent* event) override;

private:
    int ArrowRoom() const;

    QMenu* menu_ = nullptr;
    QLabel* summary_ = nullptr;
};

} // namespace yotsubane
