// SPDX-License-Identifier: MIT
#pragma once
// The items of the file list: references to entries of a TFileInfoList, in
// display order. The entries belong to the list; whoever rescans it must drop
// the rows first.

#include <QAbstractListModel>
#include <QStringList>
#include <optional>
#include <vector>

#include "FileColumns.h"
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
    enum Roles { PreviewRole = Qt::UserRole + 1, PreviewStatusRole, EntryRole, PlannedRole, DateNoteRole };

    explicit TFileListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The display role is the entry's name; the accessible text role names
    // every column shown, the accessible description the tooltip's problem.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Replaces every row in one reset.
    void SetRows(std::vector<Row> rows);
    // Appends rows after the last one.
    void Append(const std::vector<Row>& rows);
    // Drops every row in one reset.
    void Clear();
    // The same rows in a new order (order[k] is the old row now at k), as one
    // layout change that views and persistent indexes follow.
    void Reorder(const std::vector<std::size_t>& order);
    // Only the rows `order` names, in that order, in one reset.
    void Keep(const std::vector<std::size_t>& order);

    // The columns the view shows, for the accessible text.
    void SetColumns(const TFileColumns& columns);

    int RowCount() const { return static_cast<int>(rows_.size()); }
    const TFileInfo& Entry(int row) const { return *rows_[static_cast<std::size_t>(row)]; }
    const std::vector<Row>& Rows() const { return rows_; }

    // The plan for the rows as they stand; dropped whenever the rows change.
    // `fromModified`, empty or one for each row, marks the rows whose date
    // taken was missing, so that their modification time was used.
    // `notes`, one for each row or none, are tips that stand in for a
    // problem's own words where not empty.
    void SetPreview(TPlan plan, std::vector<bool> fromModified = {}, QStringList notes = {});
    bool FromModified(int row) const;
    // Nothing when there is none for this row.
    std::optional<TPlannedName> Preview(int row) const;

private:
    std::vector<Row> rows_;
    TPlan preview_;
    std::vector<bool> fromModified_;
    QStringList notes_;
    TFileColumns columns_;
};

// What stands in the way of a planned name, for its tooltip.
QString ProblemText(const TPlannedName& planned);

} // namespace yotsubane

Q_DECLARE_METATYPE(const yotsubane::TFileInfo*)
Q_DECLARE_METATYPE(yotsubane::TPlannedName)
