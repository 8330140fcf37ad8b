#include "FileListModel.h"

#include <QFile>

namespace yotsubane {

TFileListModel::TFileListModel(QObject* parent) : QAbstractListModel(parent) {}

int TFileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : RowCount();
}

QVariant TFileListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole) return {};
    return QFile::decodeName(QByteArray::fromStdString(Entry(index.row()).Name));
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void TFileListModel::SetRows(std::vector<Row> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void TFileListModel::Append(const std::vector<Row>& rows) {
    if (rows.empty()) return;
    const int first = RowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    rows_.insert(rows_.end(), rows.begin(), rows.end());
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
