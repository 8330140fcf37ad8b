// SPDX-License-Identifier: MIT
#pragma once
// The folder selection dialog: a title, an instruction text above the folder
// tree, an optional status line with the selected folder's path, OK and cancel.

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace yotsubane {

class TBrowseFolderDlg : public QObject {
    Q_OBJECT
public:
    explicit TBrowseFolderDlg(QWidget* owner);

    QString Caption = QStringLiteral("フォルダの参照");
    // Before Execute: the folder selected at opening; after a successful
    // Execute: the chosen folder's full path.
    QString Directory;
    QString TextLine1;
    QString TextLine2;
    bool ShowSelectDir = true;

    // Shows the dialog modally; false when cancelled (Directory unchanged).
    bool Execute();

    // The text above the tree: one line, or two when TextLine2 is set.
    QString InstructionText() const;

    // Tests answer in place of a person: the chosen folder, or nothing for cancel.
    using Chooser = std::function<std::optional<QString>(const TBrowseFolderDlg&)>;
    void SetChooser(Chooser chooser) { chooser_ = std::move(chooser); }

private:
    std::optional<QString> RunDialog() const;

    Chooser chooser_;
};

} // namespace yotsubane
