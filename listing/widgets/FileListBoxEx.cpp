// SPDX-License-Identifier: MIT
#include "FileListBoxEx.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <exception>

#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <filesystem>
#include <utility>

#include "FileItemDelegate.h"
#include "FileListModel.h"
#include "ListFreeze.h"
#include "NameText.h"
#include "listing/FFileUtil.h"
#include "platform/DotFiles.h"
#include "platform/FileSystem.h"

namespace yotsubane {
namespace {

std::string CurrentDirectory() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::current_path(error);
    return error ? std::string() : path.string();
}

// Cutting `text` before position `i` would separate the halves of a
// character outside the basic plane.
bool SplitsPair(const QString& text, qsizetype i) {
    // `i` must be at least 1, since the character before it is read; at the end of the text there
    // is nothing to split.
    return i < text.size() && text.at(i - 1).isHighSurrogate() && text.at(i).isLowSurrogate();
}

} // namespace

TFileListBoxEx::TFileListBoxEx(IFileSystem& fs, QWidget* parent)
    : QListView(parent), fs_(fs), list_(fs), model_(std::make_unique<TFileListModel>()),
      directory_(CurrentDirectory()) {
    delegate_ = new TFileItemDelegate(this);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    setItemDelegate(delegate_);
    setModel(model_.get());
    // A double-click opens the file, but on the new name; see EditNewName.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    resize(150, 300);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    ApplyViewStyle();
    list_.SetDirectory(directory_);
}

// The model goes before the base class, so the view lets go of it first.
TFileListBoxEx::~TFileListBoxEx() { setModel(nullptr); }

const std::string& TFileListBoxEx::Mask() const { return list_.Mask(); }
TSortOrder TFileListBoxEx::SortOrder() const { return list_.SortOrder(); }

// The rows point into `list_`, so they must be gone before `change` moves, sorts or refills it.
// When `change` throws, RebuildItems is not reached: the view stays empty, Changed is not emitted
// and the exception goes to the caller.
template <typename Change> void TFileListBoxEx::ChangeList(const Change& change) {
    model_->Clear();
    change();
    RebuildItems();
}

template <typename Read> void TFileListBoxEx::ReadAside(const Read& read) {
    // The rows are gone already; the list, its folder, mask and order, goes
    // to the reading and comes back read.
    list_.ClearEntries();
    WorkAside(read);
}

