// SPDX-License-Identifier: MIT
#include "BrowseFolderDlg.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "ElidedLabel.h"

namespace yotsubane {

// Asks for a folder with a modal dialog that is built anew on each call. Execute takes its answer
// from the installed chooser or, without one, from RunDialog, and writes Directory only when there
// is an answer. RunDialog opens the tree at Directory, mirrors the selection in the status line
// and returns the current item's path after OK. Caption, the text lines and ShowSelectDir are read
// while the dialog is built, so they must be set before Execute.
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

// Centred for the size it will open with, and no larger than the screen's
// free area, so that its buttons can always be reached.
void CentreOnScreen(QDialog& dialog) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The layout is worked out before the dialog is shown, so that the minimum size hint below is
    // current.
    dialog.layout()->activate();
    dialog.winId(); // the platform window knows the frame's margins
    const QSize frame = dialog.frameGeometry().size() - dialog.size();
    // The screen's bound comes last and so wins over the minimum: with a free height of 380 and a
    // frame of 30, a height of 400 becomes 350.
    const QSize size = dialog.size().expandedTo(dialog.minimumSizeHint()).boundedTo(area.size() - frame);
    dialog.resize(size);
    const QSize outer = size + frame;
    // The free area need not start at 0: with x 40, width 1000 and an outer width of 320, the
    // dialog goes to 40 + 340 = 380.
    dialog.move(area.x() + (area.width() - outer.width()) / 2,
                area.y() + (area.height() - outer.height()) / 2);
}

// The start folder current and in view. The model reads each folder on
// another thread and the tree grows above the start as they come in, so the
// tree scrolls to it again as each folder on its path is read, and once it
// is shown, for as long as the user has not moved to another.
void FollowStart(QFileSystemModel& model, QTreeView& tree, const QModelIndex& index) {
    if (!index.isValid()) return;
    tree.setCurrentIndex(index);
    const QPersistentModelIndex start(index);
    const QString path = model.filePath(index);
    const auto follow = [&tree, start] {
        if (start.isValid() && tree.currentIndex() == start)
            tree.scrollTo(start, QAbstractItemView::PositionAtCenter);
    };
    QObject::connect(
        &model, &QFileSystemModel::directoryLoaded, &tree, [follow, path](const QString& loaded) {
            if (path == loaded ||
                path.startsWith(loaded.endsWith(QLatin1Char('/')) ? loaded : loaded + QLatin1Char('/')))
                follow();
        });
    QTimer::singleShot(0, &tree, follow);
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

    auto* status = new TElidedLabel(&dialog);
    status->setObjectName(QStringLiteral("StatusLine"));
    status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status->setVisible(ShowSelectDir);
    status->SetFullText(Directory);
    layout->addWidget(status);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    FollowStart(*model, *tree, model->index(Directory));
    // Only a chosen folder replaces the status text: the tree also moves its
    // current item without selecting, when it takes the focus with none.
    QObject::connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, status,
                     [model, tree, status] {
                         const QModelIndex current = tree->currentIndex();
                         if (!tree->selectionModel()->isSelected(current)) return;
                         status->SetFullText(QDir::toNativeSeparators(model->filePath(current)));
                     });
    CentreOnScreen(dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QModelIndex chosen = tree->currentIndex();
    if (!chosen.isValid()) return std::nullopt;
    return QDir::toNativeSeparators(model->filePath(chosen));
}

} // namespace yotsubane
