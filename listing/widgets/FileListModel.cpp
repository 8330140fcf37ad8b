// SPDX-License-Identifier: MIT
#include "FileListModel.h"
#include "FileItemDelegate.h"
#include "NameText.h"

#include <unordered_set>

namespace yotsubane {
namespace {

QString FromModifiedTip() { return TFileListModel::tr("撮影日時がないため、更新日時を使います"); }
QString TypedTip() {
    return TFileListModel::tr("手入力の名前（編集 → 手入力を消す で規則の名前に戻ります）");
}

} // namespace

TFileListModel::TFileListModel(QObject* parent) : QAbstractListModel(parent) {}

// What an edit of the row's new name starts from.
std::string TFileListModel::NewNameOf(int row, const std::optional<TPlannedName>& planned) const {
    if (const std::string* typed = Typed(row)) return *typed;
    if (planned && !planned->newName.empty()) return std::string(planned->newName);
    return Entry(row).Name;
}

QVariant TFileListModel::TipOf(int row, const std::optional<TPlannedName>& planned) const {
    QStringList tips;
    if (planned && IsProblem(planned->status))
        tips << ProblemText(*planned);
    else if (FromModified(row))
        tips << FromModifiedTip();
    if (Typed(row)) tips << TypedTip();
    return tips.isEmpty() ? QVariant() : QVariant(tips.join(QLatin1Char('\n')));
}

// The list is flat: a valid parent is a row, and rows have no children.
int TFileListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : RowCount(); }

QVariant TFileListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const std::optional<TPlannedName> planned = Preview(index.row());
    switch (role) {
    case Qt::DisplayRole: return FromBytes(Entry(index.row()).Name);
    case PreviewRole: return planned ? QVariant(FromBytes(planned->newName)) : QVariant();
    case PreviewStatusRole: return planned ? QVariant(static_cast<int>(planned->status)) : QVariant();
    case Qt::EditRole: return FromBytes(NewNameOf(index.row(), planned));
    case Qt::AccessibleTextRole:
        return SpokenRow(Entry(index.row()), columns_, planned, FromModified(index.row()),
                         Typed(index.row()));
    case Qt::AccessibleDescriptionRole:
    case Qt::ToolTipRole: return TipOf(index.row(), planned);
    case DateNoteRole: return FromModified(index.row());
    case TypedRole: return Typed(index.row()) != nullptr;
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
        // The tests run from the specific to the general; the last text covers what they leave
        // over.
        if (planned.newName.empty()) return TFileListModel::tr("名前が空になります");
        if (planned.newName.find('/') != std::string_view::npos)
            return TFileListModel::tr("「/」は名前に使えません");
        // The size counts bytes, not characters: 86 characters of 3 bytes each make 258 and are
        // too long.
        if (planned.newName.size() > 255) return TFileListModel::tr("名前が長すぎます");
        return TFileListModel::tr("この名前は使えないか、同じ名前のフォルダがあります");
    case TPlanStatus::Unchanged:
    case TPlanStatus::Renamed: break;
    }
    return {};
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    return columns_.preview && columns_.report ? flags | Qt::ItemIsEditable : flags;
}

bool TFileListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) return false;
    const QString text = value.toString();
    if (text.isEmpty()) {
        if (!typed_.erase(rows_[static_cast<std::size_t>(index.row())])) return true;
        EmitPreviewChanged();
        Q_EMIT TypedChanged();
        return true;
    }
    SetTyped(index.row(), ToBytes(text));
    return true;
}

void TFileListModel::SetTyped(int row, std::string name) {
    std::vector<std::pair<int, std::string>> one;
    one.emplace_back(row, std::move(name));
    SetTyped(std::move(one));
}

void TFileListModel::SetTyped(std::vector<std::pair<int, std::string>> names) {
    bool any = false;
    for (auto& [row, name] : names) {
        if (row < 0 || row >= RowCount()) continue;
        typed_[rows_[static_cast<std::size_t>(row)]] = std::move(name);
        any = true;
    }
    if (!any) return;
    EmitPreviewChanged();
    Q_EMIT TypedChanged();
}

void TFileListModel::ClearTyped() {
    if (typed_.empty()) return;
    typed_.clear();
    EmitPreviewChanged();
    Q_EMIT TypedChanged();
}

const std::string* TFileListModel::Typed(int row) const {
    if (typed_.empty() || row < 0 || row >= RowCount()) return nullptr;
    const auto found = typed_.find(rows_[static_cast<std::size_t>(row)]);
    return found == typed_.end() ? nullptr : &found->second;
}

TGivenNames TFileListModel::GivenNames() const {
    TGivenNames given;
    if (typed_.empty()) return given;
    for (std::size_t row = 0; row < rows_.size(); ++row)
        if (const auto found = typed_.find(rows_[row]); found != typed_.end()) given.Set(row, found->second);
    return given;
}

void TFileListModel::SetPreview(TPlan plan, std::vector<bool> fromModified) {
    preview_ = std::move(plan);
    fromModified_ = std::move(fromModified);
    EmitPreviewChanged();
}

void TFileListModel::EmitPreviewChanged() {
    if (!rows_.empty())
        Q_EMIT dataChanged(index(0), index(RowCount() - 1),
                           {PreviewRole, PreviewStatusRole, PlannedRole, Qt::ToolTipRole, DateNoteRole,
                            Qt::AccessibleTextRole, Qt::AccessibleDescriptionRole, Qt::EditRole, TypedRole});
}

void TFileListModel::SetColumns(const TFileColumns& columns) {
    columns_ = columns;
    if (!rows_.empty()) Q_EMIT dataChanged(index(0), index(RowCount() - 1), {Qt::AccessibleTextRole});
}

bool TFileListModel::FromModified(int row) const {
    // fromModified_ outlives a change of the rows, but the Preview test hides it until a new plan
    // is set; it also keeps `row` in range.
    return Preview(row) && fromModified_.size() == rows_.size() &&
           fromModified_[static_cast<std::size_t>(row)];
}

std::optional<TPlannedName> TFileListModel::Preview(int row) const {
    // A plan of another length than the rows is ignored as a whole, not matched in part.
    if (preview_.size() != rows_.size() || row < 0 || row >= RowCount()) return std::nullopt;
    return preview_[static_cast<std::size_t>(row)];
}

void TFileListModel::SetRows(std::vector<Row> rows) {
    const bool hadTyped = !typed_.empty();
    typed_.clear();
    ResetRows(std::move(rows));
    if (hadTyped) Q_EMIT TypedChanged();
}

void TFileListModel::ResetRows(std::vector<Row> rows) {
    beginResetModel();
    preview_.clear();
    rows_ = std::move(rows);
    endResetModel();
}

void TFileListModel::Append(const std::vector<Row>& rows) {
    if (rows.empty()) return;
    const int first = RowCount();
    // The last row is inclusive: 2 rows added to 3 are announced as 3 to 4.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    rows_.insert(rows_.end(), rows.begin(), rows.end());
    preview_.clear();
    endInsertRows();
}

void TFileListModel::Clear() { SetRows({}); }

// `order` must name every old row exactly once. For {2, 0, 1}, old row 2 comes first and newRowOf
// becomes {1, 2, 0}, so an index on old row 0 moves to row 1.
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
    // Read only after layoutAboutToBeChanged, because views and selection models may create
    // persistent indexes in answer to it.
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
    if (!typed_.empty()) {
        const std::unordered_set<Row> kept(rows.begin(), rows.end());
        std::erase_if(typed_, [&](const auto& typed) { return !kept.contains(typed.first); });
    }
    ResetRows(std::move(rows));
}

} // namespace yotsubane
