#include "BrowseFolderDlg.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>

namespace yotsubane {

TBrowseFolderDlg::TBrowseFolderDlg(QWidget* owner) : QObject(owner) {}

QString TBrowseFolderDlg::InstructionText() const {
    return TextLine2.isEmpty() ? TextLine1 : TextLine1 + QLatin1Char('\n') + TextLine2;
}

bool TBrowseFolderDlg::Execute() {
    const auto chosen = chooser_ ? chooser_(*this) : RunDialog();
    if (!chosen) return false;
    Directory = *chosen;
    return true;
}

namespace {

void CentreOnScreen(QDialog& dialog) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const QSize size = dialog.frameGeometry().size();
    dialog.move((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
}

} // namespace

std::optional<QString> TBrowseFolderDlg::RunDialog() const {
    QDialog dialog(qobject_cast<QWidget*>(parent()));
    dialog.setWindowTitle(Caption);
    dialog.resize(320, 400);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(InstructionText(), &dialog));

    auto* model = new QFileSystemModel(&dialog);
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::Drives);
    model->setRootPath(QString());
    auto* tree = new QTreeView(&dialog);
    tree->setModel(model);
    for (int column = 1; column < model->columnCount(); ++column) tree->hideColumn(column);
    tree->header()->hide();
    layout->addWidget(tree, 1);

    auto* status = new QLabel(&dialog);
    status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status->setVisible(ShowSelectDir);
    status->setText(Directory);
    layout->addWidget(status);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    const QModelIndex start = model->index(Directory);
    if (start.isValid()) {
        tree->setCurrentIndex(start);
        tree->scrollTo(start);
    }
    QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, status,
                     [model, status](const QModelIndex& current) {
                         status->setText(QDir::toNativeSeparators(model->filePath(current)));
                     });
    CentreOnScreen(dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QModelIndex chosen = tree->currentIndex();
    if (!chosen.isValid()) return std::nullopt;
    return QDir::toNativeSeparators(model->filePath(chosen));
}

} // namespace yotsubane
