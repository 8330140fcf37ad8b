// SPDX-License-Identifier: MIT
#pragma once
// The row of names from a date: a button whose menu turns the names from a
// date off or on, from the date taken or the modification time, and asks for
// their format, with the choice in short beside it.

#include "MenuRowButton.h"
#include "engine/RenameSettings.h"

class QActionGroup;

namespace yotsubane {

class TDateNameButton : public TMenuRowButton {
    Q_OBJECT
public:
    // The button and its summary on one row of `parent` at `place`.
    TDateNameButton(QRect place, QWidget* parent);

    void Apply(const TRenameSettings& settings);
    void GatherInto(TRenameSettings& settings) const;
    bool IsOn() const;
    // Off, as when the names from tags are turned on; tells Changed when it was on.
    void TurnOff();

private:
    void ChooseFormat();
    void Summarise();

    QActionGroup* sources_ = nullptr; // off, from the date taken, from the modification time
    QString format_;
    int source_ = kDateFromTaken; // kept while off, as the settings file has it
};

// The format dialog's line of help on the fields.
QString DateFormatHelp();

} // namespace yotsubane
