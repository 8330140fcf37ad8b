// SPDX-License-Identifier: MIT
#include "FileItemDelegate.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>

#include "FileListBoxEx.h"
#include "FileListModel.h"
#include "NameText.h"
#include "listing/FFileUtil.h"

namespace yotsubane {
namespace {

// The part of the item from `left` to `right` (exclusive), full height.
QRect Span(int left, int right, const QRect& item) {
    // A column narrower than its inset gets an empty rect instead of a negative width: with an
    // extension width of 1, left is x + 2 and right x + 1, so the width is 0.
    return QRect(left, item.top(), std::max(0, right - left), item.height());
}

// The name as its column shows it: without the extension when that has a
// column of its own. The extension is a byte suffix of the name.
std::string_view NameText(const TFileInfo& entry, bool separateExt) {
    std::string_view name = entry.Name;
    // Clamped because remove_suffix is undefined past the start of the view; a 4-byte Ext takes
    // "photo.jpg" to "photo".
    if (separateExt) name.remove_suffix(std::min(entry.Ext.size(), name.size()));
    return name;
}

// An empty new name would leave an empty cell, and its problem unseen.
QString PreviewText(const TPlannedName& planned) {
    if (!planned.newName.empty()) return FromBytes(planned.newName);
    return planned.status == TPlanStatus::Missing ? TFileItemDelegate::tr("（なし）")
                                                  : TFileItemDelegate::tr("（空）");
}

// Disabled is tested first, so a disabled list keeps its disabled colours even in the active
// window.
QPalette::ColorGroup GroupOf(const QStyleOptionViewItem& option) {
    if (!(option.state & QStyle::State_Enabled)) return QPalette::Disabled;
    return (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
}

} // namespace

std::vector<TColumnText> LayOutColumns(const TFileInfo& entry, const TFileColumns& columns, const QRect& item,
                                       const std::optional<TPlannedName>& planned, bool fromModified,
                                       bool typed) {
    std::vector<TColumnText> texts;
    int x = item.left();
    const int right = item.left() + item.width();
    texts.push_back({FromBytes(NameText(entry, columns.separateExt)), Span(x + 18, right, item),
                     entry.IsDirectory ? columns.nameWidth + columns.extWidth : columns.nameWidth - 33,
                     Qt::AlignLeft});
    x += columns.nameWidth;
    if (columns.separateExt) {
        texts.push_back({FromBytes(entry.Ext), Span(x + 2, x + columns.extWidth, item), columns.extWidth - 17,
                         Qt::AlignLeft});
        x += columns.extWidth;
    }
    if (!columns.report) return texts;
    const QString size = entry.IsDirectory ? QStringLiteral("<DIR>") : QString::number(entry.Size);
    texts.push_back({size, Span(x + 2, x + columns.sizeWidth, item), columns.sizeWidth - 2, Qt::AlignRight});
    x += columns.sizeWidth;
    texts.push_back({QString::fromStdString(FileTimeToStr(entry.Time)),
                     Span(x + 6, x + columns.timeWidth, item), columns.timeWidth - 21, Qt::AlignLeft});
    x += columns.timeWidth;
    texts.push_back({QString::fromStdString(FileAttrToStr(entry.Attr)),
                     Span(x + 2, x + columns.attrWidth, item), columns.attrWidth - 17, Qt::AlignLeft});
    x += columns.attrWidth;
    if (!columns.preview || !planned) return texts;
    const auto tone = IsProblem(planned->status)                  ? TColumnText::Tone::Problem
                      : planned->status == TPlanStatus::Unchanged ? TColumnText::Tone::Muted
                                                                  : TColumnText::Tone::Normal;
    texts.push_back({PreviewText(*planned), Span(x + 2, x + columns.previewWidth, item),
                     columns.previewWidth - 17, Qt::AlignLeft,
                     planned->newName.empty() ? TColumnText::Tone::Problem : tone});
    texts.back().noted = fromModified;
    texts.back().italic = typed;
    return texts;
}

QRect PreviewColumnRect(const TFileColumns& columns, const QRect& item) {
    if (!columns.report || !columns.preview) return {};
    const int x = item.left() + columns.nameWidth + (columns.separateExt ? columns.extWidth : 0) +
                  columns.sizeWidth + columns.timeWidth + columns.attrWidth;
    return Span(x, x + columns.previewWidth, item);
}

// Folders are said as such rather than as "<DIR>"; the separator lets a
// reader pause between the columns.
QString SpokenRow(const TFileInfo& entry, const TFileColumns& columns,
                  const std::optional<TPlannedName>& planned, bool fromModified, bool typed) {
    QStringList parts{FromBytes(entry.Name)};
    if (!columns.report) return parts.front();
    parts << (entry.IsDirectory ? TFileItemDelegate::tr("フォルダ")
                                : TFileItemDelegate::tr("サイズ %1").arg(entry.Size))
          << TFileItemDelegate::tr("更新日付 %1").arg(QString::fromStdString(FileTimeToStr(entry.Time)))
          << TFileItemDelegate::tr("属性 %1").arg(QString::fromStdString(FileAttrToStr(entry.Attr)));
    if (columns.preview && planned)
        parts << TFileItemDelegate::tr("新しい名前 %1")
                     .arg(PreviewText(*planned) + (fromModified ? FromModifiedNote() : QString()) +
                          (typed ? TFileItemDelegate::tr("（手入力）") : QString()));
    return parts.join(TFileItemDelegate::tr("、"));
}

QString FromModifiedNote() { return TFileItemDelegate::tr(" (更新日時)"); }

// A clock face of 10 pixels with its hands at three o'clock, in the pen's
// colour: drawn, so that no font or icon theme lacks it.
void DrawClock(QPainter& painter, QPoint topLeft) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QRectF face(topLeft, QSizeF(10, 10));
    painter.drawEllipse(face);
    const QPointF centre = face.center();
    painter.drawLine(centre, centre - QPointF(0, 3.5));
    painter.drawLine(centre, centre + QPointF(3, 0));
    painter.restore();
}

TFileItemDelegate::TFileItemDelegate(QObject* parent) : QAbstractItemDelegate(parent) {}

QWidget* TFileItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex&) const {
    auto* editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("edtNewName"));
    editor->setAccessibleName(tr("新しい名前"));
    editor->setFrame(false);
    return editor;
}

void TFileItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line) return;
    line->setText(index.data(Qt::EditRole).toString());
    line->selectAll();
}

// Only a changed text becomes a typed name: opening the line and leaving it
// as it was types nothing.
void TFileItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    const auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line || line->text() == index.data(Qt::EditRole).toString()) return;
    model->setData(index, line->text(), Qt::EditRole);
}

// The keys of the line: Enter keeps, Esc drops, leaving it for another
// widget keeps (a menu or another window taking the focus for a while does not).
bool TFileItemDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QLineEdit*>(object);
    if (!editor) return QAbstractItemDelegate::eventFilter(object, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Q_EMIT commitData(editor);
            Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
            return true;
        }
        if (key == Qt::Key_Escape) {
            Q_EMIT closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            Q_EMIT commitData(editor);
            Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
    return false;
}

void TFileItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const {
    const QRect column = PreviewColumnRect(columns_, option.rect);
    editor->setGeometry(column.isEmpty() ? option.rect : column);
}

QSize TFileItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return QSize(itemWidth_, kItemHeight);
}

// The reference points into the icon cache, where a later lookup may insert and move entries, so
// it is for immediate use, as in paint.
const QIcon& TFileItemDelegate::IconFor(const TFileInfo& entry) const {
    return entry.IsDirectory ? icons_.FolderIcon() : icons_.FileIcon(FromBytes(entry.Name));
}

void TFileItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const auto* found = index.data(TFileListModel::EntryRole).value<const TFileInfo*>();
    if (!found) return;
    const TFileInfo& entry = *found;
    const QVariant plannedData = index.data(TFileListModel::PlannedRole);
    const std::optional<TPlannedName> planned =
        plannedData.isValid() ? std::optional(plannedData.value<TPlannedName>()) : std::nullopt;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = GroupOf(option);
    const QColor fill = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);

    painter->save();
    painter->fillRect(option.rect, fill);
    IconFor(entry).paint(painter, QRect(option.rect.topLeft(), QSize(kIconSize, kIconSize)));
    painter->setFont(option.font);
    const QColor text = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor muted = option.palette.color(QPalette::Disabled, QPalette::Text);
    const bool fromModified = index.data(TFileListModel::DateNoteRole).toBool();
    const bool typed = index.data(TFileListModel::TypedRole).toBool();
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    QFont italic = option.font;
    italic.setItalic(true);
    for (const TColumnText& column :
         LayOutColumns(entry, columns_, option.rect, planned, fromModified, typed)) {
        painter->setFont(column.italic ? italic : option.font);
        const QFontMetrics metrics(painter->font());
        painter->setPen(selected || column.tone == TColumnText::Tone::Normal ? text
                        : column.tone == TColumnText::Tone::Muted            ? muted
                                                                             : QColor(Qt::red));
        const int room = column.limit - (column.noted ? kFromModifiedMarkWidth : 0);
        // A path in a tree loses its middle, so that the file's own name stays.
        const bool path =
            column.text.contains(QDir::separator()) && metrics.horizontalAdvance(column.text) > room;
        const QString shown = path ? metrics.elidedText(column.text, Qt::ElideMiddle, room)
                                   : TFileListBoxEx::AbbreviateText(metrics, column.text, room);
        QRect drawn;
        painter->drawText(column.rect, static_cast<int>(column.alignment) | flags, shown, &drawn);
        if (!column.noted) continue;
        painter->setPen(selected ? text : muted);
        DrawClock(*painter, QPoint(drawn.right() + 2, column.rect.center().y() - 5));
    }
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        // Styles that mark focus only after a key moved it would hide the
        // current item until Tab; the list marks it from the first click.
        focus.state |= QStyle::State_KeyboardFocusChange;
        focus.backgroundColor = fill;
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
    painter->restore();
}

} // namespace yotsubane
