// SPDX-License-Identifier: MIT
#include "OptionPanel.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QWheelEvent>
#include <algorithm>
#include <climits>

#include "ConversionButton.h"
#include "DateNameButton.h"
#include "ErrorReport.h"
#include "TagNameButton.h"

namespace yotsubane {
namespace {

// Builds a panel of rename options, keeps its controls enabled to suit each other, and carries
// their values to and from a TRenameSettings. Build calls one routine for each part, then connects
// the boxes to routines that work out which fields are enabled and where the focus goes. Gather
// reads the controls and Apply fills them, so a new option needs a line in both. BaseNameMode is
// the state that several routines share, and a change to it must run them again. eventFilter holds
// the user in the timestamp field while a required place is blank.
std::string Bytes(const QLineEdit* edit) { return edit->text().toUtf8().toStdString(); }
QString Text(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A spin field's text as a value: in its limits, the lower limit (0 where it
// has none) when the text is no integer.
int ClampedValue(const QString& text, int low, int high) {
    // With limits 1 and 10, "25" gives 10 and an empty text gives 1. The number is read as 64
    // bits, so one beyond the range of int is still clamped and not taken for a bad text.
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (ok) return static_cast<int>(std::clamp<qlonglong>(value, low, high));
    return low == INT_MIN ? 0 : low;
}

// Reads the text and not value(), which keeps the last accepted number while a text beyond the
// limits is being typed. Gather and focusOutEvent so get the same result.
int SpinValue(const QSpinBox* spin) {
    return ClampedValue(spin->cleanText(), spin->minimum(), spin->maximum());
}

// The panel's spin fields. The wheel turns one only while it has the focus;
// otherwise the wheel scrolls the panel. A value beyond the limits may be
// typed, one digit wider than the upper limit, and takes the nearest limit
// when the field is left.
class TSpinField : public QSpinBox {
public:
    explicit TSpinField(QWidget* parent) : QSpinBox(parent) {
        // The wheel alone must not take the focus, or it would turn the field.
        setFocusPolicy(Qt::StrongFocus);
        // Qt's default mode would go back to the previous value instead of the nearest limit.
        setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    }

protected:
    // Intermediate lets the user type on, Invalid refuses the key. With limits 1 and 10, "999" is
    // Intermediate, as one digit more than the widest limit is allowed, and "1000" is Invalid. An
    // empty text or a lone minus is Intermediate too, but the minus only where the lower limit is
    // below 0; elsewhere it fails the digit check.
    QValidator::State validate(QString& input, int& /*pos*/) const override {
        const QString text = input.trimmed();
        const qsizetype sign = minimum() < 0 && text.startsWith(QLatin1Char('-')) ? 1 : 0;
        if (text.size() == sign) return QValidator::Intermediate;
        const qsizetype digits = text.size() - sign;
        if (digits > WidestDigits() + 1) return QValidator::Invalid;
        for (qsizetype i = sign; i < text.size(); ++i)
            if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9')) return QValidator::Invalid;
        const qlonglong value = text.toLongLong();
        return value >= minimum() && value <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
    }
    // Qt calls this for a text that validate left Intermediate when the edit ends; the result is
    // always within the limits.
    void fixup(QString& input) const override {
        input = textFromValue(ClampedValue(input, minimum(), maximum()));
    }
    // The clamped value goes in before the base class handles the loss of focus. A shift field
    // left empty thus shows 0, as it has no lower limit.
    void focusOutEvent(QFocusEvent* event) override {
        setValue(SpinValue(this));
        QSpinBox::focusOutEvent(event);
    }
    void wheelEvent(QWheelEvent* event) override {
        // An ignored wheel event goes on to the parent widget.
        if (!hasFocus()) return event->ignore();
        QSpinBox::wheelEvent(event);
    }

private:
    // Widened to 64 bits before qAbs, because the absolute value of INT_MIN does not fit an int.
    qsizetype WidestDigits() const {
        return std::max(QString::number(qAbs(qlonglong{minimum()})).size(),
                        QString::number(qAbs(qlonglong{maximum()})).size());
    }
};

// The id of the checked button, or -1 when none is checked; Select takes that -1 back as "none".
int SelectedIndex(const QButtonGroup* group) { return group->checkedId(); }

void Select(QButtonGroup* group, int index) {
    // The index is held to -1..1: 5 selects button 1, and -7 becomes -1, which no button has, so
    // the code below clears the group. Button 2 of the timestamp group cannot be reached from
    // here; Apply checks that one itself.
    if (QAbstractButton* button = group->button(std::clamp(index, -1, 1))) {
        button->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so the rule is lifted while
    // the buttons are cleared.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons()) button->setChecked(false);
    group->setExclusive(true);
}

// The room a control of a group keeps from the group's frame on the right.
constexpr int kFrameMargin = 4;
constexpr int kNoLimitLow = INT_MIN;
constexpr int kNoLimitHigh = INT_MAX;
// Two rows of 24 pixels: 増分 and 連番の位置.
constexpr int kAddedSequenceRows = 48;
// One row of 24 pixels: 正規表現 and 最初だけ.
constexpr int kAddedReplaceRows = 24;
// One row: 文字種変換.
constexpr int kAddedConversionRows = 24;
// One row: 日時で名前.
constexpr int kAddedDateNameRows = 24;
// One row: タグで名前.
constexpr int kAddedTagNameRows = 24;
// The timestamp's third mode, after 絶対指定 (0) and 相対指定 (1).
constexpr int kTimestampFromTaken = 2;
// The three modes do not fit the written group's one row: 撮影日時 takes a
// second row in the group, and the date field and the shift move down into
// the gap above the attributes.
constexpr int kTimestampModesHeight = 42;
constexpr int kTimestampBelowModes = 6;

} // namespace

TOptionPanel::TOptionPanel(IMessenger& messenger, QWidget* parent) : QWidget(parent), messenger_(messenger) {
    setObjectName(QStringLiteral("OptionPanel"));
    Build();
}

QCheckBox* TOptionPanel::Check(const char* name, const QString& text, QRect place, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    // As wide as the text needs in the style and language in use, moved left
    // where it would cross the end of its group's frame.
    const int width = std::max(place.width(), box->sizeHint().width());
    const int x = parent == this ? place.x() : std::min(place.x(), parent->width() - kFrameMargin - width);
    box->setGeometry(x, place.y(), width, place.height());
    // A box that heads a group sits on the group's frame: painted over it,
    // it breaks the frame's line instead of being struck through by it.
    box->setAutoFillBackground(true);
    box->raise();
    return box;
}

QLineEdit* TOptionPanel::Edit(const char* name, QRect place, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(place);
    return edit;
}

QSpinBox* TOptionPanel::Spin(const char* name, QRect place, int low, int high, int value, QWidget* parent) {
    auto* spin = new TSpinField(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setGeometry(place);
    spin->setRange(low, high);
    spin->setValue(value);
    // Wide enough to show its largest number whole in the style in use,
    // growing to the left where its group's frame ends; a field without a
    // limit keeps its written width.
    if (high != kNoLimitHigh) {
        const int width = std::max(place.width(), spin->sizeHint().width());
        const int frameEnd = parent->width() - kFrameMargin;
        spin->setGeometry(std::min(place.x(), frameEnd - width), place.y(), width, place.height());
    }
    return spin;
}

// The frame is a child of the panel, and the controls put in it have places relative to the frame.
// They move with it when Build moves the frame down.
QFrame* TOptionPanel::Group(const char* name, QRect place) {
    auto* group = new QFrame(this);
    group->setObjectName(QString::fromLatin1(name));
    group->setFrameStyle(QFrame::Box | QFrame::Sunken);
    group->setGeometry(place);
    return group;
}

void TOptionPanel::Label(const char* name, const QString& text, QPoint at, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(at);
}

QGroupBox* TOptionPanel::Radios(const char* name, QRect place, const QStringList& texts,
                                QButtonGroup*& group) {
    auto* box = new QGroupBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(place);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(8, 2, 4, 2);
    // The group is handed back through the reference and belongs to the box. Ids count from 0 in
    // the order of the texts and are the numbers that Gather stores, so a change in the order
    // changes the meaning of stored settings.
    group = new QButtonGroup(box);
    int id = 0;
    for (const QString& text : texts) {
        auto* button = new QRadioButton(text, box);
        layout->addWidget(button);
        group->addButton(button, id++);
    }
    return box;
}

void TOptionPanel::Build() {
    // Each part keeps the written places of its controls, moved down by the
    // rows that the parts above it have gained.
    const std::pair<void (TOptionPanel::*)(), int> parts[] = {
        {&TOptionPanel::BuildSequence, kAddedSequenceRows},
        {&TOptionPanel::BuildNameOptions, kAddedReplaceRows},
        {&TOptionPanel::BuildCase, 0},
        {&TOptionPanel::BuildConversions, kAddedConversionRows},
        {&TOptionPanel::BuildDateName, kAddedDateNameRows},
        {&TOptionPanel::BuildTagName, kAddedTagNameRows},
        {&TOptionPanel::BuildExtension, 0},
        {&TOptionPanel::BuildTimestamp, 0},
        {&TOptionPanel::BuildAttributes, 0},
    };
    int down = 0;
    for (const auto& [build, added] : parts) {
        const QList<QWidget*> before = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        (this->*build)();
        for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!before.contains(control)) control->move(control->pos() + QPoint(0, down));
        down += added;
    }
    // Narrower than the room beside a vertical scroll bar, so only that one shows.
    setMinimumSize(200, 525 + down);
    BuildConflictChoice();
    for (auto [box, routine] : std::initializer_list<std::pair<QCheckBox*, void (TOptionPanel::*)()>>{
             {chkSeq, &TOptionPanel::chkSeqClick},
             {chkKeepOrgFileName, &TOptionPanel::chkKeepOrgFileNameClick},
             {chkPrefix, &TOptionPanel::chkPrefixClick},
             {chkSuffix, &TOptionPanel::chkSuffixClick},
             {chkReplace, &TOptionPanel::chkReplaceClick},
             {chkUpperLower, &TOptionPanel::chkUpperLowerClick},
             {chkExtension, &TOptionPanel::chkExtensionClick},
             {chkTimestamp, &TOptionPanel::chkTimestampClick},
             {chkAttribute, &TOptionPanel::chkAttributeClick}})
        connect(box, &QCheckBox::toggled, this, [this, routine = routine] { (this->*routine)(); });
    connect(timestampButtons_, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool checked) {
        if (checked) grpTimestampClick();
    });
    ReportChanges();
}

// Must run after all parts are built, since it looks the controls up among the children at every
// depth. This also finds the line edits inside the spin fields, so Changed comes while a number is
// being typed. A switch from one radio button to another sends it twice, once for each button.
void TOptionPanel::ReportChanges() {
    const auto changed = [this] { Q_EMIT Changed(); };
    for (QCheckBox* box : findChildren<QCheckBox*>()) connect(box, &QCheckBox::toggled, this, changed);
    for (QLineEdit* edit : findChildren<QLineEdit*>()) connect(edit, &QLineEdit::textChanged, this, changed);
    for (QSpinBox* spin : findChildren<QSpinBox*>()) connect(spin, &QSpinBox::valueChanged, this, changed);
    for (QButtonGroup* group : {upperLowerButtons_, timestampButtons_, numberPlaceButtons_})
        connect(group, &QButtonGroup::buttonToggled, this, changed);
}

void TOptionPanel::BuildSequence() {
    QFrame* pnlSeq = Group("pnlSeq", {18, 14, 175, 135 + kAddedSequenceRows});
    chkSeq = Check("chkSeq", tr("連番(&S)"), {12, 8, 69, 19}, this);
    chkKeepOrgFileName =
        Check("chkKeepOrgFileName", tr("元のファイル名に付加(&A)"), {12, 16, 149, 17}, pnlSeq);
    Label("Label3", tr("基本ﾌｧｲﾙ名："), {22, 41}, pnlSeq);
    edtBaseFileName = Edit("edtBaseFileName", {97, 36, 64, 20}, pnlSeq);
    Label("Label5", tr("連番桁数："), {22, 63}, pnlSeq);
    edtDigit = Spin("edtDigit", {97, 60, 66, 21}, kMinNumberLength, kMaxNumberLength, 6, pnlSeq);
    Label("Label6", tr("開始番号："), {22, 87}, pnlSeq);
    edtStartNo = Spin("edtStartNo", {97, 84, 66, 21}, kMinStartNumber, kMaxStartNumber, 1, pnlSeq);
    BuildSequenceStep(pnlSeq);
    chkAutoUpDigit =
        Check("chkAutoUpDigit", tr("自動で桁を増やす(&I)"), {12, 108 + kAddedSequenceRows, 133, 17}, pnlSeq);
    // The panel has no row to spare: the window shows it in its 表示 menu,
    // beside サブフォルダーも含める, the only lists with folders to count in.
    mnuNumberPerFolder = new QAction(tr("フォルダごとに数え直す(&W)"), this);
    mnuNumberPerFolder->setObjectName(QStringLiteral("mnuNumberPerFolder"));
    mnuNumberPerFolder->setCheckable(true);
    connect(mnuNumberPerFolder, &QAction::toggled, this, &TOptionPanel::Changed);
}

// 増分 and 連番の位置, the rows added to the written sequence group.
void TOptionPanel::BuildSequenceStep(QFrame* pnlSeq) {
    edtStep = Spin("edtStep", {97, 108, 66, 21}, kMinNumberStep, kMaxNumberStep, 1, pnlSeq);
    auto* step = new QLabel(tr("増分(&N)："), pnlSeq);
    step->setObjectName(QStringLiteral("lblStep"));
    step->move(22, 111);
    step->setBuddy(edtStep);
    auto* place = new QLabel(tr("位置："), pnlSeq);
    place->setObjectName(QStringLiteral("lblNumberPlace"));
    numberPlaceButtons_ = new QButtonGroup(pnlSeq);
    int id = 0;
    int buttons = 0;
    for (auto [name, text] :
         {std::pair{"rdoNumberAfter", tr("後(&U)")}, std::pair{"rdoNumberBefore", tr("前(&Z)")}}) {
        auto* button = new QRadioButton(text, pnlSeq);
        button->setObjectName(QString::fromLatin1(name));
        button->resize(std::max(52, button->sizeHint().width()), 19);
        buttons += button->width();
        numberPlaceButtons_->addButton(button, id++);
    }
    // The written places, moved right and widened where a text needs it; the
    // row starts further left where it would cross the frame's end.
    const int end = pnlSeq->width() - kFrameMargin;
    const int label = place->sizeHint().width() + 2;
    const int start = std::max(12, std::min(22, end - buttons - label));
    place->move(start, 135);
    int x = std::max(start + label, std::min(60, end - buttons));
    for (QAbstractButton* button : numberPlaceButtons_->buttons()) {
        button->move(x, 132);
        x += button->width();
    }
    numberPlaceButtons_->button(0)->setChecked(true);
}

void TOptionPanel::BuildNameOptions() {
    chkPrefix = Check("chkPrefix", tr("接頭語追加(&T)"), {12, 154, 113, 17}, this);
    edtPrefix = Edit("edtPrefix", {127, 152, 66, 20}, this);
    chkSuffix = Check("chkSuffix", tr("接尾語追加(&B)"), {12, 178, 113, 17}, this);
    edtSuffix = Edit("edtSuffix", {127, 176, 66, 20}, this);
    QFrame* pnlReplace = Group("pnlReplace", {18, 210, 175, 61 + kAddedReplaceRows});
    chkReplace = Check("chkReplace", tr("置換(&R)"), {12, 202, 65, 17}, this);
    for (auto [name, text, y] :
         {std::tuple{"Label2", tr("検索文字列："), 13}, std::tuple{"Label7", tr("置換文字列："), 37}}) {
        auto* label = new QLabel(text, pnlReplace);
        label->setObjectName(QString::fromLatin1(name));
        // Ending at the written place, and starting further left where the
        // font needs it: a right-aligned text wider than its label loses its
        // first letters.
        constexpr int right = 18 + 66;
        const QSize size = label->sizeHint().expandedTo({66, 14});
        label->setGeometry(right - size.width(), y - (size.height() - 14) / 2, size.width(), size.height());
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    edtBeforeStr = Edit("edtBeforeStr", {101, 9, 66, 20}, pnlReplace);
    edtAfterStr = Edit("edtAfterStr", {101, 33, 66, 20}, pnlReplace);
    // The row added to the written group.
    // 正規表現 beside the group's own box, as what kind of replace it is;
    // 最初だけ in the row added to the group: the two would not share one row.
    const int besideReplace = std::max(80, chkReplace->geometry().right() + 4);
    chkRegex = Check("chkRegex", tr("正規表現(&X)"), {besideReplace, 202, 82, 17}, this);
    chkReplaceFirst = Check("chkReplaceFirst", tr("最初だけ(&Y)"), {12, 58, 75, 17}, pnlReplace);
}

void TOptionPanel::BuildCase() {
    // No button is checked at first, so the index reads -1 until one is chosen. The box that turns
    // the group on is made beside the group and not in it: as a child it would be disabled
    // together with the group and could not be ticked again.
    grpUpperLower =
        Radios("grpUpperLower", {18, 276, 175, 39}, {tr("大文字"), tr("小文字")}, upperLowerButtons_);
    chkUpperLower = Check("chkUpperLower", tr("大文字/小文字変換(&C)"), {12, 274, 145, 17}, this);
}

// The menu rows reach the panel's right edge: their buttons leave room for
// the menu arrow, their summaries need the rest.
constexpr QRect kMenuRow{12, 320, 188, 21};

// The row added below the case group, where the extension's row was.
void TOptionPanel::BuildConversions() {
    btnConversions = new TConversionButton(kMenuRow, this);
    connect(btnConversions, &TConversionButton::Changed, this, &TOptionPanel::Changed);
    // Title and sentence case in the menu take the case conversion's place.
    connect(btnConversions, &TConversionButton::WordCaseChosen, this,
            [this] { chkUpperLower->setChecked(false); });
}

// Not a control of the panel, which has no row to spare: the window shows it
// in its 編集 menu beside リネーム実行, where the overwrite question comes from.
void TOptionPanel::BuildConflictChoice() {
    mnuNumberConflicts = new QAction(tr("重なる名前に番号を付ける(&G)"), this);
    mnuNumberConflicts->setObjectName(QStringLiteral("mnuNumberConflicts"));
    mnuNumberConflicts->setCheckable(true);
    mnuNumberConflicts->setToolTip(tr(
        "新しい名前を他のファイルが持つか、前のファイルが取るとき、上書きを尋ねずに拡張子の前に番号を付けます"
        "（a.jpg → a (2).jpg）"));
    connect(mnuNumberConflicts, &QAction::toggled, this, &TOptionPanel::Changed);
}

// The row below 文字種変換, in the same written place, one row further down.
void TOptionPanel::BuildDateName() {
    btnDateName = new TDateNameButton(kMenuRow, this);
    connect(btnDateName, &TDateNameButton::Changed, this, &TOptionPanel::Changed);
}

// The row below 日時で名前, in the same written place, one row further down.
// One of the two makes the name: turning one on turns the other off.
void TOptionPanel::BuildTagName() {
    btnTagName = new TTagNameButton(kMenuRow, this);
    connect(btnTagName, &TTagNameButton::Changed, this, [this] {
        if (btnTagName->IsOn()) btnDateName->TurnOff();
        Q_EMIT Changed();
    });
    connect(btnDateName, &TDateNameButton::Changed, this, [this] {
        if (btnDateName->IsOn()) btnTagName->TurnOff();
    });
}

void TOptionPanel::BuildExtension() {
    chkExtension = Check("chkExtension", tr("拡張子変換(&E)"), {12, 322, 105, 17}, this);
    edtExtention = Edit("edtExtention", {127, 320, 66, 20}, this);
}

// 絶対指定 and 相対指定 on the written row, 撮影日時 below them.
QGroupBox* TOptionPanel::TimestampModes(QRect place) {
    auto* box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("grpTimestamp"));
    box->setGeometry(place);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(4, 0, 2, 0);
    layout->setHorizontalSpacing(2);
    layout->setVerticalSpacing(0);
    timestampButtons_ = new QButtonGroup(box);
    int id = 0;
    for (const QString& text : {tr("絶対指定"), tr("相対指定"), tr("撮影日時")}) {
        auto* button = new QRadioButton(text, box);
        // The row of its own lets the third take the group's width.
        layout->addWidget(button, id / 2, id % 2, 1, id < 2 ? 1 : 2);
        timestampButtons_->addButton(button, id++);
    }
    return box;
}

void TOptionPanel::BuildTimestamp() {
    chkTimestamp = Check("chkTimestamp", tr("タイムスタンプ変更(&M)"), {12, 344, 141, 17}, this);
    grpTimestamp = TimestampModes({32, 360, 161, kTimestampModesHeight});
    timestampButtons_->button(kTimestampFromTaken)->setObjectName(QStringLiteral("rdoTimestampTaken"));
    timestampButtons_->button(kTimestampFromTaken)
        ->setToolTip(tr("各ファイルの撮影日時（ないものは更新日時）に、下の時間と分を加えます"));
    // grpTimestampClick uses edtTimestamp, which does not exist yet. It is not run by this, as
    // Build connects it only after all parts are made.
    timestampButtons_->button(0)->setChecked(true);
    auto* pnlTimestamp = new QFrame(this);
    pnlTimestamp->setObjectName(QStringLiteral("pnlTimestamp"));
    pnlTimestamp->setFrameStyle(QFrame::Box | QFrame::Plain);
    pnlTimestamp->setGeometry(32, 398 + kTimestampBelowModes, 161, 21);
    pnlTimestamp->setAutoFillBackground(true);
    pnlTimestamp->setBackgroundRole(QPalette::Base);
    // As wide as the frame allows: styles with wider text margins (Windows) cut
    // the year otherwise.
    edtTimestamp = Edit("edtTimestamp", {20, 1, 139, 19}, pnlTimestamp);
    edtTimestamp->setFrame(false);
    // The mask gives displayText() a fixed length with blanks in the unfilled places;
    // RejectTimestampExit looks up places in it by number.
    edtTimestamp->setInputMask(kTimestampMask);
    QFont fixed = edtTimestamp->font();
    fixed.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"),
                       QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("monospace")});
    fixed.setPixelSize(12);
    edtTimestamp->setFont(fixed);
    // The field is a plain line edit, so the panel watches its focus and keys through eventFilter.
    edtTimestamp->installEventFilter(this);
    constexpr int shift = 424 + kTimestampBelowModes;
    edtTimestampHour = Spin("edtTimestampHour", {32, shift, 49, 21}, kNoLimitLow, kNoLimitHigh, -9, this);
    Label("Label4", tr("時間"), {88, shift + 4}, this);
    edtTimestampMin = Spin("edtTimestampMin", {124, shift, 49, 21}, kNoLimitLow, kNoLimitHigh, 0, this);
    Label("Label8", tr("分"), {180, shift + 4}, this);
}

