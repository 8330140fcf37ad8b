// SPDX-License-Identifier: MIT
#include "Main.h"

#include <QAction>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <utility>

#include "AccessKeys.h"
#include "DateLoader.h"
#include "OptionPanel.h"
#include "Preview.h"
#include "ProgramFont.h"
#include "ProgramIcon.h"
#include "ToolbarImages.h"
#include "UndoControl.h"
#include "components/BrowseFolderDlg.h"
#include "components/FileDrop.h"
#include "components/ShellEx.h"
#include "listing/widgets/FileListBoxEx.h"
#include "listing/widgets/FileListModel.h"
#include "listing/widgets/NameText.h"
#include "platform/FileSystem.h"
#include "platform/Trash.h"

namespace yotsubane {
namespace {

// Characters at or below the blank, from both ends.
QString TrimControls(const QString& text) {
    // For "  *.* ", start stops at 2 and end at 5, and mid(2, 3) gives "*.*". A text of blanks
    // alone drives start to the end, and the result is empty.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).unicode() <= 32) ++start;
    while (end > start && text.at(end - 1).unicode() <= 32) --end;
    return text.mid(start, end - start);
}

// Alt+F4 as the menu has always shown it; on Linux also Ctrl+Q, the quit key
// of its desktops, where the window manager often takes Alt+F4 for itself.
QList<QKeySequence> CloseShortcuts() {
    QList<QKeySequence> keys{QKeySequence(Qt::ALT | Qt::Key_F4)};
#ifndef _WIN32
    keys << QKeySequence(Qt::CTRL | Qt::Key_Q);
#endif
    return keys;
}

} // namespace

TfrmMain::TfrmMain(IFileSystem& fs, TStartup startup, QWidget* parent)
    : QMainWindow(parent), volume_(fs), fs_(volume_), messenger_(std::move(startup.messenger)),
      settingsPath_(std::move(startup.settingsPath)), stateFolder_(std::move(startup.stateFolder)),
      trash_(std::move(startup.trash)) {
    if (!messenger_) messenger_ = std::make_unique<TMessageBoxMessenger>(this);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kProgramTitle);
    setFont(ProgramFont());
    setMinimumSize(300, 460);
    FormCreate(startup.args);
}

// The parts that read on threads of their own go first, while the volume
// view they read through, a member, still lives; the base deletes the rest.
TfrmMain::~TfrmMain() {
    delete Preview1;
    delete Dates1;
    delete FileListBoxEx1;
}

bool TfrmMain::Guarded(const std::function<void()>& command) { return RunReported(*messenger_, command); }

// Date and time texts are fixed as "yyyy/mm/dd hh:nn:ss" by the listing and
// the engine, whatever the locale, so there are no formats to set here.
void TfrmMain::FormCreate(const std::vector<std::string>& args) {
    const bool built = Guarded([&] {
        ImageList1 = ToolbarImages();
        busy_ = false;
        folderOpened_ = false;
        dropMarkShown_ = false;
        BuildMenus();
        BuildToolBar();
        BuildLayout();
        CreateUndo();
        CreateHelpers();
        FileListBoxEx1->Model().Clear();
        setWindowTitle(kProgramTitle);
        SizeColumns();
        ShowSortIndicator();
        resize(FirstStartSize());
        new TAccessKeys(*this, *menuBar());
        CreateDates();
        CreatePreview();
        mnuGoUp->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Up));
        mnuGoDown->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
        mnuClose->setShortcuts(CloseShortcuts());
        if (!args.empty() && fs_.FolderExists(args.front())) startFolder_ = TStartFolder{args.front()};
    });
    // A settings file that fails to load leaves every option enabled as built.
    if (!built || !Guarded([&] { LoadSettings(); })) return;
    OptionPanel1->chkBaseFileNameClick();
    OptionPanel1->chkExtensionClick();
    OptionPanel1->chkAttributeClick();
    OptionPanel1->chkSeqClick();
    OptionPanel1->chkTimestampClick();
    OptionPanel1->chkSuffixClick();
}

