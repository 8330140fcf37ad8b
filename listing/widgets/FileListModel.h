// SPDX-License-Identifier: MIT
#pragma once
// The items of the file list: references to entries of a TFileInfoList, in
// display order. The entries belong to the list; whoever rescans it must drop
// the rows first.

#include <QAbstractListModel>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "FileColumns.h"
#include "engine/GivenNames.h"
#include "engine/RenamePlan.h"
#include "listing/FileInfoList.h"

namespace yotsubane {

class TFileListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using Row = const TFileInfo*;
    // The new name of a row and its status, while a plan for the rows is set;
    // the entry itself and the planned name whole, for the delegate.
    // DateNoteRole: the row's date fell back to the modification time.
    // TypedRole: the row's new name was typed (or pasted) by hand.
    enum Roles {
        PreviewRole = Qt::UserRole + 1,
        PreviewStatusRole,
        EntryRole,
        PlannedRole,
        DateNoteRole,
        TypedRole
    };

    explicit TFileListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The display role is the entry's name; the accessible text role names
    // every column shown, the accessible description the tooltip's problem.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The edit role is the new name: the typed one, else the planned one.
    // Setting it types a name for the row; an empty text drops the row's.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Replaces every row in one reset; the typed names go with the old rows.
    void SetRows(std::vector<Row> rows);
    // Appends rows after the last one.
    void Append(const std::vector<Row>& rows);
    // Drops every row in one reset.
    void Clear();
    // The same rows in a new order (order[k] is the old row now at k), as one
    // layout change that views and persistent indexes follow.
    void Reorder(const std::vector<std::size_t>& order);
    // Only the rows `order` names, in that order, in one reset; the typed
    // names of the rows kept stay.
    void Keep(const std::vector<std::size_t>& order);

    // Names typed for rows, held by their entry, so that they follow the file
    // when rows move; they stand in for the planned names in the next plan.
    void SetTyped(int row, std::string name);
    // Several at once, one change told: (row, name) each.
    void SetTyped(std::vector<std::pair<int, std::string>> names);
    void ClearTyped();
    bool AnyTyped() const { return !typed_.empty(); }
    // Null when the row has none.
    const std::string* Typed(int row) const;
    // The typed names by the rows as they stand, for the plan and the batch.
    TGivenNames GivenNames() const;

    // The columns the view shows, for the accessible text.
    void SetColumns(const TFileColumns& columns);

    int RowCount() const { return static_cast<int>(rows_.size()); }
    const TFileInfo& Entry(int row) const { return *rows_[static_cast<std::size_t>(row)]; }
    const std::vector<Row>& Rows() const { return rows_; }

    // The plan for the rows as they stand; dropped whenever the rows change.
    // `fromModified`, empty or one for each row, marks the rows whose date
    // taken was missing, so that their modification time was used.
    void SetPreview(TPlan plan, std::vector<bool> fromModified = {});
    bool FromModified(int row) const;
    // Nothing when there is none for this row.
    std::optional<TPlannedName> Preview(int row) const;

Q_SIGNALS:
    // A name was typed or dropped: the rows are to be planned again.
    void TypedChanged();

private:
    void ResetRows(std::vector<Row> rows);
    std::string NewNameOf(int row, const std::optional<TPlannedName>& planned) const;
    QVariant TipOf(int row, const std::optional<TPlannedName>& planned) const;
    void EmitPreviewChanged();

    std::vector<Row> rows_;
    std::unordered_map<Row, std::string> typed_;
    TPlan preview_;
    std::vector<bool> fromModified_;
    TFileColumns columns_;
};

// What stands in the way of a planned name, for its tooltip.
QString ProblemText(const TPlannedName& planned);

} // namespace yotsubane

Q_DECLARE_METATYPE(const yotsubane::TFileInfo*)
Q_DECLARE_METATYPE(yotsubane::TPlannedName)
