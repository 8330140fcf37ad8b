// SPDX-License-Identifier: MIT
#pragma once
// Renames one file by hand: the new name is typed, and OK moves the file at
// once, never over an existing one. The dialog opens in the middle of the screen.

#include <QDialog>
#include <string>

class QLineEdit;

namespace yotsubane {

class IFileSystem;
class IMessenger;

class TfrmRenameDialog : public QDialog {
    Q_OBJECT
public:
    // The cancel button, Escape and the title bar's close box give this result.
    static constexpr int mrCancel = 2;
    static constexpr int mrOk = 1;

    TfrmRenameDialog(IFileSystem& fs, IMessenger& messenger, QWidget* owner);

    std::string Folder;
    std::string OldName;
    QLineEdit* Edit1 = nullptr;

    void Button1Click();

protected:
    void reject() override;

private:
    IFileSystem& fs_;
    IMessenger& messenger_;
};

} // namespace yotsubane
