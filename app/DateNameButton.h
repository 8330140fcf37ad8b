#pragma once
// The row of names from a date: a button whose menu turns the names from a
// date off or on, from the date taken or the modification time, and asks for
// their format, with the choice in short beside it.

#include <QToolButton>

#include "engine/RenameSettings.h"

class QActionGroup;
class QLabel;

namespace yotsubane {

class TDateNameButton : public QToolButton {
    Q_OBJECT
public:
    // The button and its summary on one row of `parent` at `place`.
    TDateNameButton(QRect place, QWidget* parent);

    void Apply(const TRenameSettings& settings);
    void GatherInto(TRenameSettings& settings) const;

Q_SIGNALS:
    void Changed();

protected:
    void changeEvent(QEvent* event) override;

private:
    void ChooseFormat();
    void ShowSummary();

    QActionGroup* sources_ = nullptr;  // off, from the date taken, from the modification time
    QString format_;
    int source_ = kDateFromTaken;  // kept while off, as the settings file has it
    QLabel* summary_ = nullptr;
};

// The format dialog's line of help on the fields.
QString DateFormatHelp();

} // namespace yotsubane
