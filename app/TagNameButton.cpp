// SPDX-License-Identifier: MIT
#include "TagNameButton.h"

#include <QActionGroup>
#include <QInputDialog>
#include <QMenu>
#include <optional>

#include "engine/TagName.h"
#include "platform/MediaFields.h"

namespace yotsubane {
namespace {

constexpr int kOff = 0;
constexpr int kOn = 1;

// Formats people ask for most: a track list, an album's files, photos by camera.
constexpr const char* kExamples[] = {"{track:02} {artist} - {title}",
                                     "{artist} - {album} - {track:02} {title}", "{camera} {width}x{height}"};

QString Text(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The format asked for until it is good or the dialog is cancelled; the
// problem with the last answer stands above the help.
std::optional<QString> AskInDialog(QWidget* parent, QString current) {
    QString problem;
    for (;;) {
        bool ok = false;
        const QString text =
            QInputDialog::getText(parent, TTagNameButton::tr("タグで名前"),
                                  problem + TTagNameButton::tr("名前の書式：\n") + TagFormatHelp(),
                                  QLineEdit::Normal, current, &ok);
        if (!ok) return std::nullopt;
        const auto found = TagFormatProblem(text.toUtf8().toStdString());
        if (!found) return text;
        problem = Text(*found) + QLatin1Char('\n');
        current = text;
    }
}

} // namespace

QString TagFormatHelp() {
    return TTagNameButton::tr(
        "曲: {artist} {album} {title} {track} {disc} {year} {genre}\n"
        "写真: {make} {camera} {lens} {iso} {width} {height}\n"
        "{track:02} 2 桁の数字　{{ }} 括弧そのもの　項目のないファイルは名前を変えません");
}

TTagNameButton::TTagNameButton(QRect place, QWidget* parent)
    : TMenuRowButton("btnTagName", tr("タグで名前(&G)"), "mnuTagName", parent),
      format_(QString::fromLatin1(kExamples[0])) {
    onOff_ = AddChoices({{tr("しない"), kOff}, {tr("タグから(&T)"), kOn}});
    connect(onOff_, &QActionGroup::triggered, this, [this] {
        Summarise();
        Q_EMIT Changed();
    });
    AddTitle(tr("書式の例"));
    for (const char* example : kExamples) {
        if (TagFormatProblem(example)) continue; // of fields this build does not read
        QAction* item = Menu()->addAction(QString::fromLatin1(example));
        connect(item, &QAction::triggered, this, [this, example] { Use(QString::fromLatin1(example)); });
    }
    Menu()->addSeparator();
    QAction* format = Menu()->addAction(tr("書式(&F)..."));
    format->setObjectName(QStringLiteral("mnuTagNameFormat"));
    connect(format, &QAction::triggered, this, [this] { ChooseFormat(); });
    setEnabled(MediaFieldsAvailable());
    Place(place, "lblTagName");
    Summarise();
}

void TTagNameButton::Apply(const TRenameSettings& s) {
    onOff_->actions().at(s.TagName && isEnabled() ? kOn : kOff)->setChecked(true);
    format_ = Text(s.TagName_Format);
    Summarise();
}

void TTagNameButton::GatherInto(TRenameSettings& s) const {
    s.TagName = IsOn();
    s.TagName_Format = format_.toUtf8().toStdString();
}

bool TTagNameButton::IsOn() const { return onOff_->checkedAction()->data().toInt() == kOn; }

void TTagNameButton::TurnOff() {
    if (!IsOn()) return;
    onOff_->actions().at(kOff)->setChecked(true);
    Summarise();
    Q_EMIT Changed();
}

// An empty answer would make every name empty: the format stays.
void TTagNameButton::ChooseFormat() {
    const std::optional<QString> answer = AskInDialog(window(), format_);
    if (!answer || answer->isEmpty()) return;
    Use(*answer);
}

// A format chosen turns the names from tags on.
void TTagNameButton::Use(const QString& format) {
    if (format == format_ && IsOn()) return;
    format_ = format;
    onOff_->actions().at(kOn)->setChecked(true);
    Summarise();
    Q_EMIT Changed();
}

// "しない", or the format; the whole in the tip, which in a build that reads
// no tags says so.
void TTagNameButton::Summarise() {
    if (!IsOn())
        ShowSummary(tr("しない"), QString());
    else
        ShowSummary(format_, tr("タグ ") + format_);
    if (!isEnabled()) setToolTip(tr("この版ではタグを読めません（TagLib なしで作られています）"));
}

} // namespace yotsubane
