// SPDX-License-Identifier: MIT
#pragma once
// 履歴...: the folder's entries, newest first; the one chosen is where the
// window goes back to (to before it).

#include <QDialog>

#include "engine/History.h"

class QTreeWidget;
class QPushButton;

namespace yotsubane {

class THistoryDialog : public QDialog {
    Q_OBJECT
public:
    THistoryDialog(const THistory& history, QWidget* parent);
    // The entry chosen; 0 when none.
    int Chosen() const;

private:
    void SelectionChanged();

    QTreeWidget* list_ = nullptr;
    QPushButton* back_ = nullptr;
};

} // namespace yotsubane