// Runs `read` on a pool thread while a local event loop keeps the window painting and emits
// Reading about every 100 ms. The list is moved into `fresh` for that time, so `list_` must not be
// relied on until this returns.
template <typename Work> void TFileListBoxEx::WorkAside(const Work& read) {
    TFileInfoList fresh = std::move(list_);
    std::atomic<std::size_t> seen{0};
    fresh.CountEntriesInto(&seen);
    std::exception_ptr failed;
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    QTimer ticker;
    ticker.setInterval(100);
    connect(&ticker, &QTimer::timeout, this, [&] { Q_EMIT Reading(seen.load(std::memory_order_relaxed)); });
    watcher.setFuture(QtConcurrent::run([&] {
        try {
            read(fresh);
        } catch (...) {
            // Kept for the calling thread, which rethrows it after `list_` has its value back, so
            // a failed reading still leaves a list in place.
            failed = std::current_exception();
        }
    }));
    ticker.start();
    // User input is held back because clicks or keys would reach a list box whose list is away.
    if (!watcher.isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The worker uses this function's locals by reference, so nothing below may run before it
    // ends.
    watcher.waitForFinished(); // also when the application quit the loop
    fresh.CountEntriesInto(nullptr);
    list_ = std::move(fresh);
    if (failed) std::rethrow_exception(failed);
}

void TFileListBoxEx::SetDirectory(const std::string& path) {
    directory_ = path;
    ChangeList([this] { ReadAside([this](TFileInfoList& list) { list.SetDirectory(directory_); }); });
}

// An unchanged mask still rebuilds the rows, so the view returns to its start and Changed is
// emitted as after a reading.
void TFileListBoxEx::SetMask(const std::string& text) {
    // The same mask reads nothing and keeps the list.
    if (text == list_.Mask()) return ChangeList([] {});
    ChangeList([this, &text] { ReadAside([&text](TFileInfoList& list) { list.SetMask(text); }); });
}

void TFileListBoxEx::Open(const std::string& path, const std::string& mask) {
    directory_ = path;
    ChangeList(
        [this, &mask] { ReadAside([this, &mask](TFileInfoList& list) { list.Open(directory_, mask); }); });
}

// The dates case calls WorkAside directly, as ReadAside would drop the entries that are to be
// sorted. The other orders run on this thread, still through ChangeList, because a sort can move
// entries under the rows' pointers.
void TFileListBoxEx::SetSortOrder(TSortOrder order) {
    // The dates taken of a list read without them are read on another
    // thread, the count told as a folder reading tells it.
    if (order == TSortOrder::soTaken && !list_.HasDates())
        return ChangeList(
            [this, order] { WorkAside([order](TFileInfoList& list) { list.SetSortOrder(order); }); });
    ChangeList([this, order] { list_.SetSortOrder(order); });
}

void TFileListBoxEx::Rescan() { SetDirectory(directory_); }

// No new sort: VisibleEntries reads the ascending list from its other end.
void TFileListBoxEx::SetSortDirection(TSortDirection direction) {
    sortDirection_ = direction;
    RebuildItems();
}

void TFileListBoxEx::SetShowDirectory(bool show) {
    showDirectory_ = show;
    RebuildItems();
}

void TFileListBoxEx::SetShowHiddenSysFile(bool show) {
    showHiddenSysFile_ = show;
    RebuildItems();
}

void TFileListBoxEx::SetIncludeSubfolders(bool include, bool read) {
    if (list_.IncludeSubfolders() == include) return;
    list_.SetIncludeSubfolders(include);
    if (read) SetDirectory(directory_);
}

void TFileListBoxEx::SetShowDotFiles(bool show) {
    if (std::exchange(showDotFiles_, show) != show) RebuildItems();
}

void TFileListBoxEx::SetSeparateExt(bool separate) {
    separateExt_ = separate;
    SetViewStyle(viewStyle_);
}

void TFileListBoxEx::SetHorzScroll(bool scroll) {
    horzScroll_ = scroll;
    ApplyHorzScroll();
}

void TFileListBoxEx::SetViewStyle(TFileListViewStyle style) {
    viewStyle_ = style;
    ApplyViewStyle();
    RebuildItems();
}

// In the report the view scrolls sideways over the item width that the
// delegate reports; 0 keeps every item as wide as the view.
void TFileListBoxEx::ApplyHorzScroll() {
    if (viewStyle_ != TFileListViewStyle::vsReport) return;
    const int width = horzScroll_ ? TotalWidth() : 0;
    if (delegate_->ItemWidth() == width) return;
    delegate_->SetItemWidth(width);
    scheduleDelayedItemsLayout();
}

// The list style fills columns top to bottom and scrolls sideways through
// them; the number of columns is fixed by the width at the time of setting.
void TFileListBoxEx::ApplyViewStyle() {
    if (viewStyle_ == TFileListViewStyle::vsList) {
        // Horizontal scrolling does not survive the list style: going back to the report starts
        // with it off until SetHorzScroll turns it on.
        horzScroll_ = false;
        const int columnWidth = ListColumnWidth();
        setResizeMode(QListView::Adjust);
        setWrapping(true);
        setGridSize(QSize(columnWidth, TFileItemDelegate::kItemHeight));
        delegate_->SetItemWidth(columnWidth);
    } else {
        setResizeMode(QListView::Fixed);
        setWrapping(false);
        setGridSize(QSize());
        delegate_->SetItemWidth(horzScroll_ ? TotalWidth() : 0);
    }
    PushColumns();
    scheduleDelayedItemsLayout();
}

// Fits as many columns as the width holds and shares the remainder among them: with a name width
// of 100 and no extension column a unit is 128, so 400 pixels give 3 columns of 133. A box
// narrower than one unit still gets one column, and the guard on `unit` keeps zero and negative
// values out of the division.
int TFileListBoxEx::ListColumnWidth() const {
    const int unit = nameWidth_ + 28 + (separateExt_ ? extWidth_ : 0);
    const int columns = unit > 0 ? std::max(1, width() / unit) : 1;
    return std::max(1, width() / columns);
}

void TFileListBoxEx::SetShowPreview(bool show) {
    showPreview_ = show;
    PushColumns();
    ApplyHorzScroll();
}

void TFileListBoxEx::SetPreviewWidth(int width) {
    previewWidth_ = width;
    PushColumns();
    ApplyHorzScroll();
}

// Reads `list_` and not the model, so hidden entries and sub-folders that the view leaves out are
// still there. The names from OtherNames are all given as files.
std::vector<TFolderEntry> TFileListBoxEx::FolderEntries() const {
    std::vector<TFolderEntry> folder;
    folder.reserve(list_.Count() + list_.OtherNames().size());
    for (const TFileInfo& entry : list_.Entries()) folder.push_back({entry.Name, entry.IsDirectory});
    for (const std::string& name : list_.OtherNames()) folder.push_back({name, false});
    return folder;
}

void TFileListBoxEx::PushColumns() {
    const TFileColumns columns{nameWidth_,
                               extWidth_,
                               sizeWidth_,
                               timeWidth_,
                               attrWidth_,
                               separateExt_,
                               viewStyle_ == TFileListViewStyle::vsReport,
                               showPreview_,
                               previewWidth_};
    delegate_->SetColumns(columns);
    model_->SetColumns(columns);
    viewport()->update();
}

void TFileListBoxEx::SetNameWidth(int width) {
    nameWidth_ = width;
    PushColumns();
}

void TFileListBoxEx::SetExtWidth(int width) {
    extWidth_ = width;
    PushColumns();
}

void TFileListBoxEx::SetSizeWidth(int width) {
    sizeWidth_ = width;
    PushColumns();
}

void TFileListBoxEx::SetTimeWidth(int width) {
    timeWidth_ = width;
    PushColumns();
}

void TFileListBoxEx::SetAttrWidth(int width) {
    attrWidth_ = width;
    PushColumns();
}

// With widths 100, 80, 150 and 30 for name, size, time and attributes and no other columns this is
// 378; a preview of 160 makes it 538.
int TFileListBoxEx::TotalWidth() const {
    return 18 + nameWidth_ + (separateExt_ ? extWidth_ : 0) + sizeWidth_ + timeWidth_ + attrWidth_ +
           (showPreview_ ? previewWidth_ : 0);
}

void TFileListBoxEx::SetFileEdit(QLineEdit* edit) { fileEdit_ = edit; }
QLineEdit* TFileListBoxEx::FileEdit() const { return fileEdit_; }

std::string TFileListBoxEx::FileName() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? FilePath(current.row()) : std::string();
}