void TOptionPanel::BuildAttributes() {
    QFrame* pnlAttribute = Group("pnlAttribute", {14, 460, 175, 59});
    chkAttribute = Check("chkAttribute", tr("属性の変更(&A)"), {12, 454, 101, 17}, this);
    chkAttrSystem = Check("chkAttrSystem", tr("システム"), {12, 14, 77, 17}, pnlAttribute);
    chkAttrReadOnly = Check("chkAttrReadOnly", tr("読込専用"), {92, 14, 77, 17}, pnlAttribute);
    chkAttrArchive = Check("chkAttrArchive", tr("アーカイブ"), {12, 36, 77, 17}, pnlAttribute);
    chkAttrHidden = Check("chkAttrHidden", tr("隠し"), {92, 34, 77, 21}, pnlAttribute);
}

TRenameSettings TOptionPanel::Gather() const {
    TRenameSettings s;
    s.Sequence = chkSeq->isChecked();
    s.AppendSeq = chkKeepOrgFileName->isChecked();
    s.BaseFileName = Bytes(edtBaseFileName);
    s.NumberLength = SpinValue(edtDigit);
    s.StartNumber = SpinValue(edtStartNo);
    s.AutoUpDigit = chkAutoUpDigit->isChecked();
    s.Prefix = chkPrefix->isChecked();
    s.Prefix_Value = Bytes(edtPrefix);
    s.Suffix = chkSuffix->isChecked();
    s.Suffix_Value = Bytes(edtSuffix);
    s.Replace = chkReplace->isChecked();
    s.Replace_Before = Bytes(edtBeforeStr);
    s.Replace_After = Bytes(edtAfterStr);
    s.UpperLower = chkUpperLower->isChecked();
    s.UpperLowerIndex = SelectedIndex(upperLowerButtons_);
    s.Extension = chkExtension->isChecked();
    s.Extention_Value = Bytes(edtExtention);
    s.Timestamp = chkTimestamp->isChecked();
    // The date taken is shifted as a relative time is.
    s.TimestampFromTaken = SelectedIndex(timestampButtons_) == kTimestampFromTaken;
    s.TimestampType = s.TimestampFromTaken ? 1 : SelectedIndex(timestampButtons_);
    s.Datetime = edtTimestamp->displayText().toUtf8().toStdString();
    s.TimestampHour = SpinValue(edtTimestampHour);
    s.TimestampMin = SpinValue(edtTimestampMin);
    s.Attribute = chkAttribute->isChecked();
    s.AttrSystem = chkAttrSystem->isChecked();
    s.AttrHidden = chkAttrHidden->isChecked();
    s.AttrReadOnly = chkAttrReadOnly->isChecked();
    s.AttrArchive = chkAttrArchive->isChecked();
    s.NumberStep = SpinValue(edtStep);
    s.NumberFirst = numberPlaceButtons_->checkedId() == 1;
    s.Replace_Regex = chkRegex->isChecked();
    s.Replace_First = chkReplaceFirst->isChecked();
    s.NumberConflicts = mnuNumberConflicts->isChecked();
    s.ConflictFormat = conflictFormat_;
    btnConversions->GatherInto(s);
    btnDateName->GatherInto(s);
    btnTagName->GatherInto(s);
    return s;
}

