// SPDX-License-Identifier: MIT
#include "ConversionButton.h"

#include <QActionGroup>
#include <QMenu>
#include <QStringList>
#include <algorithm>

namespace yotsubane {
namespace {

struct TChoices {
    const char* title;
    std::array<const char*, 3> items;   // none first
    std::array<const char*, 3> shortly; // in the summary
};

const std::array<TChoices, 3> kChoices{{
    {"正規化", {"しない", "NFC（合成した形に）", "NFD（分解した形に）"}, {"", "NFC", "NFD"}},
    {"幅", {"そのまま", "全角に", "半角に"}, {"", "全角", "半角"}},
    {"かな", {"そのまま", "ひらがなに", "カタカナに"}, {"", "ひら", "カナ"}},
}};

int Checked(const QActionGroup* group) {
    const QAction* action = group->checkedAction();
    return action ? action->data().toInt() : 0;
}

void Check(QActionGroup* group, int value) {
    const auto actions = group->actions();
    actions.value(std::clamp(value, 0, static_cast<int>(actions.size()) - 1))->setChecked(true);
}

} // namespace

TConversionButton::TConversionButton(QRect place, QWidget* parent)
    : TMenuRowButton("btnConversions", QStringLiteral("文字種変換(&K)"), "mnuConversions", parent) {
    const auto changed = [this] {
        Summarise();
        Q_EMIT Changed();
    };
    for (std::size_t i = 0; i < kChoices.size(); ++i) {
        Menu()->addSection(QString::fromUtf8(kChoices[i].title));
        const auto& items = kChoices[i].items;
        choices_[i] = AddChoices({{QString::fromUtf8(items[0]), 0},
                                  {QString::fromUtf8(items[1]), 1},
                                  {QString::fromUtf8(items[2]), 2}});
        connect(choices_[i], &QActionGroup::triggered, this, changed);
    }
    Menu()->addSeparator();
    unicodeCase_ = Menu()->addAction(QStringLiteral("大文字/小文字変換を英字以外にも（Ü, Σ, Ａ）"));
    unicodeCase_->setCheckable(true);
    connect(unicodeCase_, &QAction::triggered, this, changed);
    Place(place, "lblConversions");
    Summarise();
}

void TConversionButton::Apply(const TRenameSettings& s) {
    Check(choices_[0], s.Normalization);
    Check(choices_[1], s.WidthConversion);
    Check(choices_[2], s.KanaConversion);
    unicodeCase_->setChecked(s.UnicodeCase);
    Summarise();
}

void TConversionButton::GatherInto(TRenameSettings& s) const {
    s.Normalization = Checked(choices_[0]);
    s.WidthConversion = Checked(choices_[1]);
    s.KanaConversion = Checked(choices_[2]);
    s.UnicodeCase = unicodeCase_->isChecked();
}

// "なし", or the choices in short: "NFC 半角 カナ Ü"; the whole in the tip.
void TConversionButton::Summarise() {
    QStringList parts;
    QStringList whole;
    for (std::size_t i = 0; i < kChoices.size(); ++i) {
        const int k = Checked(choices_[i]);
        if (k == 0) continue;
        const auto at = static_cast<std::size_t>(k);
        parts << QString::fromUtf8(kChoices[i].shortly[at]);
        whole << QString::fromUtf8(kChoices[i].title) + QStringLiteral(": ") +
                     QString::fromUtf8(kChoices[i].items[at]);
    }
    if (unicodeCase_->isChecked()) {
        parts << QStringLiteral("Ü");
        whole << unicodeCase_->text();
    }
    ShowSummary(parts.isEmpty() ? QStringLiteral("なし") : parts.join(QLatin1Char(' ')),
                whole.join(QLatin1Char('\n')));
}

} // namespace yotsubane