// The undo control reads the open folder and refreshes the list; its menu
// items follow what the folder's history allows.
void TfrmMain::CreateUndo() {
    Undo1 = new TUndoControl(
        fs_, stateFolder_, trash_.get(), *messenger_, BusyParts(),
        [this] { return folderOpened_ ? FileListBoxEx1->Directory() : std::string(); },
        [this] { mnuRefreshClick(); }, this);
    connect(Undo1, &TUndoControl::ItemsChanged, this, [this](const TUndoItems& items) {
        mnuUndo->setText(items.undo);
        mnuUndo->setEnabled(items.canUndo);
        mnuRedo->setText(items.redo);
        mnuRedo->setEnabled(items.canRedo);
        mnuHistory->setEnabled(items.anyHistory);
    });
}

// The drop target, the shell and the folder dialog.
void TfrmMain::CreateHelpers() {
    FileDrop1 = new TFileDrop(this);
    FileDrop1->setObjectName(QStringLiteral("FileDrop1"));
    connect(FileDrop1, &TFileDrop::FileDrop, this,
            [this](int num, const QStringList& files, int x, int y) { FileDrop1FileDrop(num, files, x, y); });
    ShellEx1 = new TShellEx(this);
    ShellEx1->setObjectName(QStringLiteral("ShellEx1"));
    setWindowIcon(ProgramIcon());
    BrowseDlg1 = new TBrowseFolderDlg(this);
    BrowseDlg1->setObjectName(QStringLiteral("BrowseDlg1"));
    BrowseDlg1->TextLine1 = tr("リネームするフォルダの選択");
}

// The header's sections as wide as the list's columns.
void TfrmMain::SizeColumns() {
    HeaderControl1->resizeSection(0, FileListBoxEx1->NameWidth());
    HeaderControl1->resizeSection(1, FileListBoxEx1->SizeWidth());
    HeaderControl1->resizeSection(2, FileListBoxEx1->TimeWidth());
    HeaderControl1->resizeSection(3, FileListBoxEx1->AttrWidth());
    HeaderControl1->resizeSection(4, FileListBoxEx1->PreviewWidth());
}

// The dates are read on threads of their own; the status bar tells how far.
void TfrmMain::CreateDates() {
    Dates1 = new TDateLoader(fs_, this);
    connect(Dates1, &TDateLoader::Progress, this,
            [this](qulonglong done, qulonglong total, bool taken, bool tags) {
                const QString text = tags    ? tr("タグを読み込んでいます… %1 / %2")
                                     : taken ? tr("撮影日時を読み込んでいます… %1 / %2")
                                             : tr("更新日時を読み込んでいます… %1 / %2");
                SetStatus(1, text.arg(done).arg(total));
                datesShown_ = true;
            });
    connect(Dates1, &TDateLoader::Ready, this, [this] {
        if (std::exchange(datesShown_, false) && !busy_) SetStatus(1, QString());
    });
}

// The preview follows the list and the options; the status bar tells how
// far a folder is read.
void TfrmMain::CreatePreview() {
    Preview1 = new TPreview(
        *FileListBoxEx1, *OptionPanel1, fs_, *Dates1,
        [this](const QString& problems) {
            if (!busy_) SetStatus(1, problems);
        },
        this);
    connect(FileListBoxEx1, &TFileListBoxEx::Reading, this, [this](qulonglong entries) {
        SetStatus(1, tr("フォルダを読み込んでいます… %1 個").arg(entries));
        readingShown_ = true;
    });
    connect(FileListBoxEx1, &TFileListBoxEx::Changed, this, [this] {
        if (std::exchange(readingShown_, false)) SetStatus(1, QString());
        volume_.Open(FileListBoxEx1->Directory());
        Dates1->Forget();
        if (!busy_) Preview1->RowsChanged();
    });
    connect(FileListBoxEx1, &TFileListBoxEx::RowsEdited, this, [this] { Preview1->RowsChanged(); });
    connect(OptionPanel1, &TOptionPanel::Changed, this, [this] { Preview1->OptionsChanged(); });
    connect(&FileListBoxEx1->Model(), &TFileListModel::TypedChanged, this, [this] {
        if (!busy_) Preview1->OptionsChanged();
    });
}

