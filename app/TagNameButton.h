// SPDX-License-Identifier: MIT
#pragma once
// The row of names from tags, below the names from a date: a button whose
// menu turns them off or on, offers formats often wanted and asks for one,
// with the format beside it. Where the build reads no tags (Windows) the
// row is there, disabled, and its tip says why.

#include "MenuRowButton.h"
#include "engine/RenameSettings.h"

class QActionGroup;

namespace yotsubane {

class TTagNameButton : public TMenuRowButton {
    Q_OBJECT
public:
    // The button and its summary on one row of `parent` at `place`.
    TTagNameButton(QRect place, QWidget* parent);

    void Apply(const TRenameSettings& settings);
    void GatherInto(TRenameSettings& settings) const;
    bool IsOn() const;
    // Off, as when the names from a date are turned on: one of the two
    // makes the name. Tells Changed when it was on.
    void TurnOff();

private:
    void ChooseFormat();
    void Use(const QString& format);
    void Summarise();

    QActionGroup* onOff_ = nullptr;
    QString format_;
};

// The format dialog's lines of help on the fields.
QString TagFormatHelp();

} // namespace yotsubane
