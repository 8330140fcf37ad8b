// SPDX-License-Identifier: MIT
#pragma once
// The file list of the main window: the entries of one folder as items, in
// display order (sub-folders first), drawn in columns with an icon. The order
// of the items is the order in which a batch renames the files.

#include <QListView>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include <optional>

#include "engine/RenamePlan.h"
#include "listing/FileInfoList.h"
#include "listing/ListEdits.h"

class QLineEdit;

namespace yotsubane {

class IFileSystem;
class TFileItemDelegate;
class TFileListModel;

class TFileListBoxEx : public QListView {
    Q_OBJECT
public:
    // Reads the process's current directory into the file list; the items
    // stay empty until the first rebuild.
    explicit TFileListBoxEx(IFileSystem& fs, QWidget* parent = nullptr);
    ~TFileListBoxEx() override;

    // Setting reads the folder (also the one shown) and rebuilds the items.
    const std::string& Directory() const { return directory_; }
    void SetDirectory(const std::string& path);
    // Setting rebuilds the items always; the folder is read only for a new text.
    const std::string& Mask() const;
    void SetMask(const std::string& text);
    // The folder and the mask at once: the first folder a window shows is
    // read once, not the current folder first.
    void Open(const std::string& path, const std::string& mask);
    TSortOrder SortOrder() const;
    void SetSortOrder(TSortOrder order);
    // Where the order by date taken reads each file's date from (the file's
    // metadata unless told otherwise).
    void ReadTakenWith(TPhotoDateReader reader) { list_.ReadTakenWith(std::move(reader)); }

    TSortDirection SortDirection() const { return sortDirection_; }
    void SetSortDirection(TSortDirection direction);
    bool ShowDirectory() const { return showDirectory_; }
    void SetShowDirectory(bool show);
    bool ShowHiddenSysFile() const { return showHiddenSysFile_; }
    void SetShowHiddenSysFile(bool show);
    // Whether names that IsDotFile leaves out are shown; they stay in the
    // folder's names (FolderEntries) either way. Rebuilds only on a change.
    bool ShowDotFiles() const { return showDotFiles_; }
    void SetShowDotFiles(bool show);
    // Whether the files of the folders under the folder are listed too, each
    // by its path relative to it; with `read`, the folder is read again.
    bool IncludeSubfolders() const { return list_.IncludeSubfolders(); }
    void SetIncludeSubfolders(bool include, bool read);
    // The folders under it that the last reading could not read.
    const std::vector<std::string>& UnreadFolders() const { return list_.UnreadFolders(); }
    bool SeparateExt() const { return separateExt_; }
    void SetSeparateExt(bool separate);
    bool HorzScroll() const { return horzScroll_; }
    void SetHorzScroll(bool scroll);
    TFileListViewStyle ViewStyle() const { return viewStyle_; }
    void SetViewStyle(TFileListViewStyle style);

    int NameWidth() const { return nameWidth_; }
    int ExtWidth() const { return extWidth_; }
    int SizeWidth() const { return sizeWidth_; }
    int TimeWidth() const { return timeWidth_; }
    int AttrWidth() const { return attrWidth_; }
    void SetNameWidth(int width);
    void SetExtWidth(int width);
    void SetSizeWidth(int width);
    void SetTimeWidth(int width);
    void SetAttrWidth(int width);
    int TotalWidth() const;

    // The column of new names after the attributes.
    bool ShowPreview() const { return showPreview_; }
    void SetShowPreview(bool show);
    int PreviewWidth() const { return previewWidth_; }
    void SetPreviewWidth(int width);
    // Opens a line over the new name of `row` to type one by hand: where the
    // column of new names shows. Double-click on the column or F2 does it.
    bool CanEditNewName(int row) const;
    bool EditNewName(int row);
    // Everything the folder held at the last reading, whatever is shown.
    std::vector<TFolderEntry> FolderEntries() const;

    // An edit that gets the full path of a clicked entry; not owned.
    void SetFileEdit(QLineEdit* edit);
    QLineEdit* FileEdit() const;

    // The current item's path; empty when there is none.
    std::string FileName() const;
    // Makes current the first item whose name equals the part of `name` after
    // its last "/" (a-z as A-Z); nothing when none matches.
    void SetFileName(const std::string& name);
    std::string FilePath(int index) const;
    bool ItemIsDirectory(int index) const;
    struct FileDetails {
        std::string path;
        std::int64_t size = 0;
        FileTime time;
        std::uint32_t attr = 0;
    };
    FileDetails GetFileInfo(int index) const;

