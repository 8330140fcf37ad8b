#pragma once
// The row of the text conversions: a button whose menu chooses the normal
// form, the width, the kana and whether case reaches beyond ASCII, with the
// choices in short beside it.

#include <QToolButton>
#include <array>

#include "engine/RenameSettings.h"

class QActionGroup;
class QLabel;
class QAction;

namespace yotsubane {

class TConversionButton : public QToolButton {
    Q_OBJECT
public:
    // The button and its summary on one row of `parent` at `place`.
    TConversionButton(QRect place, QWidget* parent);

    void Apply(const TRenameSettings& settings);
    void GatherInto(TRenameSettings& settings) const;

Q_SIGNALS:
    void Changed();

protected:
    void changeEvent(QEvent* event) override;

private:
    void ShowSummary();

    // Normal form, width, kana: each 0 none and two choices, as the settings count them.
    std::array<QActionGroup*, 3> choices_{};
    QAction* unicodeCase_ = nullptr;
    QLabel* summary_ = nullptr;
};

} // namespace yotsubane
