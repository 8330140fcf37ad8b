#pragma once
// The question whether a file that has the new name may be overwritten.

#include <QDialog>

#include "engine/RenameHost.h"

class QLabel;

namespace yotsubane {

class TfrmAskOverwrite : public QDialog {
    Q_OBJECT
public:
    // The modal results of the four buttons.
    enum Result { mrYes = 6, mrNo = 7, mrNoToAll = 9, mrYesToAll = 10 };

    explicit TfrmAskOverwrite(QWidget* owner);

    void SetMessage(const QString& text);
    QString Message() const;
    // Shows the dialog modally; closing it from its title bar counts as No.
    TOverwriteAnswer Ask();

private:
    QLabel* Label1 = nullptr;
};

TOverwriteAnswer AnswerOf(int modalResult);

} // namespace yotsubane