void TOptionPanel::Apply(const TRenameSettings& s) {
    btnConversions->Apply(s);
    btnDateName->Apply(s);
    btnTagName->Apply(s);
    chkSeq->setChecked(s.Sequence);
    chkKeepOrgFileName->setChecked(s.AppendSeq);
    edtBaseFileName->setText(Text(s.BaseFileName));
    edtDigit->setValue(s.NumberLength);
    edtStartNo->setValue(s.StartNumber);
    chkAutoUpDigit->setChecked(s.AutoUpDigit);
    chkPrefix->setChecked(s.Prefix);
    edtPrefix->setText(Text(s.Prefix_Value));
    chkSuffix->setChecked(s.Suffix);
    edtSuffix->setText(Text(s.Suffix_Value));
    chkReplace->setChecked(s.Replace);
    edtBeforeStr->setText(Text(s.Replace_Before));
    edtAfterStr->setText(Text(s.Replace_After));
    // Title and sentence case are the conversions menu's.
    const bool wordCase = s.UpperLowerIndex == kCaseTitle || s.UpperLowerIndex == kCaseSentence;
    chkUpperLower->setChecked(s.UpperLower && !wordCase);
    if (!wordCase) Select(upperLowerButtons_, s.UpperLowerIndex);
    chkExtension->setChecked(s.Extension);
    edtExtention->setText(Text(s.Extention_Value));
    chkTimestamp->setChecked(s.Timestamp);
    if (s.TimestampFromTaken)
        timestampButtons_->button(kTimestampFromTaken)->setChecked(true);
    else
        Select(timestampButtons_, s.TimestampType);
    edtTimestamp->setText(Text(s.Datetime));
    edtTimestampHour->setValue(s.TimestampHour);
    edtTimestampMin->setValue(s.TimestampMin);
    chkAttribute->setChecked(s.Attribute);
    chkAttrSystem->setChecked(s.AttrSystem);
    chkAttrHidden->setChecked(s.AttrHidden);
    chkAttrReadOnly->setChecked(s.AttrReadOnly);
    chkAttrArchive->setChecked(s.AttrArchive);
    edtStep->setValue(s.NumberStep);
    numberPlaceButtons_->button(s.NumberFirst ? 1 : 0)->setChecked(true);
    chkRegex->setChecked(s.Replace_Regex);
    chkReplaceFirst->setChecked(s.Replace_First);
    mnuNumberConflicts->setChecked(s.NumberConflicts);
    conflictFormat_ = s.ConflictFormat;
    // The menu rows tell no change of their own when values are put in.
    Q_EMIT Changed();
}

