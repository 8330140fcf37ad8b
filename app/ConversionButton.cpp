#include "ConversionButton.h"

#include <QActionGroup>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QStringList>
#include <algorithm>

namespace yotsubane {
namespace {

struct TChoices {
    const char* title;
    std::array<const char*, 3> items;  // none first
    std::array<const char*, 3> shortly;  // in the summary
};

const std::array<TChoices, 3> kChoices{{
    {"正規化", {"しない", "NFC（合成した形に）", "NFD（分解した形に）"}, {"", "NFC", "NFD"}},
    {"幅", {"そのまま", "全角に", "半角に"}, {"", "全角", "半角"}},
    {"かな", {"そのまま", "ひらがなに", "カタカナに"}, {"", "ひら", "カナ"}},
}};

constexpr int kSummaryGap = 2;

int Checked(const QActionGroup* group) {
    const QAction* action = group->checkedAction();
    return action ? action->data().toInt() : 0;
}

void Check(QActionGroup* group, int value) {
    const auto actions = group->actions();
    actions.value(std::clamp(value, 0, static_cast<int>(actions.size()) - 1))->setChecked(true);
}

} // namespace

TConversionButton::TConversionButton(QRect place, QWidget* parent) : QToolButton(parent) {
    setObjectName(QStringLiteral("btnConversions"));
    setText(QStringLiteral("文字種変換(&K)"));
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuConversions"));
    for (std::size_t i = 0; i < kChoices.size(); ++i) {
        menu->addSection(QString::fromUtf8(kChoices[i].title));
        choices_[i] = new QActionGroup(menu);
        for (int k = 0; k < 3; ++k) {
            QAction* item = menu->addAction(QString::fromUtf8(kChoices[i].items[k]));
            item->setCheckable(true);
            item->setData(k);
            choices_[i]->addAction(item);
        }
        choices_[i]->actions().front()->setChecked(true);
        connect(choices_[i], &QActionGroup::triggered, this, [this] {
            ShowSummary();
            Q_EMIT Changed();
        });
    }
    menu->addSeparator();
    unicodeCase_ = menu->addAction(QStringLiteral("大文字/小文字変換を英字以外にも（Ü, Σ, Ａ）"));
    unicodeCase_->setCheckable(true);
    connect(unicodeCase_, &QAction::triggered, this, [this] {
        ShowSummary();
        Q_EMIT Changed();
    });
    setMenu(menu);
    const int buttonWidth = sizeHint().width();
    setGeometry(place.x(), place.y(), buttonWidth, place.height());
    summary_ = new QLabel(parent);
    summary_->setObjectName(QStringLiteral("lblConversions"));
    summary_->setGeometry(place.x() + buttonWidth + kSummaryGap, place.y(),
                          place.width() - buttonWidth - kSummaryGap, place.height());
    ShowSummary();
}

void TConversionButton::Apply(const TRenameSettings& s) {
    Check(choices_[0], s.Normalization);
    Check(choices_[1], s.WidthConversion);
    Check(choices_[2], s.KanaConversion);
    unicodeCase_->setChecked(s.UnicodeCase);
    ShowSummary();
}

void TConversionButton::GatherInto(TRenameSettings& s) const {
    s.Normalization = Checked(choices_[0]);
    s.WidthConversion = Checked(choices_[1]);
    s.KanaConversion = Checked(choices_[2]);
    s.UnicodeCase = unicodeCase_->isChecked();
}

void TConversionButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) summary_->setEnabled(isEnabled());
    QToolButton::changeEvent(event);
}

// "なし", or the choices in short: "NFC 半角 カナ Ü"; the whole in the tip.
void TConversionButton::ShowSummary() {
    QStringList parts;
    QStringList whole;
    for (std::size_t i = 0; i < kChoices.size(); ++i) {
        const int k = Checked(choices_[i]);
        if (k == 0) continue;
        parts << QString::fromUtf8(kChoices[i].shortly[k]);
        whole << QString::fromUtf8(kChoices[i].title) + QStringLiteral(": ") +
                     QString::fromUtf8(kChoices[i].items[k]);
    }
    if (unicodeCase_->isChecked()) {
        parts << QStringLiteral("Ü");
        whole << unicodeCase_->text();
    }
    const QString text = parts.isEmpty() ? QStringLiteral("なし") : parts.join(QLatin1Char(' '));
    summary_->setText(summary_->fontMetrics().elidedText(text, Qt::ElideRight, summary_->width()));
    summary_->setToolTip(whole.join(QLatin1Char('\n')));
    setToolTip(summary_->toolTip());
}

} // namespace yotsubane
