// SPDX-License-Identifier: MIT
#pragma once
// The row of the text conversions: a button whose menu chooses the normal
// form, the width and the kinds it converts, the kana, the transliteration,
// whether case reaches beyond ASCII, the small words of titles and whether
// the extension is converted too, with the choices in short beside it.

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
    // Title or sentence case, when chosen, in place of the case conversion.
    void GatherInto(TRenameSettings& settings) const;
    // The case conversion was ticked: the words' case goes back to it.
    void ClearWordCase();

Q_SIGNALS:
    // Title or sentence case was chosen: the case conversion's box goes off.
    void WordCaseChosen();

private:
    void AddWidthKinds();
    void AddChecks();
    void Summarise();

    // Normal form, width, kana, transliteration, the words' case: each 0
    // none and two choices.
    std::array<QActionGroup*, 5> choices_{};
    // カタカナ, 英数字, 記号, スペース: the bits of WidthKinds in turn.
    std::array<QAction*, 4> widthKinds_{};
    QAction* unicodeCase_ = nullptr;
    QAction* smallWords_ = nullptr;
    QAction* convertExtension_ = nullptr;
};

} // namespace yotsubane
