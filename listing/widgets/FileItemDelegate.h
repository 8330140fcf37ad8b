// SPDX-License-Identifier: MIT
#pragma once
// Paints one item of the file list: its icon, then the columns name,
// extension, size, time and attributes, each text shortened to its limit.

#include <QAbstractItemDelegate>
#include <QPainter>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

#include "FileColumns.h"
#include "FileIconCache.h"
#include "engine/RenamePlan.h"
#include "listing/FileInfoList.h"

namespace yotsubane {

// One text of an item as it is drawn: clipped to `rect`, shortened to `limit`
// pixels, centred vertically.
struct TColumnText {
    enum class Tone { Normal, Muted, Problem };
    QString text;
    QRect rect;
    int limit = 0;
    Qt::Alignment alignment;
    Tone tone = Tone::Normal;
    bool noted = false;  // a mark after the text: its date fell back to the modification time
    bool italic = false; // a new name typed by hand
};

// The texts of `entry` within the item rectangle `item`, left to right; the
// new name last when there is a plan for it, noted when its date fell back
// to the modification time, in italics when it was typed by hand.
std::vector<TColumnText> LayOutColumns(const TFileInfo& entry, const TFileColumns& columns, const QRect& item,
                                       const std::optional<TPlannedName>& planned = std::nullopt,
                                       bool fromModified = false, bool typed = false);

// Where the column of new names lies in the item rectangle `item`; empty when
// it is not shown.
QRect PreviewColumnRect(const TFileColumns& columns, const QRect& item);

// What a screen reader says of a row: the name, then every other column the
// row shows, each after its title, as one text.
// A new name typed by hand is said to be one.
QString SpokenRow(const TFileInfo& entry, const TFileColumns& columns,
                  const std::optional<TPlannedName>& planned = std::nullopt, bool fromModified = false,
                  bool typed = false);

// What a screen reader hears after a new name whose date fell back to the
// modification time; the list shows a small clock there instead, which fits
// the column whatever the name, with the model's tooltip.
QString FromModifiedNote();
// The room the clock takes after the text, and the clock itself.
void DrawClock(QPainter& painter, QPoint topLeft);
inline constexpr int kFromModifiedMarkWidth = 13;

class TFileItemDelegate : public QAbstractItemDelegate {
    Q_OBJECT
public:
    static constexpr int kItemHeight = 18;
    static constexpr int kIconSize = 16;

    // Draws what the model's roles give: the entry and its planned name.
    explicit TFileItemDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // Every item has the same size: the height of a row and the width that
    // the view should scroll over (0 when it should not scroll).
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The new name is edited in a line over its column: Enter keeps what is
    // typed, Esc drops it.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool eventFilter(QObject* object, QEvent* event) override;

    const TFileColumns& Columns() const { return columns_; }
    void SetColumns(const TFileColumns& columns) { columns_ = columns; }
    int ItemWidth() const { return itemWidth_; }
    void SetItemWidth(int width) { itemWidth_ = width; }

private:
    const QIcon& IconFor(const TFileInfo& entry) const;

    TFileColumns columns_;
    int itemWidth_ = 0;
    mutable TFileIconCache icons_;
};

} // namespace yotsubane
