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

// Marked for translation here, translated where shown.
const std::array<TChoices, 3> kChoices{{
    {QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "正規化"),
     {QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "しない"),
      QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "NFC（合成した形に）"),
      QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "NFD（分解した形に）")},
     {"", "NFC", "NFD"}},
    {QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "幅"),
     {QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "しない"),
      QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "全角に"),
      QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "半角に")},
     {"", QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "全角"),
      QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "半角")}},
    {QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "かな"),
     {QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "しない"),
      QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "ひらがなに"),
      QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "カタカナに")},
     {"", QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "ひら"),
      QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "カナ")}},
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
    : TMenuRowButton("btnConversions", tr("文字種変換(&K)"), "mnuConversions", parent) {
    const auto changed = [this] {
        Summarise();
        Q_EMIT Changed();
    };
    for (std::size_t i = 0; i < kChoices.size(); ++i) {
        AddTitle(tr(kChoices[i].title));
        const auto& items = kChoices[i].items;
        choices_[i] = AddChoices({{tr(items[0]), 0}, {tr(items[1]), 1}, {tr(items[2]), 2}});
        connect(choices_[i], &QActionGroup::triggered, this, changed);
    }
    Menu()->addSeparator();
    unicodeCase_ = Menu()->addAction(tr("大文字/小文字変換を英字以外にも（Ü, Σ, Ａ）"));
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

// "しない", or the choices in short: "NFC 半角 カナ Ü"; the whole in the tip.
void TConversionButton::Summarise() {
    QStringList parts;
    QStringList whole;
    for (std::size_t i = 0; i < kChoices.size(); ++i) {
        const int k = Checked(choices_[i]);
        if (k == 0) continue;
        const auto at = static_cast<std::size_t>(k);
        parts << tr(kChoices[i].shortly[at]);
        whole << tr("%1：%2").arg(tr(kChoices[i].title), tr(kChoices[i].items[at]));
    }
    if (unicodeCase_->isChecked()) {
        parts << QStringLiteral("Ü");
        whole << unicodeCase_->text();
    }
    ShowSummary(parts.isEmpty() ? tr("しない") : parts.join(QLatin1Char(' ')), whole.join(QLatin1Char('\n')));
}

} // namespace yotsubane