// A length outside the field's limits is clamped by the field, and Changed follows only if the
// value differs.
void TOptionPanel::SetNumberLength(int digits) { edtDigit->setValue(digits); }

// The routines also run while settings are applied to a window not yet shown; a focus set then
// would decide where the focus is when the window appears.
void TOptionPanel::Focus(QWidget* control) const {
    if (window()->isVisible()) control->setFocus(Qt::OtherFocusReason);
}

bool TOptionPanel::NumberPerFolder() const { return mnuNumberPerFolder->isChecked(); }

void TOptionPanel::SetNumberPerFolder(bool perFolder) { mnuNumberPerFolder->setChecked(perFolder); }

// True when files are numbered and their old names are not kept. The routines for prefix, replace
// and case read it, so a change to either box must run them again.
bool TOptionPanel::BaseNameMode() const { return chkSeq->isChecked() && !chkKeepOrgFileName->isChecked(); }

void TOptionPanel::chkSeqClick() {
    const bool s = chkSeq->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(chkKeepOrgFileName), static_cast<QWidget*>(edtDigit),
                             static_cast<QWidget*>(edtStartNo), static_cast<QWidget*>(chkAutoUpDigit),
                             static_cast<QWidget*>(edtStep)})
        control->setEnabled(s);
    mnuNumberPerFolder->setEnabled(s);
    for (QAbstractButton* button : numberPlaceButtons_->buttons()) button->setEnabled(s);
    chkKeepOrgFileNameClick();
    if (s && !edtBaseFileName->isEnabled()) Focus(edtDigit);
}

