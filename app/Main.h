// SPDX-License-Identifier: MIT
#pragma once
// The main window: menus, tool bar, the file list with its header and filter
// row on the left, the option panel on the right, the status bar.

#include <QIcon>
#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ErrorReport.h"
#include "WindowScopes.h"
#include "engine/BatchObserver.h"
#include "engine/FileDates.h"
#include "engine/History.h"
#include "engine/ParallelMoves.h"
#include "platform/Trash.h"
#include "platform/VolumeView.h"

class QAction;
class QActionGroup;
class QFrame;
class QHeaderView;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QToolButton;

namespace yotsubane {

class IFileSystem;
class TBrowseFolderDlg;
class TFileDrop;
class TFileListBoxEx;
class TOptionPanel;
class TShellEx;
class TAboutBox;
class TDateLoader;
class TPreview;
class TUndoControl;
struct TRenameSettings;

// What the window starts with.
struct TStartup {
    // The command-line arguments after the program's name.
    std::vector<std::string> args;
    // The settings file; empty for none.
    std::string settingsPath;
    // Shows messages and asks questions; null means message boxes.
    std::unique_ptr<IMessenger> messenger;
    // Where batches keep their journals (empty: none, and no undo), and the
    // trash that overwritten files go to (null: they are replaced).
    std::string stateFolder;
    std::unique_ptr<ITrash> trash;
};

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    TfrmMain(IFileSystem& fs, TStartup startup, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Reads the folder the program starts on: its argument, else the one
    // last opened. Not done by the constructor, so that a big folder is read
    // in a window the user already sees; does nothing the second time.
    void OpenStartFolder();

    bool Busy() const { return busy_; }
    void SetBusy(bool busy) { busy_ = busy; }
    bool FolderOpened() const { return folderOpened_; }
    QString StatusText(int panel) const;

    TFileListBoxEx& FileList() const { return *FileListBoxEx1; }
    TBrowseFolderDlg& BrowseDialog() const { return *BrowseDlg1; }
    TOptionPanel& Options() const { return *OptionPanel1; }

    // Commands, by the handler names the menus and buttons run.
    void mnuOpenFolderClick();
    void mnuRefreshClick();
    void mnuCloseClick();
    // A close asked for from outside (SIGTERM at the session's end): now, or
    // once a running batch is done, never midway.
    void CloseWhenIdle();
    void FileDrop1FileDrop(int num, const QStringList& files, int x, int y);
    void edtFilterChange();
    // Enter in the filter edit; false when the key is left to the edit.
    bool edtFilterKeyDown(int key);
    void edtFilterExit();
    void btnApplyFilterClick();
    void FileListBoxEx1Change();
    void HeaderControl1SectionResize(int section, int width);
    void HeaderControl1SectionClick(int section);
    void SortByMenu(QAction* item);
    void ApplySortMenu();
    // The header's arrow on the column of the sort menu's key and direction.
    void ShowSortIndicator();
    void Panel1Resize();
    void mnuExecuteClick();
    // Undo and redo through the folder's history; the recovery of a batch
    // that was cut off.
    void mnuUndoClick();
    void mnuRedoClick();
    void mnuHistoryClick();
    void UpdateUndoItem();

    // List editing.
    void mnuDeleteClick();
    void mnuGoUpClick();
    void mnuGoDownClick();
    void mnuSelectAllClick();
    void L1Click();
    void FileListBoxEx1DblClick();
    void FileListBoxEx1DragOver(int x, int y);
    void FileListBoxEx1DragDrop(int x, int y);
    void FileListBoxEx1EndDrag(int x, int y);
    void UpdateDropMark(int x, int y);
    void MoveDroppedItems();
    int DropIndex() const { return dropIndex_; }
    bool DropMarkShown() const { return dropMarkShown_; }

    void S1Click();
    // New names by hand: lines of the clipboard onto the selected rows, the
    // listed or the new names onto the clipboard, the typed names dropped.
    void mnuPasteNamesClick();
    void mnuCopyOldNamesClick();
    void mnuCopyNewNamesClick();
    void mnuClearTypedClick();
    void mnuAboutClick();
    void mnuShowPreviewClick();
    void mnuShowDotFilesClick();
    void mnuIncludeSubfoldersClick();
    void mnuIncludeFoldersClick();
    TPreview& Preview() const { return *Preview1; }
    TDateLoader& Dates() const { return *Dates1; }
    TShellEx& Shell() const { return *ShellEx1; }

    void LoadSettings();
    // Throws TSettingsWriteError when the file cannot be written.
    void SaveSettings();

Q_SIGNALS:
    // A status bar panel got a new text.
    void StatusChanged(int panel, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate(const std::vector<std::string>& args);
    void CreateUndo();
    void CreateHelpers();
    void SizeColumns();
    void CreateDates();
    void CreatePreview();
    // The size without a stored placement: what the font in use needs.
    QSize FirstStartSize();
    void SetStatus(int panel, const QString& text);
    void ShowFileCount();
    TBusyParts BusyParts();
    void BusyEnded();
    void BuildMenus();
    void BuildFileMenu();
    void BuildEditMenu();
    void BuildNamesItems(QMenu* edit);
    void BuildSortMenu();
    void BuildViewMenu();
    void BuildHelpMenu();
    void BuildToolBar();
    void BuildLayout();
    QWidget* BuildLeftSide();
    QWidget* BuildHeader(QWidget* parent);
    QWidget* BuildFileList(QWidget* parent);
    QWidget* BuildFilterRow();
    QWidget* BuildRightSide();
    QAction* AddItem(QMenu* menu, const char* name, const QString& caption, int image,
                     void (TfrmMain::*handler)());
    QAction* AddSortItem(QMenu* menu, const char* name, const QString& caption, QActionGroup* group);
    // Opens a folder by the rule every way of opening shares.
    void OpenFolder(const std::string& path);
    // False when the mask was rejected.
    bool ApplyFilterSteps(bool changed);
    // False when a problem was told or a wider sequence refused.
    bool SettingsCanRun(TRenameSettings& settings, const TFileDates* dates);
    // The batch with the window as its host, and the list read again after it.
    void ExecuteBatch(const TRenameSettings& settings, const TFileDates* dates);
    bool FoldersCanRun(const TRenameSettings& settings);
    TBatchStatus RunListed(const TRenameSettings& settings, const TFileDates* dates, TRenameHost& host);
    // Runs a command; an error it raises goes to the error report.
    bool Guarded(const std::function<void()>& command);

    // The file system as the open folder's volume judges names.
    TVolumeView volume_;
    IFileSystem& fs_;
    std::unique_ptr<IMessenger> messenger_;
    std::string settingsPath_;
    std::string stateFolder_;
    std::unique_ptr<ITrash> trash_;
    bool busy_ = false;
    bool readingShown_ = false; // the status bar tells how far a folder is read
    bool datesShown_ = false;   // the status bar tells how far the dates are read
    bool folderOpened_ = false;
    struct TStartFolder {
        std::string path;
        bool remembered = false; // from the settings, not the command line
    };
    std::optional<TStartFolder> startFolder_;
    int historyLimit_ = kDefaultHistoryLimit;
    int movesInFlight_ = kDefaultMovesInFlight;
    // A close asked for during a batch, run when the batch has ended.
    bool closeWhenIdle_ = false;
    int dropIndex_ = 0;
    bool dropMarkShown_ = false;
    int dropMarkLeft_ = 0;
    int dropMarkTop_ = 0;
    int dropMarkRight_ = 0;
    std::array<QIcon, 7> ImageList1;

    QLabel* Bar1Panel0 = nullptr;
    QLabel* Bar1Panel1 = nullptr;
    QFrame* zzBaseLeft = nullptr;
    QFrame* zzBaseRight = nullptr;
    QFrame* Panel1 = nullptr;
    QFrame* Panel3 = nullptr;
    QLineEdit* edtFilter = nullptr;
    QToolButton* btnApplyFilter = nullptr;
    QHeaderView* HeaderControl1 = nullptr;
    TFileListBoxEx* FileListBoxEx1 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    TOptionPanel* OptionPanel1 = nullptr;
    TFileDrop* FileDrop1 = nullptr;
    TBrowseFolderDlg* BrowseDlg1 = nullptr;
    TShellEx* ShellEx1 = nullptr;
    TDateLoader* Dates1 = nullptr;
    TPreview* Preview1 = nullptr;
    TUndoControl* Undo1 = nullptr;
    QAction* mnuShowPreview = nullptr;
    QAction* mnuShowDotFiles = nullptr; // none on Windows
    QAction* mnuIncludeSubfolders = nullptr;
    QAction* mnuIncludeFolders = nullptr;
    TAboutBox* AboutBox = nullptr;

    QAction* mnuOpenFolder = nullptr;
    QAction* mnuUndo = nullptr;
    QAction* mnuRedo = nullptr;
    QAction* mnuHistory = nullptr;
    QAction* mnuRefresh = nullptr;
    QAction* mnuClose = nullptr;
    QAction* mnuDelete = nullptr;
    QAction* mnuGoUp = nullptr;
    QAction* mnuGoDown = nullptr;
    QAction* mnuExecute = nullptr;
    QAction* mnuSortByName = nullptr;
    QAction* mnuSortBySize = nullptr;
    QAction* mnuSortByTimestamp = nullptr;
    QAction* mnuSortByAttribute = nullptr;
    QAction* mnuSortByNatural = nullptr;
    QAction* mnuSortByTaken = nullptr;
    QAction* mnuSortOfAscending = nullptr;
    QAction* mnuSortOfDescending = nullptr;
};

} // namespace yotsubane