TBusyParts TfrmMain::BusyParts() {
    return {busy_, *zzBaseLeft, *zzBaseRight, [this] { BusyEnded(); }};
}

// Queued, so that the command that ran the batch ends before the window closes.
void TfrmMain::BusyEnded() {
    if (std::exchange(closeWhenIdle_, false)) QTimer::singleShot(0, this, &TfrmMain::CloseWhenIdle);
}

// Panel 0 holds the file count; any other number means the message panel. StatusChanged is sent
// even when the text is the same as before.
void TfrmMain::SetStatus(int panel, const QString& text) {
    (panel == 0 ? Bar1Panel0 : Bar1Panel1)->setText(text);
    Q_EMIT StatusChanged(panel, text);
}

QString TfrmMain::StatusText(int panel) const { return (panel == 0 ? Bar1Panel0 : Bar1Panel1)->text(); }

void TfrmMain::OpenStartFolder() {
    // Emptying startFolder_ first makes a second call do nothing, also when the first one failed.
    // A folder opened in the meantime wins over the start folder.
    const auto start = std::exchange(startFolder_, std::nullopt);
    if (!start || folderOpened_) return;
    Guarded([&] {
        if (!start->remembered) return OpenFolder(start->path);
        // The window comes to the front also when the folder cannot be listed.
        const auto front = qScopeGuard([this] {
            raise();
            activateWindow();
        });
        const TListFreeze frozen(*FileListBoxEx1);
        OpenFolder(start->path);
        folderOpened_ = true;
    });
}

void TfrmMain::OpenFolder(const std::string& path) {
    if (folderOpened_) return FileListBoxEx1->SetDirectory(path);
    FileListBoxEx1->Open(path, ToBytes(edtFilter->text()));
}

void TfrmMain::mnuOpenFolderClick() {
    if (busy_) return;
    BrowseDlg1->Directory = FromBytes(FileListBoxEx1->Directory());
    if (!BrowseDlg1->Execute()) return;
    Guarded([&] {
        const TWaitCursor wait;
        const TListFreeze frozen(*FileListBoxEx1);
        OpenFolder(ToBytes(BrowseDlg1->Directory));
    });
}

void TfrmMain::FileDrop1FileDrop(int, const QStringList& files, int, int) {
    if (busy_) return;
    Guarded([&] {
        // Only the first dropped path is looked at: a file ahead of a folder opens nothing.
        // value(0) yields an empty string for an empty list, where at(0) would be out of range.
        const std::string first = ToBytes(files.value(0));
        if (files.isEmpty() || !fs_.FolderExists(first)) return;
        const TListFreeze frozen(*FileListBoxEx1);
        if (folderOpened_) return FileListBoxEx1->SetDirectory(first);
        FileListBoxEx1->Open(first, ToBytes(edtFilter->text()));
        folderOpened_ = true;
    });
    raise();
    activateWindow();
}

void TfrmMain::mnuRefreshClick() {
    // mnuExecuteClick calls this too and has to clear the busy flag first, or the list would keep
    // the old names.
    if (busy_ || !folderOpened_) return;
    Guarded([&] {
        const TWaitCursor wait;
        FileListBoxEx1->Rescan();
    });
}

void TfrmMain::mnuCloseClick() {
    if (!busy_) close();
}

void TfrmMain::CloseWhenIdle() {
    if (busy_)
        closeWhenIdle_ = true;
    else
        close();
}

// textChanged fires for setText as well, so filling in "*.*" enables the button until the mask is
// applied.
void TfrmMain::edtFilterChange() { btnApplyFilter->setEnabled(true); }

