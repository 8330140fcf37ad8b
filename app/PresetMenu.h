// SPDX-License-Identifier: MIT
#pragma once
// The window's menu of presets: keep the options under a name, apply a kept
// set, delete one. The list is read each time the menu opens, so that
// presets saved meanwhile by the command line are there too.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

#include "engine/RenameSettings.h"
#include "settings/Presets.h"

class QMenu;
class QWidget;

namespace yotsubane {

class IMessenger;

// The small dialogs the menu asks with; tests script them.
struct TPresetDialogs {
    // A name typed in, starting from `text`; nullopt when cancelled.
    std::function<std::optional<QString>(const QString& label, const QString& text)> askName;
    // One of `names`; nullopt when cancelled.
    std::function<std::optional<QString>(const QString& label, const QStringList& names)> choose;
};
// Input dialogs over `parent`.
TPresetDialogs InputDialogs(QWidget& parent);

// How the menu reaches the option panel.
struct TPresetTarget {
    std::function<TRenameSettings()> gather;
    std::function<void(const TRenameSettings&)> apply;
};

class TPresetMenu : public QObject {
    Q_OBJECT
public:
    // Fills `menu` whenever it opens; the object is a child of `parent`.
    TPresetMenu(QMenu& menu, IMessenger& messenger, std::string folder, TPresetTarget target,
                QWidget& parent);

    void SetDialogs(TPresetDialogs dialogs) { dialogs_ = std::move(dialogs); }

    // Asks a name until it is a valid one or the dialog is cancelled.
    void SaveClick();
    void DeleteClick();
    void ApplyPreset(const QString& name);

private:
    void Fill();
    bool Save(const QString& name);

    QMenu& menu_;
    IMessenger& messenger_;
    TPresetStore store_;
    TPresetTarget target_;
    TPresetDialogs dialogs_;
};

} // namespace yotsubane