void TOptionPanel::chkKeepOrgFileNameClick() {
    edtBaseFileName->setEnabled(BaseNameMode());
    chkReplaceClick();
    chkUpperLowerClick();
    chkPrefixClick();
    // Comes last, so that the base name wins the focus over the fields of replace, case and
    // prefix.
    if (edtBaseFileName->isEnabled()) Focus(edtBaseFileName);
}

void TOptionPanel::chkBaseFileNameClick() {
    chkPrefixClick();
    chkReplaceClick();
    chkUpperLowerClick();
    edtBaseFileName->setEnabled(BaseNameMode());
    if (BaseNameMode()) Focus(edtBaseFileName);
}

void TOptionPanel::chkPrefixClick() {
    // Disabling leaves the tick as it is, so the prefix comes back as it was when BaseNameMode
    // ends.
    chkPrefix->setEnabled(!BaseNameMode());
    edtPrefix->setEnabled(chkPrefix->isEnabled() && chkPrefix->isChecked());
    if (edtPrefix->isEnabled()) Focus(edtPrefix);
}

void TOptionPanel::chkSuffixClick() {
    // Unlike the prefix, the suffix stays open in BaseNameMode.
    edtSuffix->setEnabled(chkSuffix->isEnabled() && chkSuffix->isChecked());
    if (chkSuffix->isChecked()) Focus(edtSuffix);
}