void TFileListBoxEx::SetFileName(const std::string& name) {
    // find_last_of takes a C string, hence the closing zero. "docs/a.txt" is cut at 4 and leaves
    // "a.txt"; a name without a separator is used whole.
    const char separators[] = {'/', fs_.Separator(), '\0'};
    const std::size_t cut = name.find_last_of(separators);
    const std::string_view base =
        cut == std::string::npos ? std::string_view(name) : std::string_view(name).substr(cut + 1);
    // Searches the shown rows only, so a name that is filtered out leaves the current item as it
    // was.
    const auto& rows = model_->Rows();
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [base](const TFileInfo* e) { return CompareText(e->Name, base) == 0; });
    if (found == rows.end()) return;
    const QModelIndex index = model_->index(static_cast<int>(found - rows.begin()));
    // With several selected items the current one only carries the focus mark.
    selectionModel()->setCurrentIndex(index, selectionMode() == QAbstractItemView::SingleSelection
                                                 ? QItemSelectionModel::ClearAndSelect
                                                 : QItemSelectionModel::NoUpdate);
    scrollTo(index);
}

std::string TFileListBoxEx::FilePath(int index) const {
    return CombinePath(directory_, Item(index).Name, fs_.Separator());
}

bool TFileListBoxEx::ItemIsDirectory(int index) const { return Item(index).IsDirectory; }

TFileListBoxEx::FileDetails TFileListBoxEx::GetFileInfo(int index) const {
    const TFileInfo& entry = Item(index);
    return {FilePath(index), entry.Size, entry.Time, entry.Attr};
}

int TFileListBoxEx::Count() const { return model_->RowCount(); }

const TFileInfo& TFileListBoxEx::Item(int index) const { return model_->Entry(index); }

std::vector<std::string> TFileListBoxEx::ItemNames() const {
    std::vector<std::string> names;
    names.reserve(model_->Rows().size());
    for (const TFileInfo* entry : model_->Rows()) names.push_back(entry->Name);
    return names;
}

