// SPDX-License-Identifier: MIT
// The list's editing: row edits with their selection, and drags of rows.

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "FileItemDelegate.h"
#include "FileListBoxEx.h"
#include "FileListModel.h"

namespace yotsubane {

// Turns finished row edits and mouse gestures into changes of the model, the selection and the
// scroll position, and into signals. ApplyEdit reshapes the model's rows first and then restores
// selection and scrolling by row number. A left press arms a drag, a long enough move starts it,
// and StartRowDrag then waits while the drag events report positions through signals; a drop moves
// no rows here. The press position and two flags carry the gesture from the press to the move.
const QString TFileListBoxEx::kRowsMimeType = QStringLiteral("application/x-yotsubane-rows");

std::vector<bool> TFileListBoxEx::SelectionFlags() const {
    std::vector<bool> flags(static_cast<std::size_t>(Count()), false);
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row) flags[static_cast<std::size_t>(row)] = true;
    return flags;
}

bool TFileListBoxEx::AnySelected() const { return selectionModel()->hasSelection(); }

// Runs of selected rows become ranges, so that a large selection is one change.
// The old selection goes first: the selection model compares an old and a
// new selection range by range, which is quadratic when both are large.
void TFileListBoxEx::SelectRows(const std::vector<bool>& selected) {
    selectionModel()->clearSelection();
    QItemSelection selection;
    // Each pass takes one whole run: flags 0,1,1,0,1 give the ranges 1-2 and 4-4. `end` stops one
    // past the run, hence the `end - 1` below.
    for (std::size_t row = 0; row < selected.size();) {
        if (!selected[row]) {
            ++row;
            continue;
        }
        std::size_t end = row;
        while (end < selected.size() && selected[end]) ++end;
        selection.select(model_->index(static_cast<int>(row)), model_->index(static_cast<int>(end - 1)));
        row = end;
    }
    selectionModel()->select(selection, QItemSelectionModel::Select);
}

void TFileListBoxEx::ApplyEdit(const TListEdit& edit) {
    if (!edit.changed) return;
    const int top = TopIndex();
    BeginUpdate();
    // Without a selection the reorder has few persistent indexes to carry.
    selectionModel()->clearSelection();
    // An order as long as the list is taken as a permutation of all rows; a shorter one means rows
    // were taken out, which needs a reset.
    if (static_cast<int>(edit.order.size()) == Count())
        model_->Reorder(edit.order);
    else
        model_->Keep(edit.order);
    // The flags are numbered by the new rows, so this must follow the reorder or reset.
    SelectRows(edit.selected);
    // The old top row may be gone: top 9 with 5 rows left becomes 4. With no rows left it becomes
    // 0, which SetTopIndex ignores.
    SetTopIndex(std::min(top, std::max(Count() - 1, 0)));
    EndUpdate();
    Q_EMIT RowsEdited();
}

void TFileListBoxEx::SelectAllItems() {
    if (Count() == 0) return;
    selectionModel()->select(QItemSelection(model_->index(0), model_->index(Count() - 1)),
                             QItemSelectionModel::Select);
}

void TFileListBoxEx::InvertSelection() {
    if (Count() == 0) return;
    const int top = TopIndex();
    BeginUpdate();
    std::vector<bool> flags = SelectionFlags();
    flags.flip();
    SelectRows(flags);
    SetTopIndex(top);
    EndUpdate();
}

