// SPDX-License-Identifier: MIT
#include "DateNameButton.h"

#include <QActionGroup>
#include <QInputDialog>
#include <QMenu>
#include <optional>

namespace yotsubane {
namespace {

// Lets the user name files by a date, choosing the source from a menu and typing the format in a
// dialog. These three numbers are both the data of the menu items and their positions in the
// group, so the order in which the items are added must match. The on or off state lives in the
// checked item, while the source and the format are kept apart from it and survive switching off.
// A user's change updates the summary and then emits Changed; Apply only updates the summary.
constexpr int kOff = 0;
constexpr int kFromTaken = 1;
constexpr int kFromModified = 2;

QString Text(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Cancelling gives nullopt, which keeps it distinct from an empty text confirmed with OK.
std::optional<QString> AskInDialog(QWidget* parent, const QString& current) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent, TDateNameButton::tr("日時で名前"),
                                               TDateNameButton::tr("名前の書式：\n") + DateFormatHelp(),
                                               QLineEdit::Normal, current, &ok);
    if (!ok) return std::nullopt;
    return text;
}

} // namespace

QString DateFormatHelp() {
    return TDateNameButton::tr("yyyy yy 年　mm m 月　dd d 日　hh h 時　nn n 分　ss s 秒　zzz ミリ秒　"
                               "\"...\" そのままの文字");
}

TDateNameButton::TDateNameButton(QRect place, QWidget* parent)
    : TMenuRowButton("btnDateName", tr("日時で名前(&D)"), "mnuDateName", parent),
      format_(QStringLiteral("yyyymmdd_hhnnss")) {
    sources_ = AddChoices(
        {{tr("しない"), kOff}, {tr("撮影日時(&T)"), kFromTaken}, {tr("更新日時(&M)"), kFromModified}});
    connect(sources_, &QActionGroup::triggered, this, [this](QAction* item) {
        const int value = item->data().toInt();
        // Choosing off leaves the source alone, so GatherInto still writes the last one chosen.
        if (value != kOff) source_ = value == kFromModified ? kDateFromModified : kDateFromTaken;
        Summarise();
        Q_EMIT Changed();
    });
    Menu()->addSeparator();
    QAction* format = Menu()->addAction(tr("書式(&F)..."));
    format->setObjectName(QStringLiteral("mnuDateNameFormat"));
    connect(format, &QAction::triggered, this, [this] { ChooseFormat(); });
    Place(place, "lblDateName");
    Summarise();
}

void TDateNameButton::Apply(const TRenameSettings& s) {
    const int value = !s.DateName                              ? kOff
                      : s.DateName_Source == kDateFromModified ? kFromModified
                                                               : kFromTaken;
    // Uses the value as a position in the group. Checking from code does not emit triggered, so
    // the handler does not run and source_ must be set separately.
    sources_->actions().at(value)->setChecked(true);
    // A source other than kDateFromModified is taken as kDateFromTaken. With DateName false and
    // the source modified, the off item is checked, yet GatherInto gives back the modified source.
    source_ = s.DateName_Source == kDateFromModified ? kDateFromModified : kDateFromTaken;
    format_ = Text(s.DateName_Format);
    Summarise();
}

void TDateNameButton::GatherInto(TRenameSettings& s) const {
    s.DateName = sources_->checkedAction()->data().toInt() != kOff;
    s.DateName_Source = source_;
    s.DateName_Format = format_.toUtf8().toStdString();
}

// An empty answer would make every name empty: the format stays.
void TDateNameButton::ChooseFormat() {
    const std::optional<QString> answer = AskInDialog(window(), format_);
    // An unchanged format also returns here, so Changed is emitted only for a real change.
    if (!answer || answer->isEmpty() || *answer == format_) return;
    // This works while the names are off too: the new format is kept and Changed emitted, though
    // the summary still shows "なし".
    format_ = *answer;
    Summarise();
    Q_EMIT Changed();
}

// "しない", or the source in short and the format: "撮影 yyyymmdd_hhnnss";
// the whole in the tip.
void TDateNameButton::Summarise() {
    const int value = sources_->checkedAction()->data().toInt();
    if (value == kOff) return ShowSummary(tr("しない"), QString());
    const bool taken = value == kFromTaken;
    const QString format = QLatin1Char(' ') + format_;
    ShowSummary((taken ? tr("撮影") : tr("更新")) + format,
                (taken ? tr("撮影日時") : tr("更新日時")) + format);
}

} // namespace yotsubane
