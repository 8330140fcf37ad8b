// SPDX-License-Identifier: MIT
#include "ConversionButton.h"

#include <QActionGroup>
#include <QMenu>
#include <QStringList>
#include <algorithm>

namespace yotsubane {
namespace {

// Offers three groups of exclusive choices and one check item in a menu, and carries them to and
// from the rename settings. One table drives the menu and the summary, and its row order is also
// the index order of the action groups, so Apply and GatherInto depend on it. The menu items hold
// the state; no second copy is kept. A user's choice refreshes the summary and then emits Changed,
// while Apply refreshes the summary alone.
struct TChoices {
    const char* title;
    std::array<const char*, 3> items;   // none first
    // Parallel to items. Slot 0 is not read, because Summarise skips a group whose choice is 0.
    std::array<const char*, 3> shortly; // in the summary
};

// Marked for translation here, translated where shown.
const std::array<TChoices, 5> kChoices{{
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
    {QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "ローマ字"),
     {QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "しない"),
      QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "全てを ASCII に（crème → creme、写真 → xie zhen）"),
      QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "かなだけローマ字に（しゃしん → shashin）")},
     {"", "ASCII", QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "ローマ字")}},
    {QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "単語の大文字/小文字"),
     {QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "大文字/小文字変換のとおり"),
      QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "単語ごとに先頭を大文字（Summer Trip）"),
      QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "文頭だけ大文字（Summer trip）")},
     {"", QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "語頭"),
      QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "文頭")}},
}};

// The kinds 幅 converts, by their bits in WidthKinds.
const std::array<const char*, 4> kWidthKinds{
    QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "カタカナ"),
    QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "英数字"),
    QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "記号"),
    QT_TRANSLATE_NOOP("yotsubane::TConversionButton", "スペース"),
};

// Where the width's kinds go among the menu's headings: after 幅's choices;
// the small words after the words' case.
constexpr std::size_t kWidthChoices = 1;
constexpr std::size_t kTransliteration = 3;
constexpr std::size_t kWordCase = 4;

// Reads the number stored in the checked item; a group with nothing checked counts as 0, no
// conversion.
int Checked(const QActionGroup* group) {
    const QAction* action = group->checkedAction();
    return action ? action->data().toInt() : 0;
}

// Picks the item by position, whereas Checked reads its data, so the two agree only while the
// items stand in the order 0, 1, 2. A value out of range goes to the nearest end: 7 checks item 2,
// and -1 checks item 0.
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
        if (i == kWidthChoices) AddWidthKinds();
    }
    connect(choices_[kWordCase], &QActionGroup::triggered, this, [this] {
        if (Checked(choices_[kWordCase]) != 0) Q_EMIT WordCaseChosen();
    });
    AddChecks();
    Place(place, "lblConversions");
    Summarise();
}

// A check for each kind, indented under 幅's choices; none ticked converts nothing.
void TConversionButton::AddWidthKinds() {
    for (std::size_t k = 0; k < kWidthKinds.size(); ++k) {
        widthKinds_[k] = Menu()->addAction(QStringLiteral("    ") + tr("変える: %1").arg(tr(kWidthKinds[k])));
        widthKinds_[k]->setCheckable(true);
        widthKinds_[k]->setChecked(true);
        widthKinds_[k]->setObjectName(QStringLiteral("actWidthKind%1").arg(k));
        connect(widthKinds_[k], &QAction::triggered, this, [this] {
            Summarise();
            Q_EMIT Changed();
        });
    }
}

void TConversionButton::AddChecks() {
    Menu()->addSeparator();
    const auto check = [this](const QString& text, const char* name) {
        QAction* action = Menu()->addAction(text);
        action->setCheckable(true);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this] {
            Summarise();
            Q_EMIT Changed();
        });
        return action;
    };
    smallWords_ = check(tr("単語ごとの大文字で a, the, of などは小文字のまま"), "actTitleSmallWords");
    unicodeCase_ = check(tr("大文字/小文字変換を英字以外にも（Ü, Σ, Ａ）"), "actUnicodeCase");
    convertExtension_ = check(tr("拡張子も変換する"), "actConvertExtension");
}

void TConversionButton::Apply(const TRenameSettings& s) {
    Check(choices_[0], s.Normalization);
    Check(choices_[1], s.WidthConversion);
    Check(choices_[2], s.KanaConversion);
    Check(choices_[kTransliteration], s.Transliteration);
    const bool wordCase =
        s.UpperLower && (s.UpperLowerIndex == kCaseTitle || s.UpperLowerIndex == kCaseSentence);
    Check(choices_[kWordCase], wordCase ? s.UpperLowerIndex - kCaseTitle + 1 : 0);
    for (std::size_t k = 0; k < widthKinds_.size(); ++k)
        widthKinds_[k]->setChecked((s.WidthKinds >> k & 1) != 0);
    unicodeCase_->setChecked(s.UnicodeCase);
    smallWords_->setChecked(s.TitleSmallWords);
    convertExtension_->setChecked(s.ConvertExtension);
    Summarise();
}

void TConversionButton::GatherInto(TRenameSettings& s) const {
    s.Normalization = Checked(choices_[0]);
    s.WidthConversion = Checked(choices_[1]);
    s.KanaConversion = Checked(choices_[2]);
    s.Transliteration = Checked(choices_[kTransliteration]);
    // Title or sentence case stands in the case conversion's place.
    if (const int word = Checked(choices_[kWordCase]); word != 0) {
        s.UpperLower = true;
        s.UpperLowerIndex = kCaseTitle + word - 1;
    }
    s.WidthKinds = 0;
    for (std::size_t k = 0; k < widthKinds_.size(); ++k)
        if (widthKinds_[k]->isChecked()) s.WidthKinds |= 1 << k;
    s.UnicodeCase = unicodeCase_->isChecked();
    s.TitleSmallWords = smallWords_->isChecked();
    s.ConvertExtension = convertExtension_->isChecked();
}

void TConversionButton::ClearWordCase() {
    Check(choices_[kWordCase], 0);
    Summarise();
}

// "しない", or the choices in short: "NFC 半角 カナ Ü .ext"; the whole in the
// tip, with the width's kinds when not all of them.
void TConversionButton::Summarise() {
    QStringList parts;
    QStringList whole;
    QStringList kinds;
    for (std::size_t k = 0; k < widthKinds_.size(); ++k)
        if (widthKinds_[k]->isChecked()) kinds << tr(kWidthKinds[k]);
    for (std::size_t i = 0; i < kChoices.size(); ++i) {
        const int k = Checked(choices_[i]);
        if (k == 0) continue;
        const auto at = static_cast<std::size_t>(k);
        parts << tr(kChoices[i].shortly[at]);
        whole << tr("%1：%2").arg(tr(kChoices[i].title), tr(kChoices[i].items[at]));
        if (i == kWidthChoices && kinds.size() < static_cast<qsizetype>(kWidthKinds.size()))
            whole.last() += QStringLiteral(" (") + kinds.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    if (unicodeCase_->isChecked()) {
        parts << QStringLiteral("Ü");
        whole << unicodeCase_->text();
    }
    if (smallWords_->isChecked()) whole << smallWords_->text();
    if (convertExtension_->isChecked()) {
        parts << QStringLiteral(".ext");
        whole << convertExtension_->text();
    }
    ShowSummary(parts.isEmpty() ? tr("しない") : parts.join(QLatin1Char(' ')), whole.join(QLatin1Char('\n')));
}

} // namespace yotsubane