void TOptionPanel::chkReplaceClick() {
    // Closed only when BaseNameMode and the extension box are both on; with either one off, a
    // replace can be chosen. The box is set first because the fields below depend on its state.
    chkReplace->setEnabled(!(BaseNameMode() && chkExtension->isChecked()));
    const bool on = chkReplace->isChecked() && chkReplace->isEnabled();
    for (QWidget* control : {static_cast<QWidget*>(edtBeforeStr), static_cast<QWidget*>(edtAfterStr),
                             static_cast<QWidget*>(chkRegex), static_cast<QWidget*>(chkReplaceFirst)})
        control->setEnabled(on);
    if (on) Focus(edtBeforeStr);
}

void TOptionPanel::chkUpperLowerClick() {
    if (chkUpperLower->isChecked()) btnConversions->ClearWordCase();
    chkUpperLower->setEnabled(!(BaseNameMode() && chkExtension->isChecked()));
    // The conversions go where the case conversion goes.
    btnConversions->setEnabled(chkUpperLower->isEnabled());
    grpUpperLower->setEnabled(chkUpperLower->isChecked() && chkUpperLower->isEnabled());
    if (grpUpperLower->isEnabled()) {
        QAbstractButton* selected = upperLowerButtons_->checkedButton();
        Focus(selected ? selected : upperLowerButtons_->button(0));
    }
}

