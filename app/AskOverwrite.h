// SPDX-License-Identifier: MIT
#pragma once
// The question whether a file that has the new name may be overwritten. The
// dialog grows with its message, within the screen.

#include <QDialog>
#include <vector>

#include "engine/RenameHost.h"

class QLabel;
class QPushButton;

namespace yotsubane {

class TfrmAskOverwrite : public QDialog {
    Q_OBJECT
public:
    // The modal results of the four buttons.
    enum Result { mrYes = 6, mrNo = 7, mrNoToAll = 9, mrYesToAll = 10 };

    explicit TfrmAskOverwrite(QWidget* owner);

    void SetMessage(const QString& text);
    // The whole message; the label may show its names shortened.
    QString Message() const;
    // Shows the dialog modally; closing it from its title bar counts as No.
    TOverwriteAnswer Ask();

private:
    struct PlacedButton {
        QPushButton* button;
        int left;
    };
    void Place(QSize client);
    void FitToScreen();

    QLabel* Label1 = nullptr;
    std::vector<PlacedButton> buttons_; // children of the dialog
    QString message_;
};

TOverwriteAnswer AnswerOf(int modalResult);

} // namespace yotsubane
