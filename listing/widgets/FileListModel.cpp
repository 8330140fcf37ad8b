// SPDX-License-Identifier: MIT
#include "FileListModel.h"
#include "FileItemDelegate.h"
#include "NameText.h"

namespace yotsubane {
namespace {

QString FromModifiedTip() { return TFileListModel::tr("撮影日時がないため、更新日時を使います"); }

} // namespace

TFileListModel::TFileListModel(QObject* parent) : QAbstractListModel(parent) {}

int TFileListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : RowCount(); }

QVariant TFileListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const std::optional<TPlannedName> planned = Preview(index.row());
    switch (role) {
    case Qt::DisplayRole: return FromBytes(Entry(index.row()).Name);
    case PreviewRole: return planned ? QVariant(FromBytes(planned->newName)) : QVariant();
    case PreviewStatusRole: return planned ? QVariant(static_cast<int>(planned->status)) : QVariant();
    case Qt::AccessibleTextRole:
        return SpokenRow(Entry(index.row()), columns_, planned, FromModified(index.row()));
    case Qt::AccessibleDescriptionRole:
    case Qt::ToolTipRole:
        if (planned && notes_.size() == RowCount() && !notes_.at(index.row()).isEmpty())
            return notes_.at(index.row());
        if (planned && IsProblem(planned->status)) return ProblemText(*planned);
        return FromModified(index.row()) ? QVariant(FromModifiedTip()) : QVariant();
    case DateNoteRole: return FromModified(index.row());
    case EntryRole: return QVariant::fromValue(rows_[static_cast<std::size_t>(index.row())]);
    case PlannedRole: return planned ? QVariant::fromValue(*planned) : QVariant();
    default: return {};
    }
}

QString ProblemText(const TPlannedName& planned) {
    switch (planned.status) {
    case TPlanStatus::Exists:
        return TFileListModel::tr("同じ名前のファイルがこのフォルダにあります（上書きの確認が出ます）");
    case TPlanStatus::Duplicate:
        return TFileListModel::tr("前のファイルと同じ名前になります（上書きの確認が出ます）");
    case TPlanStatus::Case: return TFileListModel::tr("大文字と小文字だけが違う名前のファイルがあります");
    case TPlanStatus::Missing: return TFileListModel::tr("ファイルが見つかりません");
    case TPlanStatus::Invalid:
        if (planned.newName.empty()) return TFileListModel::tr("名前が空になります");
        if (planned.newName.find('/') != std::string_view::npos)
            return TFileListModel::tr("「/」は名前に使えません");
        if (planned.newName.size() > 255) return TFileListModel::tr("名前が長すぎます");
        return TFileListModel::tr("この名前は使えないか、同じ名前のフォルダがあります");
    case TPlanStatus::Unchanged:
    case TPlanStatus::Renamed: break;
    }
    return {};
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void TFileListModel::SetPreview(TPlan plan, std::vector<bool> fromModified, QStringList notes) {
    preview_ = std::move(plan);
    fromModified_ = std::move(fromModified);
    notes_ = std::move(notes);
    if (!rows_.empty())
        Q_EMIT dataChanged(index(0), index(RowCount() - 1),
                           {PreviewRole, PreviewStatusRole, PlannedRole, Qt::ToolTipRole, DateNoteRole,
                            Qt::AccessibleTextRole, Qt::AccessibleDescriptionRole});
}

void TFileListModel::SetColumns(const TFileColumns& columns) {
    columns_ = columns;
    if (!rows_.empty()) Q_EMIT dataChanged(index(0), index(RowCount() - 1), {Qt::AccessibleTextRole});
}

bool TFileListModel::FromModified(int row) const {
    return Preview(row) && fromModified_.size() == rows_.size() &&
           fromModified_[static_cast<std::size_t>(row)];
}

std::optional<TPlannedName> TFileListModel::Preview(int row) const {
    if (preview_.size() != rows_.size() || row < 0 || row >= RowCount()) return std::nullopt;
    return preview_[static_cast<std::size_t>(row)];
}

void TFileListModel::SetRows(std::vector<Row> rows) {
    beginResetModel();
    preview_.clear();
    rows_ = std::move(rows);
    endResetModel();
}

void TFileListModel::Append(const std::vector<Row>& rows) {
    if (rows.empty()) return;
    const int first = RowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    rows_.insert(rows_.end(), rows.begin(), rows.end());
    preview_.clear();
    endInsertRows();
}

void TFileListModel::Clear() { SetRows({}); }

void TFileListModel::Reorder(const std::vector<std::size_t>& order) {
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(rows_.size());
    std::vector<Row> rows(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        rows[k] = rows_[order[k]];
        newRowOf[order[k]] = static_cast<int>(k);
    }
    rows_ = std::move(rows);
    preview_.clear();
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after << createIndex(newRowOf[static_cast<std::size_t>(index.row())], index.column());
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TFileListModel::Keep(const std::vector<std::size_t>& order) {
    std::vector<Row> rows;
    rows.reserve(order.size());
    for (const std::size_t old : order) rows.push_back(rows_[old]);
    SetRows(std::move(rows));
}

} // namespace yotsubane