void TOptionPanel::chkExtensionClick() {
    // The extension box is half of the condition that closes replace and case, so both are worked
    // out again; the focus goes to the extension's field after them.
    chkReplaceClick();
    chkUpperLowerClick();
    edtExtention->setEnabled(chkExtension->isChecked());
    if (chkExtension->isChecked()) Focus(edtExtention);
}

void TOptionPanel::chkTimestampClick() {
    grpTimestamp->setEnabled(chkTimestamp->isChecked());
    if (grpTimestamp->isEnabled()) {
        // Opening the group is not enough: the date and shift fields lie outside it, and which of
        // them opens depends on the mode. For the same reason they are closed one by one below.
        grpTimestampClick();
        return;
    }
    edtTimestamp->setEnabled(false);
    edtTimestampHour->setEnabled(false);
    edtTimestampMin->setEnabled(false);
}

void TOptionPanel::grpTimestampClick() {
    const int index = SelectedIndex(timestampButtons_);
    // Nothing is checked after Select has cleared the group; the fields then stay as they are.
    if (index < 0) return;
    // The date taken takes the date field's place and keeps the shift.
    const bool absolute = index == 0;
    edtTimestamp->setEnabled(absolute);
    edtTimestampHour->setEnabled(!absolute);
    edtTimestampMin->setEnabled(!absolute);
    Focus(absolute ? static_cast<QWidget*>(edtTimestamp) : edtTimestampHour);
}

