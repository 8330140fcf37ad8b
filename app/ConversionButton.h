// SPDX-License-Identifier: MIT
#pragma once
// The row of the text conversions: a button whose menu chooses the normal
// form, the width, the kana and whether case reaches beyond ASCII, with the
// choices in short beside it.

#include <array>

#include "MenuRowButton.h"
#include "engine/RenameSettings.h"

class QActionGroup;
class QAction;

namespace yotsubane {

class TConversionButton : public TMenuRowButton {
    Q_OBJECT
public:
    // The button and its summary on one row of `parent` at `place`.
    TConversionButton(QRect place, QWidget* parent);

    void Apply(const TRenameSettings& settings);
    void GatherInto(TRenameSettings& settings) const;

private:
    void Summarise();

    // Normal form, width, kana: each 0 none and two choices, as the settings count them.
    std::array<QActionGroup*, 3> choices_{};
    QAction* unicodeCase_ = nullptr;
};

} // namespace yotsubane
