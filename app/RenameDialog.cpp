// SPDX-License-Identifier: MIT
#include "RenameDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ErrorReport.h"
#include "ProgramFont.h"
#include "ScreenCentre.h"
#include "listing/widgets/NameText.h"
#include "platform/FileSystem.h"

namespace yotsubane {

TfrmRenameDialog::TfrmRenameDialog(IFileSystem& fs, IMessenger& messenger, QWidget* owner)
    : QDialog(owner), fs_(fs), messenger_(messenger) {
    setObjectName(QStringLiteral("frmRenameDialog"));
    setWindowTitle(tr("ファイル名の変更"));
    setFont(ProgramFont());
    setFixedSize(267, 92);
    auto* label = new QLabel(tr("新しいファイル名を入力してください"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->move(8, 8);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(8, 28, 249, 20);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setGeometry(46, 60, 80, 24);
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    cancel->setGeometry(142, 60, 80, 24);
    cancel->setAutoDefault(false);
    setTabOrder(Edit1, ok);
    setTabOrder(ok, cancel);
    connect(ok, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    CentreOnScreen(*this);
}

void TfrmRenameDialog::reject() { done(mrCancel); }

// The name is taken as typed; one that names no single entry of the folder
// fails like any the file system refuses, so a file never leaves its folder.
void TfrmRenameDialog::Button1Click() {
    // Compared as shown, so that a name which is no valid UTF-8 is not
    // renamed by a mere OK.
    if (Edit1->text() != FromBytes(OldName)) {
        const std::string newName = ToBytes(Edit1->text());
        const std::string stored = fs_.StoredName(newName);
        const bool moved = fs_.CanHoldName(stored) &&
                           fs_.MoveEntry(fs_.JoinPath(Folder, OldName), fs_.JoinPath(Folder, stored));
        if (!moved) messenger_.Failure(tr("ファイル名の変更"), tr("ファイル名の変更に失敗しました。"));
    }
    done(mrOk);
}

} // namespace yotsubane
