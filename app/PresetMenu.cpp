// SPDX-License-Identifier: MIT
#include "PresetMenu.h"

#include <QInputDialog>
#include <QMenu>

#include "ErrorReport.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

namespace yotsubane {
namespace {

// Builds the preset menu from the store's list and carries out its three kinds of action: saving,
// applying and deleting. Opening the menu runs Fill, which wires each item to a handler. Saving
// takes the settings from the target's gather and hands them to the store; applying loads them and
// passes them to the target's apply. Questions go through dialogs_ and failures to the messenger,
// so a store error ends in a message and leaves the options as they were.
std::string Utf8(const QString& text) { return text.toStdString(); }

QString Quoted(const QString& name) { return TPresetMenu::tr("「%1」").arg(name); }

QStringList Names(const TPresetStore& store) {
    QStringList names;
    for (const auto& name : store.List()) names << QString::fromStdString(name);
    return names;
}

} // namespace

TPresetDialogs InputDialogs(QWidget& parent) {
    QWidget* owner = &parent;
    return {
        [owner](const QString& label, const QString& text) -> std::optional<QString> {
            bool ok = false;
            const QString name =
                QInputDialog::getText(owner, kProgramTitle, label, QLineEdit::Normal, text, &ok);
            // The flag, not the text, tells a cancel from an accepted empty entry, which comes
            // back as an empty string.
            return ok ? std::optional(name) : std::nullopt;
        },
        [owner](const QString& label, const QStringList& names) -> std::optional<QString> {
            bool ok = false;
            // The first name is preselected, and the false keeps the box from being edited, so the
            // answer is one of the names.
            const QString name = QInputDialog::getItem(owner, kProgramTitle, label, names, 0, false, &ok);
            return ok ? std::optional(name) : std::nullopt;
        },
    };
}

TPresetMenu::TPresetMenu(QMenu& menu, IMessenger& messenger, std::string folder, TPresetTarget target,
                         QWidget& parent)
    : QObject(&parent), menu_(menu), messenger_(messenger), store_(std::move(folder)),
      target_(std::move(target)), dialogs_(InputDialogs(parent)) {
    menu_.setObjectName(QStringLiteral("mnuPreset"));
    connect(&menu_, &QMenu::aboutToShow, this, [this] { Fill(); });
    // Filled once here as well, so the actions exist before the menu is first opened.
    Fill();
}

void TPresetMenu::Fill() {
    menu_.clear();
    QAction* save = menu_.addAction(tr("保存(&S)..."), this, [this] { SaveClick(); });
    save->setObjectName(QStringLiteral("mnuPresetSave"));
    save->setEnabled(!store_.Folder().empty());
    const QStringList names = Names(store_);
    if (!names.isEmpty()) menu_.addSeparator();
    // Each handler captures its own copy of the name, because this list is gone by the time an
    // item is clicked.
    for (const QString& name : names) {
        // A "&" of the name is shown, not taken for an access key.
        QAction* item = menu_.addAction(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")), this,
                                        [this, name] { ApplyPreset(name); });
        // The item's text has its ampersands doubled ("A&B" becomes "A&&B"), so the data keeps the
        // real name.
        item->setData(name);
    }
    menu_.addSeparator();
    QAction* remove = menu_.addAction(tr("削除(&D)..."), this, [this] { DeleteClick(); });
    remove->setObjectName(QStringLiteral("mnuPresetDelete"));
    remove->setEnabled(!names.isEmpty());
}

void TPresetMenu::SaveClick() {
    QString name;
    for (;;) {
        const auto typed = dialogs_.askName(tr("プリセットの名前："), name);
        if (!typed) return;
        name = *typed;
        if (const auto problem = PresetNameProblem(Utf8(name)); !problem.empty()) {
            messenger_.Error(QString::fromStdString(problem));
            continue;
        }
        if (store_.Exists(Utf8(name)) &&
            !messenger_.AskYesNo(tr("プリセット%1を上書きしますか？").arg(Quoted(name))))
            continue;
        if (Save(name)) return;
    }
}

// False when the file could not be written, which is said.
bool TPresetMenu::Save(const QString& name) {
    try {
        store_.Save(Utf8(name), target_.gather());
        return true;
    } catch (const TSettingsWriteError& e) {
        messenger_.Error(QString::fromStdString(e.what()));
    } catch (const TSettingsReadError& e) {
        messenger_.Error(QString::fromStdString(e.what()));
    }
    return false;
}

void TPresetMenu::ApplyPreset(const QString& name) {
    try {
        const auto settings = store_.Load(Utf8(name), CurrentDatetimeText());
        // The preset can have gone since the menu was filled.
        if (!settings) {
            messenger_.Error(tr("プリセット%1がありません").arg(Quoted(name)));
            return;
        }
        target_.apply(*settings);
    } catch (const TSettingsReadError& e) {
        messenger_.Error(QString::fromStdString(e.what()));
    }
}

void TPresetMenu::DeleteClick() {
    const QStringList names = Names(store_);
    if (names.isEmpty()) return;
    const auto name = dialogs_.choose(tr("削除するプリセット："), names);
    if (!name || !messenger_.AskYesNoDefaultNo(tr("プリセット%1を削除しますか？").arg(Quoted(*name)))) return;
    if (!store_.Remove(Utf8(*name))) messenger_.Error(tr("プリセット%1を削除できません").arg(Quoted(*name)));
}

} // namespace yotsubane
