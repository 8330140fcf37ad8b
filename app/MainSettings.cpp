// SPDX-License-Identifier: MIT
// The settings file: read while the window is made, written when it closes.

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <filesystem>
#include <string>

#include "Main.h"
#include "OptionPanel.h"
#include "UndoControl.h"
#include "listing/widgets/FileListBoxEx.h"
#include "platform/FileSystem.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

namespace yotsubane {
namespace {

TRect RectOf(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

int ShowCmdOf(const QWidget& w) {
    if (w.isMaximized()) return 3;
    return w.isMinimized() ? 2 : 1;
}

// A missing position reads as the bounds given for it, so two reads with
// different bounds differ exactly when the file has none, as at the first start.
bool PositionStored(const TIniFile& ini) {
    return ReadPlacement(ini, {0, 0, 0, 0}).Position == ReadPlacement(ini, {1, 1, 1, 1}).Position;
}

// A folder given relative to the working directory is stored whole, so that
// the next start finds it from anywhere. Names stay the bytes they are.
std::string FullPath(const std::string& folder) {
    std::error_code error;
    const std::filesystem::path whole =
        std::filesystem::absolute(std::filesystem::path(std::u8string(folder.begin(), folder.end())), error);
    if (error) return folder;
    std::filesystem::path clean;
    for (const std::filesystem::path& part : whole)
        if (!part.empty() && part != ".") clean /= part;
    const std::u8string text = clean.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

void TfrmMain::LoadSettings() {
    if (settingsPath_.empty()) return;
    const TIniFile ini(settingsPath_);
    const TPlacement placement = ReadPlacement(ini, RectOf(geometry()));
    // Without a stored position the window system places the window.
    if (PositionStored(ini)) {
        const TRect& p = placement.Position;
        setGeometry(p.Left, p.Top, p.Right - p.Left, p.Bottom - p.Top);
    }
    if (placement.ShowCmd == 3) setWindowState(windowState() | Qt::WindowMaximized);
    OptionPanel1->Apply(ReadRenameSettings(ini, CurrentDatetimeText()));
    mnuShowPreview->setChecked(ReadShowPreview(ini));
    mnuShowPreviewClick();
    if (mnuShowDotFiles) {
        mnuShowDotFiles->setChecked(ReadShowDotFiles(ini));
        // No folder is open yet: the window must not take the rebuild for one.
        const QSignalBlocker quiet(FileListBoxEx1);
        mnuShowDotFilesClick();
    }
    mnuIncludeSubfolders->setChecked(ReadIncludeSubfolders(ini));
    // Before a folder is open: the first reading takes them.
    FileListBoxEx1->SetIncludeSubfolders(mnuIncludeSubfolders->isChecked(), false);
    OptionPanel1->SetNumberPerFolder(ReadNumberPerFolder(ini));
    mnuIncludeFolders->setChecked(ReadIncludeFolders(ini));
    {
        const QSignalBlocker quiet(FileListBoxEx1);
        mnuIncludeFoldersClick();
    }
    historyLimit_ = ReadHistoryLimit(ini);
    Undo1->SetHistoryLimit(historyLimit_);
    movesInFlight_ = ReadMovesInFlight(ini);
    Undo1->SetMovesInFlight(movesInFlight_);

    const std::string last = ReadLastOpenDir(ini);
    if (last.empty() || !fs_.FolderExists(last) || startFolder_) return;
    startFolder_ = TStartFolder{last, true};
}

void TfrmMain::SaveSettings() {
    if (settingsPath_.empty()) return;
    TIniFile ini(settingsPath_);
    WritePlacement(ini, {RectOf(normalGeometry()), ShowCmdOf(*this)});
    const TRenameSettings options = OptionPanel1->Gather();
    WriteRenameSettings(ini, options);
    if (folderOpened_) WriteLastOpenDir(ini, FullPath(FileListBoxEx1->Directory()));
    WriteShowPreview(ini, mnuShowPreview->isChecked());
    WriteAddedRenameSettings(ini, options);
    WriteHistoryLimit(ini, historyLimit_);
    WriteMovesInFlight(ini, movesInFlight_);
    if (mnuShowDotFiles) WriteShowDotFiles(ini, mnuShowDotFiles->isChecked());
    WriteIncludeSubfolders(ini, mnuIncludeSubfolders->isChecked());
    WriteNumberPerFolder(ini, OptionPanel1->NumberPerFolder());
    WriteIncludeFolders(ini, mnuIncludeFolders->isChecked());
    ini.Save();
}

// The window closes also when the settings cannot be written: the error is
// shown, and the user is never kept from leaving.
void TfrmMain::closeEvent(QCloseEvent* event) {
    Guarded([&] { SaveSettings(); });
    event->accept();
}

} // namespace yotsubane