std::vector<bool> TFileListBoxEx::ItemFolders() const {
    std::vector<bool> folders;
    folders.reserve(model_->Rows().size());
    for (const TFileInfo* entry : model_->Rows()) folders.push_back(entry->IsDirectory);
    return folders;
}

std::vector<int> TFileListBoxEx::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TFileListBoxEx::RebuildItems() {
    // Repeated after ChangeList, but needed by the setters that come here directly, since AddItems
    // only appends.
    model_->Clear();
    ScrollToStart();
    AddItems();
}

void TFileListBoxEx::AddItems() {
    {
        const TListFreeze frozen(*this);
        model_->Append(VisibleEntries());
    }
    Q_EMIT Changed();
}

// Sub-folders before files in either direction; descending reads each group
// of the ascending order backwards.
std::vector<const TFileInfo*> TFileListBoxEx::VisibleEntries() const {
    const auto& entries = list_.Entries();
    std::vector<const TFileInfo*> rows;
    rows.reserve(entries.size());
    const auto take = [&](bool folders) {
        const auto add = [&](const TFileInfo& e) {
            if (e.IsDirectory != folders) return;
            if (!showDotFiles_ && IsDotFile(e.Name)) return;
            if (showHiddenSysFile_ || (e.Attr & (faHidden | faSysFile)) == 0) rows.push_back(&e);
        };
        if (sortDirection_ == TSortDirection::sdUpword)
            std::for_each(entries.begin(), entries.end(), add);
        else
            std::for_each(entries.rbegin(), entries.rend(), add);
    };
    if (showDirectory_) take(true);
    take(false);
    // In a tree with its folders shown, each folder's own folders and files
    // together, as its batch takes them.
    if (showDirectory_ && list_.IncludeSubfolders()) {
        const char separator = fs_.Separator();
        const auto parentOf = [separator](const TFileInfo* e) {
            const std::size_t cut = e->Name.rfind(separator);
            return cut == std::string::npos ? std::string_view() : std::string_view(e->Name).substr(0, cut);
        };
        std::stable_sort(rows.begin(), rows.end(), [&](const TFileInfo* a, const TFileInfo* b) {
            const std::string_view pa = parentOf(a);
            const std::string_view pb = parentOf(b);
            const int c = CompareText(pa, pb);
            return c != 0 ? c < 0 : pa < pb;
        });
    }
    return rows;
}

// Emptying the list returns to its first row; in the list style the columns
// scroll sideways, so that is the start too.
void TFileListBoxEx::ScrollToStart() {
    verticalScrollBar()->setValue(0);
    if (viewStyle_ == TFileListViewStyle::vsList) horizontalScrollBar()->setValue(0);
}

// Calls nest: after two BeginUpdate calls only the second EndUpdate turns painting on again. A
// surplus EndUpdate is ignored.
void TFileListBoxEx::BeginUpdate() {
    if (updateDepth_++ == 0) viewport()->setUpdatesEnabled(false);
}

void TFileListBoxEx::EndUpdate() {
    if (updateDepth_ > 0 && --updateDepth_ == 0) viewport()->setUpdatesEnabled(true);
}

// A text that fits comes back whole. Otherwise the kept part grows by one position at a time, with
// ".." after it, and the loop ends on the first result wider than `limit`. A position inside a
// surrogate pair keeps the previous result, so the pair is added whole in the next step. A
// negative limit gives an empty string.
QString TFileListBoxEx::AbbreviateText(const QFontMetrics& metrics, const QString& text, int limit) {
    if (metrics.horizontalAdvance(text) <= limit) return text;
    QString shortened;
    for (qsizetype i = 1; i <= text.size() && metrics.horizontalAdvance(shortened) <= limit; ++i)
        if (!SplitsPair(text, i)) shortened = text.left(i) + QStringLiteral("..");
    return shortened;
}

void TFileListBoxEx::mouseReleaseEvent(QMouseEvent* event) {
    dragArmed_ = false;
    // A press on the selection released without a drag changes nothing.
    if (!std::exchange(pressedOnSelection_, false)) QListView::mouseReleaseEvent(event);
    if (fileEdit_ && event->button() == Qt::LeftButton) fileEdit_->setText(FromBytes(FileName()));
}

void TFileListBoxEx::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // The list style keeps the grid width from ApplyViewStyle; its Adjust mode only lays the items
    // out again.
    if (viewStyle_ == TFileListViewStyle::vsReport) ApplyHorzScroll();
}

} // namespace yotsubane