bool TfrmMain::edtFilterKeyDown(int key) {
    if (busy_ || !folderOpened_ || (key != Qt::Key_Return && key != Qt::Key_Enter)) return false;
    bool changed = false;
    if (TrimControls(edtFilter->text()).isEmpty()) {
        edtFilter->setText(QStringLiteral("*.*"));
        // setText resets the edit's modified flag, and ApplyFilterSteps will find the text no
        // longer blank, so only this flag tells it to set the mask.
        changed = true;
    }
    if (ApplyFilterSteps(changed)) edtFilter->setModified(false);
    return true;
}

void TfrmMain::edtFilterExit() { ApplyFilterSteps(false); }

void TfrmMain::btnApplyFilterClick() { ApplyFilterSteps(false); }

// After Enter the modified flag is cleared, so that leaving the edit does not
// apply the same text again; an error leaves the button and the flag as they were.
bool TfrmMain::ApplyFilterSteps(bool changed) {
    if (TrimControls(edtFilter->text()).isEmpty()) {
        edtFilter->setText(QStringLiteral("*.*"));
        changed = true;
    }
    const bool applied = Guarded([&] {
        // An untouched text sets no mask, yet still counts as applied and turns the button off.
        if (changed || edtFilter->isModified()) FileListBoxEx1->SetMask(ToBytes(edtFilter->text()));
    });
    if (applied) {
        btnApplyFilter->setEnabled(false);
    } else if (folderOpened_) {
        // A refused mask may have emptied the list: the count and the
        // preview follow what it holds now.
        ShowFileCount();
        Preview1->RowsChanged();
    }
    return applied;
}

void TfrmMain::FileListBoxEx1Change() {
    if (busy_) return;
    if (!folderOpened_) {
        folderOpened_ = true;
        // Opened now, so that the journal is asked about this very folder.
        Undo1->FolderShown(FileListBoxEx1->Directory());
        ApplySortMenu();
        return;
    }
    Undo1->FolderShown(FileListBoxEx1->Directory());
    setWindowTitle(kProgramTitle + QStringLiteral(" - ") + FromBytes(FileListBoxEx1->Directory()));
    ShowFileCount();
}

void TfrmMain::ShowFileCount() { SetStatus(0, tr("%n 個のファイル", nullptr, FileListBoxEx1->Count())); }

void TfrmMain::HeaderControl1SectionResize(int section, int width) {
    switch (section) {
    case 0: FileListBoxEx1->SetNameWidth(width); break;
    case 1: FileListBoxEx1->SetSizeWidth(width); break;
    case 2: FileListBoxEx1->SetTimeWidth(width); break;
    case 3: FileListBoxEx1->SetAttrWidth(width); break;
    case 4: FileListBoxEx1->SetPreviewWidth(width); break;
    default: break;
    }
}

void TfrmMain::mnuShowPreviewClick() {
    // A checkable action has already flipped when triggered arrives, so this reads the new state.
    const bool show = mnuShowPreview->isChecked();
    FileListBoxEx1->SetShowPreview(show);
    HeaderControl1->setSectionHidden(4, !show);
}

// From the last reading: the dot-files were read with the rest. A running
// batch keeps the rows it was given until it ends.
void TfrmMain::mnuShowDotFilesClick() {
    if (busy_) return mnuShowDotFiles->setChecked(FileListBoxEx1->ShowDotFiles());
    FileListBoxEx1->SetShowDotFiles(mnuShowDotFiles->isChecked());
}

// The folder is read again with or without the files of its sub-folders;
// not while a batch runs, which keeps the rows it was given.
void TfrmMain::mnuIncludeSubfoldersClick() {
    if (busy_) return mnuIncludeSubfolders->setChecked(FileListBoxEx1->IncludeSubfolders());
    Guarded(
        [this] { FileListBoxEx1->SetIncludeSubfolders(mnuIncludeSubfolders->isChecked(), folderOpened_); });
}