// An empty list also gives 0, so the result need not be an existing row.
int TFileListBoxEx::TopIndex() const {
    const QModelIndex top = indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

void TFileListBoxEx::SetTopIndex(int row) {
    if (row < 0 || row >= Count()) return;
    scrollTo(model_->index(row), QAbstractItemView::PositionAtTop);
}

int TFileListBoxEx::RowAt(QPoint point) const {
    // Positions outside the viewport, such as the (-1, -1) that dragLeaveEvent sends, count as no
    // row.
    if (!viewport()->rect().contains(point)) return Count();
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : Count();
}

QRect TFileListBoxEx::RowRect(int row) const {
    if (row < Count()) return visualRect(model_->index(row));
    if (Count() == 0) return {0, 0, viewport()->width(), 18};
    const QRect last = visualRect(model_->index(Count() - 1));
    // The row after the last has no index of its own, so the last rectangle is moved down by its
    // own height.
    return last.translated(0, last.height());
}

void TFileListBoxEx::BeginRowDrag() { dragging_ = true; }

void TFileListBoxEx::EndRowDrag(QPoint at) {
    dragging_ = false;
    Q_EMIT DragEnded(at);
}

void TFileListBoxEx::SetDropMark(std::optional<QLine> line) {
    dropMark_ = line;
    viewport()->update();
}

// The drag events test only for the format, so the data is a mere marker. exec returns after the
// drop or the cancel, so DroppedAt comes before DragEnded.
void TFileListBoxEx::StartRowDrag() {
    auto* drag = new QDrag(this);
    auto* rows = new QMimeData;
    rows->setData(kRowsMimeType, QByteArrayLiteral("rows"));
    drag->setMimeData(rows);
    BeginRowDrag();
    drag->exec(Qt::MoveAction);
    EndRowDrag(viewport()->mapFromGlobal(QCursor::pos()));
}

// A press on a selected row without Shift, or with Ctrl, keeps the selection
// so that all of it is dragged; other presses select as usual, and only a
// plain one may start a drag.
void TFileListBoxEx::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    const auto mods = event->modifiers();
    pressPos_ = at;
    pressedOnSelection_ = event->button() == Qt::LeftButton && index.isValid() &&
                          selectionModel()->isSelected(index) &&
                          (!(mods & Qt::ShiftModifier) || (mods & Qt::ControlModifier));
    if (pressedOnSelection_) {
        // The base class does not see this press, so the current item is set here, with NoUpdate
        // to leave the selection alone.
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        dragArmed_ = true;
        return;
    }
    QListView::mousePressEvent(event);
    dragArmed_ = event->button() == Qt::LeftButton && index.isValid() &&
                 !(mods & (Qt::ShiftModifier | Qt::ControlModifier));
}

void TFileListBoxEx::mouseMoveEvent(QMouseEvent* event) {
    if (!dragArmed_ || !(event->buttons() & Qt::LeftButton)) {
        QListView::mouseMoveEvent(event);
        return;
    }
    // Short moves are swallowed, so the base class cannot change the selection while a drag may
    // still follow. With a distance of 10, a move of 6 across and 5 down (11) starts the drag.
    if ((event->position().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance())
        return;
    // Disarmed before the drag, since exec handles further events before it returns; one press
    // starts at most one drag.
    dragArmed_ = false;
    pressedOnSelection_ = false;
    StartRowDrag();
}

void TFileListBoxEx::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (index.isValid() && PreviewColumnRect(delegate_->Columns(), visualRect(index)).contains(at) &&
        EditNewName(index.row()))
        return;
    QListView::mouseDoubleClickEvent(event);
    Q_EMIT DoubleClicked();
}

bool TFileListBoxEx::CanEditNewName(int row) const {
    return showPreview_ && viewStyle_ == TFileListViewStyle::vsReport && row >= 0 && row < Count() &&
           state() != QAbstractItemView::EditingState;
}

bool TFileListBoxEx::EditNewName(int row) {
    if (!CanEditNewName(row)) return false;
    const QModelIndex index = model_->index(row);
    // The selection stays: the line belongs to the row, not to a selection.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index);
    edit(index);
    return state() == QAbstractItemView::EditingState;
}

// F2 on the list, with the column of new names shown, types the current
// row's new name; elsewhere it stays the window's rename of one file.
bool TFileListBoxEx::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier &&
            CanEditNewName(currentIndex().row())) {
            event->accept();
            return true;
        }
    }
    return QListView::event(event);
}

void TFileListBoxEx::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier &&
        EditNewName(currentIndex().row()))
        return;
    QListView::keyPressEvent(event);
}

// Drags of anything else (files from the file manager) go on to the window.
void TFileListBoxEx::dragEnterEvent(QDragEnterEvent* event) {
    if (!event->mimeData()->hasFormat(kRowsMimeType)) return event->ignore();
    event->acceptProposedAction();
    Q_EMIT DragOverAt(event->position().toPoint());
}

void TFileListBoxEx::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasFormat(kRowsMimeType)) return event->ignore();
    event->acceptProposedAction();
    Q_EMIT DragOverAt(event->position().toPoint());
}

void TFileListBoxEx::dragLeaveEvent(QDragLeaveEvent* event) {
    event->accept();
    Q_EMIT DragOverAt(QPoint(-1, -1));
}

void TFileListBoxEx::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasFormat(kRowsMimeType)) return event->ignore();
    event->acceptProposedAction();
    Q_EMIT DroppedAt(event->position().toPoint());
}

void TFileListBoxEx::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    // Drawn after the base class has painted the rows, so the XOR inverts fresh pixels and the
    // line shows on light and dark rows. SetDropMark repaints the whole viewport, which removes
    // the old line.
    if (!dropMark_) return;
    QPainter painter(viewport());
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawLine(*dropMark_);
}

} // namespace yotsubane