void TOptionPanel::chkAttributeClick() {
    const bool on = chkAttribute->isChecked();
    // The four boxes sit in a frame that stays enabled, so each is switched by itself.
    for (QCheckBox* box : {chkAttrSystem, chkAttrHidden, chkAttrReadOnly, chkAttrArchive})
        box->setEnabled(on);
    if (on) Focus(chkAttrSystem);
}

// A required place left blank keeps the focus in the field, with the cursor
// on that place; Esc gives back the text the field had when entered.
bool TOptionPanel::RejectTimestampExit() {
    // Only what the user has typed is held back; a text put in by setText counts as not modified.
    if (!edtTimestamp->isModified() || edtTimestamp->hasAcceptableInput()) return false;
    QApplication::beep();
    const QString shown = edtTimestamp->displayText();
    static constexpr int kRequired[] = {1, 2, 3, 5, 6, 8, 9};
    int cursor = 0;
    // The places are in rising order and the first blank one wins: with 5 and 8 blank, the cursor
    // goes to 5. It stays at 0 if none of them is blank.
    for (const int place : kRequired) {
        if (shown.at(place) != QLatin1Char(' ')) continue;
        cursor = place;
        break;
    }
    edtTimestamp->setFocus(Qt::OtherFocusReason);
    edtTimestamp->setCursorPosition(cursor);
    messenger_.Error(QString::fromUtf8(
        ErrorReportText(tr("入力値が不正です。エスケープキーで変更を取り消せます").toStdString()).c_str()));
    return true;
}

bool TOptionPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edtTimestamp) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        // When RejectTimestampExit brings the focus back, the field is still modified, so the text
        // kept for Esc remains the one from before the edit.
        if (!edtTimestamp->isModified()) timestampOnEnter_ = edtTimestamp->text();
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A switch to another window or an opened popup does not count as leaving the field, so
        // neither brings up the error.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) RejectTimestampExit();
        break;
    }
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            edtTimestamp->setText(timestampOnEnter_);
            edtTimestamp->setModified(false);
            // Esc stops here even when nothing was typed, so the line edit does not see it.
            return true;
        }
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace yotsubane