// Folders as items of the list: renamed with its files, each as a whole
// name, after what is in it.
void TfrmMain::mnuIncludeFoldersClick() {
    if (busy_) return mnuIncludeFolders->setChecked(FileListBoxEx1->ShowDirectory());
    FileListBoxEx1->SetShowDirectory(mnuIncludeFolders->isChecked());
}

// The column of new names sorts nothing, and a click there keeps the order
// the user gave the list.
void TfrmMain::HeaderControl1SectionClick(int section) {
    // The header has turned its arrow by itself; the sort menu decides.
    const auto shown = qScopeGuard([this] { ShowSortIndicator(); });
    if (section == 4) return;
    QAction* const items[] = {mnuSortByName, mnuSortBySize, mnuSortByTimestamp, mnuSortByAttribute};
    if (section >= 0 && section < 4) {
        QAction* item = items[section];
        if (item->isChecked()) {
            (mnuSortOfAscending->isChecked() ? mnuSortOfDescending : mnuSortOfAscending)->setChecked(true);
        } else {
            item->setChecked(true);
            mnuSortOfAscending->setChecked(true);
        }
    }
    Guarded([&] { ApplySortMenu(); });
}

void TfrmMain::SortByMenu(QAction* item) {
    item->setChecked(true);
    ShowSortIndicator();
    if (folderOpened_) Guarded([&] { ApplySortMenu(); });
}

// 自然順 orders the names; the date taken has no column of its own.
void TfrmMain::ShowSortIndicator() {
    const std::pair<QAction*, int> columns[] = {{mnuSortByName, 0},
                                                {mnuSortBySize, 1},
                                                {mnuSortByTimestamp, 2},
                                                {mnuSortByAttribute, 3},
                                                {mnuSortByNatural, 0}};
    int section = -1;
    for (const auto& [item, column] : columns)
        if (item->isChecked()) section = column;
    HeaderControl1->setSortIndicatorShown(section >= 0);
    HeaderControl1->setSortIndicator(section, mnuSortOfAscending->isChecked() ? Qt::AscendingOrder
                                                                              : Qt::DescendingOrder);
}

void TfrmMain::ApplySortMenu() {
    const TListFreeze frozen(*FileListBoxEx1);
    const std::pair<QAction*, TSortOrder> keys[] = {
        {mnuSortByName, TSortOrder::soName},       {mnuSortBySize, TSortOrder::soSize},
        {mnuSortByTimestamp, TSortOrder::soTime},  {mnuSortByAttribute, TSortOrder::soAttr},
        {mnuSortByNatural, TSortOrder::soNatural}, {mnuSortByTaken, TSortOrder::soTaken}};
    for (const auto& [item, order] : keys) {
        if (!item->isChecked()) continue;
        FileListBoxEx1->SetSortOrder(order);
        break;
    }
    FileListBoxEx1->SetSortDirection(mnuSortOfAscending->isChecked() ? TSortDirection::sdUpword
                                                                     : TSortDirection::sdDownword);
}

void TfrmMain::Panel1Resize() {
    // With Panel1 300 wide and Panel3 27, Panel3 goes to x 273, and the edit, which starts at 52,
    // becomes 221 wide.
    Panel3->move(Panel1->width() - Panel3->width(), 0);
    edtFilter->resize(Panel3->x() - edtFilter->x(), edtFilter->height());
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtFilter) {
        if (event->type() == QEvent::KeyPress) return edtFilterKeyDown(static_cast<QKeyEvent*>(event)->key());
        if (event->type() == QEvent::FocusOut) {
            // Leaving the window or opening a menu is no leaving of the edit.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) edtFilterExit();
        }
    }
    // After edtFilterExit the FocusOut event still goes on to the edit, so that it can finish
    // losing the focus.
    return QMainWindow::eventFilter(watched, event);
}

} // namespace yotsubane
