#include "DateNameButton.h"

#include <QActionGroup>
#include <QEvent>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <optional>

namespace yotsubane {
namespace {

constexpr int kSummaryGap = 2;
constexpr int kOff = 0;
constexpr int kFromTaken = 1;
constexpr int kFromModified = 2;

QString Text(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::optional<QString> AskInDialog(QWidget* parent, const QString& current) {
    bool ok = false;
    const QString text = QInputDialog::getText(
        parent, QStringLiteral("日時で名前"),
        QStringLiteral("名前の書式：\n") + DateFormatHelp(), QLineEdit::Normal, current, &ok);
    if (!ok) return std::nullopt;
    return text;
}

} // namespace

QString DateFormatHelp() {
    return QStringLiteral("yyyy yy 年　mm m 月　dd d 日　hh h 時　nn n 分　ss s 秒　zzz ミリ秒　"
                          "\"...\" そのままの文字");
}

TDateNameButton::TDateNameButton(QRect place, QWidget* parent)
    : QToolButton(parent), format_(QStringLiteral("yyyymmdd_hhnnss")) {
    setObjectName(QStringLiteral("btnDateName"));
    setText(QStringLiteral("日時で名前(&D)"));
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuDateName"));
    sources_ = new QActionGroup(menu);
    for (auto [text, value] : {std::pair{QStringLiteral("しない"), kOff},
                               std::pair{QStringLiteral("撮影日時(&T)"), kFromTaken},
                               std::pair{QStringLiteral("更新日時(&M)"), kFromModified}}) {
        QAction* item = menu->addAction(text);
        item->setCheckable(true);
        item->setData(value);
        sources_->addAction(item);
    }
    sources_->actions().front()->setChecked(true);
    connect(sources_, &QActionGroup::triggered, this, [this](QAction* item) {
        const int value = item->data().toInt();
        if (value != kOff) source_ = value == kFromModified ? kDateFromModified : kDateFromTaken;
        ShowSummary();
        Q_EMIT Changed();
    });
    menu->addSeparator();
    QAction* format = menu->addAction(QStringLiteral("書式(&F)..."));
    format->setObjectName(QStringLiteral("mnuDateNameFormat"));
    connect(format, &QAction::triggered, this, [this] { ChooseFormat(); });
    setMenu(menu);
    const int buttonWidth = sizeHint().width();
    setGeometry(place.x(), place.y(), buttonWidth, place.height());
    summary_ = new QLabel(parent);
    summary_->setObjectName(QStringLiteral("lblDateName"));
    summary_->setGeometry(place.x() + buttonWidth + kSummaryGap, place.y(),
                          place.width() - buttonWidth - kSummaryGap, place.height());
    ShowSummary();
}

void TDateNameButton::Apply(const TRenameSettings& s) {
    const int value = !s.DateName                          ? kOff
                      : s.DateName_Source == kDateFromModified ? kFromModified
                                                               : kFromTaken;
    sources_->actions().at(value)->setChecked(true);
    source_ = s.DateName_Source == kDateFromModified ? kDateFromModified : kDateFromTaken;
    format_ = Text(s.DateName_Format);
    ShowSummary();
}

void TDateNameButton::GatherInto(TRenameSettings& s) const {
    s.DateName = sources_->checkedAction()->data().toInt() != kOff;
    s.DateName_Source = source_;
    s.DateName_Format = format_.toUtf8().toStdString();
}

void TDateNameButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) summary_->setEnabled(isEnabled());
    QToolButton::changeEvent(event);
}

// An empty answer would make every name empty: the format stays.
void TDateNameButton::ChooseFormat() {
    const std::optional<QString> answer = AskInDialog(window(), format_);
    if (!answer || answer->isEmpty() || *answer == format_) return;
    format_ = *answer;
    ShowSummary();
    Q_EMIT Changed();
}

// "なし", or the source in short and the format: "撮影 yyyymmdd_hhnnss";
// the whole in the tip.
void TDateNameButton::ShowSummary() {
    const int value = sources_->checkedAction()->data().toInt();
    const bool taken = value == kFromTaken;
    const QString format = QLatin1Char(' ') + format_;
    const QString text = value == kOff ? QStringLiteral("なし")
                                       : (taken ? QStringLiteral("撮影") : QStringLiteral("更新")) + format;
    summary_->setText(summary_->fontMetrics().elidedText(text, Qt::ElideRight, summary_->width()));
    summary_->setToolTip(value == kOff ? QString()
                                       : (taken ? QStringLiteral("撮影日時") : QStringLiteral("更新日時")) +
                                             format);
    setToolTip(QStringLiteral("書式: ") + format_);
}

} // namespace yotsubane