    // The items: the entries shown, in display order.
    int Count() const;
    const TFileInfo& Item(int index) const;
    // The names of the items in display order: the rename order.
    std::vector<std::string> ItemNames() const;
    // For each item, whether it is a folder (shown with ShowDirectory).
    std::vector<bool> ItemFolders() const;
    // The rows that are selected, ascending.
    std::vector<int> SelectedRows() const;

    void RebuildItems();
    void AddItems();
    // Reads the folder again.
    void Rescan();

    // Stops and resumes repainting; calls nest.
    void BeginUpdate();
    void EndUpdate();

    TFileListModel& Model() const { return *model_; }

    // Editing the items: the selection as one flag per row, and an edit of
    // the rows applied as one change, with its selection.
    std::vector<bool> SelectionFlags() const;
    bool AnySelected() const;
    void ApplyEdit(const TListEdit& edit);
    void SelectAllItems();
    // Keeps the first visible row.
    void InvertSelection();
    int TopIndex() const;
    void SetTopIndex(int row);
    // The row under a point of the viewport; Count() outside the rows.
    int RowAt(QPoint point) const;
    // A row's rectangle; for Count(), the one just below the last row.
    QRect RowRect(int row) const;

    // Drags of rows: the list is their only source and only target.
    static const QString kRowsMimeType;
    bool Dragging() const { return dragging_; }
    void BeginRowDrag();
    void EndRowDrag(QPoint at);
    // A line of 2 pixels drawn over the rows; none erases it.
    void SetDropMark(std::optional<QLine> line);
    std::optional<QLine> DropMark() const { return dropMark_; }

    // "<text>.." cut to the first such text wider than `limit` pixels, never
    // inside a character; the whole text when it fits; empty for a negative limit.
    static QString AbbreviateText(const QFontMetrics& metrics, const QString& text, int limit);

Q_SIGNALS:
    // After every rebuild of the items.
    void Changed();
    // A drag of rows is over the list (outside it after it left).
    void DragOverAt(QPoint point);
    void DroppedAt(QPoint point);
    // A drag that the list started is over, dropped or cancelled.
    void DragEnded(QPoint point);
    void DoubleClicked();
    // The rows were moved or taken out without a rebuild.
    void RowsEdited();
    // While a folder is read: the entries met so far, every tenth of a second.
    void Reading(qulonglong entries);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyViewStyle();
    void ApplyHorzScroll();
    // Drops the rows, lets `change` rescan or resort the file list, then
    // rebuilds; the rows are dropped first because they point into entries
    // that the change releases, also when it throws.
    template <typename Change> void ChangeList(const Change& change);
    // Lets `read` fill a list like this one on another thread while the
    // window goes on painting and serving timers; input waits until the list
    // is read, so no command meets it half done. Returns when it is done,
    // with what `read` threw thrown here.
    template <typename Read> void ReadAside(const Read& read);
    // The same with the entries kept, for work on them that takes long.
    template <typename Work> void WorkAside(const Work& work);
    std::vector<const TFileInfo*> VisibleEntries() const;
    int ListColumnWidth() const;
    void PushColumns();
    void ScrollToStart();

    IFileSystem& fs_;
    TFileInfoList list_;
    std::unique_ptr<TFileListModel> model_;
    TFileItemDelegate* delegate_ = nullptr; // a child of this view
    std::string directory_;
    TSortDirection sortDirection_ = TSortDirection::sdUpword;
    bool showDirectory_ = true;
    bool showHiddenSysFile_ = false;
    bool showDotFiles_ = true;
    bool separateExt_ = false;
    bool horzScroll_ = false;
    TFileListViewStyle viewStyle_ = TFileListViewStyle::vsReport;
    int nameWidth_ = 100;
    int extWidth_ = 50;
    int sizeWidth_ = 80;
    int timeWidth_ = 150;
    int attrWidth_ = 30;
    bool showPreview_ = false;
    int previewWidth_ = 160;
    int updateDepth_ = 0;
    QPointer<QLineEdit> fileEdit_;
    void StartRowDrag();
    void SelectRows(const std::vector<bool>& selected);
    bool dragging_ = false;
    bool dragArmed_ = false;          // a press that a drag may follow
    bool pressedOnSelection_ = false; // a press that keeps the selection
    QPoint pressPos_;
    std::optional<QLine> dropMark_;
};

} // namespace yotsubane
