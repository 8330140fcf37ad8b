// SPDX-License-Identifier: MIT
#include "HistoryDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "listing/widgets/NameText.h"
#include "platform/FileTime.h"

namespace yotsubane {
namespace {

constexpr int kIdRole = Qt::UserRole;

QTreeWidgetItem* ItemOf(const THistoryEntry& e) {
    const QString time = FromBytes(FormatLocal(ToLocal(e.time).value_or(LocalDateTime{})));
    auto* item =
        new QTreeWidgetItem({QString::number(e.id), time, QString::number(e.files), FromBytes(e.summary),
                             e.undone ? THistoryDialog::tr("元に戻し済み") : QString()});
    item->setData(0, kIdRole, e.id);
    // An entry undone is already behind the folder: there is nothing to go back to.
    if (e.undone) item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
    return item;
}

} // namespace

THistoryDialog::THistoryDialog(const THistory& history, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("HistoryDialog"));
    setWindowTitle(tr("履歴"));
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("HistoryList"));
    list_->setHeaderLabels({tr("番号"), tr("日時"), tr("ファイル数"), tr("内容"), tr("状態")});
    list_->setRootIsDecorated(false);
    for (auto e = history.entries.rbegin(); e != history.entries.rend(); ++e)
        list_->addTopLevelItem(ItemOf(*e));
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    back_ = buttons->addButton(tr("この前まで戻す(&B)"), QDialogButtonBox::AcceptRole);
    back_->setObjectName(QStringLiteral("HistoryBack"));
    back_->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &THistoryDialog::SelectionChanged);
    connect(list_, &QTreeWidget::itemActivated, this, [this] {
        if (Chosen() != 0) accept();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    resize(640, 320);
}

int THistoryDialog::Chosen() const {
    const auto selected = list_->selectedItems();
    return selected.isEmpty() ? 0 : selected.first()->data(0, kIdRole).toInt();
}

void THistoryDialog::SelectionChanged() { back_->setEnabled(Chosen() != 0); }

} // namespace yotsubane
