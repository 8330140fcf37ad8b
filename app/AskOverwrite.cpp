// SPDX-License-Identifier: MIT
#include "AskOverwrite.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <optional>

#include "ProgramFont.h"
#include "ScreenCentre.h"
#include "engine/BatchMessages.h"

namespace yotsubane {

TOverwriteAnswer AnswerOf(int modalResult) {
    switch (modalResult) {
    case TfrmAskOverwrite::mrYes: return TOverwriteAnswer::oaYes;
    case TfrmAskOverwrite::mrYesToAll: return TOverwriteAnswer::oaYesToAll;
    case TfrmAskOverwrite::mrNoToAll: return TOverwriteAnswer::oaNoToAll;
    default: return TOverwriteAnswer::oaNo;
    }
}

namespace {

constexpr int kWidth = 347;
constexpr int kHeight = 160;
constexpr int kBorder = 10;
constexpr int kStrip = 39; // the buttons' row

struct Names {
    QString oldName;
    QString newName;
};

// The text of every question around its two names: before the old one,
// between them, and the start of what follows the new one, which goes on
// to say where the file there goes.
struct Frame {
    QString head;
    QString middle;
    QString tailStart;
};

Frame FrameOfQuestions() {
    Frame frame;
    const TOverwriteFate::Kind kinds[] = {TOverwriteFate::Kind::Trash, TOverwriteFate::Kind::Folder,
                                          TOverwriteFate::Kind::Deleted};
    for (const auto kind : kinds) {
        const QString text = QString::fromStdString(OverwriteMessage("\x01", "\x02", {kind, {}}));
        const qsizetype first = text.indexOf(QLatin1Char('\x01'));
        const qsizetype second = text.indexOf(QLatin1Char('\x02'));
        const QString tail = text.mid(second + 1);
        if (kind == kinds[0]) {
            frame = {text.left(first), text.mid(first + 1, second - first - 1), tail};
            continue;
        }
        qsizetype common = 0;
        while (common < tail.size() && common < frame.tailStart.size() &&
               tail[common] == frame.tailStart[common])
            ++common;
        frame.tailStart.truncate(common);
    }
    return frame;
}

// A message split at its names; nothing for a message of another making.
struct Parts {
    Names names;
    QString rest; // what follows the new name
};

std::optional<Parts> PartsOf(const QString& message, const Frame& frame) {
    if (!message.startsWith(frame.head) || frame.tailStart.isEmpty()) return std::nullopt;
    const qsizetype end = message.lastIndexOf(frame.tailStart);
    if (end < frame.head.size()) return std::nullopt;
    const QString names = message.mid(frame.head.size(), end - frame.head.size());
    const qsizetype at = names.indexOf(frame.middle);
    if (at < 0) return std::nullopt;
    return Parts{{names.left(at), names.mid(at + frame.middle.size())}, message.mid(end)};
}

// The message with each name shortened in its middle to `width` pixels, and
// the width of the wider name as shown. A name cannot be wrapped, so the
// label must be at least that wide.
struct Shown {
    QString text;
    int widestName = 0;
};

Shown Shorten(const QString& message, const QFontMetrics& metrics, int width) {
    const Frame frame = FrameOfQuestions();
    const std::optional<Parts> parts = PartsOf(message, frame);
    if (!parts) return {message, 0};
    const Names shown{metrics.elidedText(parts->names.oldName, Qt::ElideMiddle, width),
                      metrics.elidedText(parts->names.newName, Qt::ElideMiddle, width)};
    return {frame.head + shown.oldName + frame.middle + shown.newName + parts->rest,
            std::max(metrics.horizontalAdvance(shown.oldName), metrics.horizontalAdvance(shown.newName))};
}

int WrappedHeight(const QFontMetrics& metrics, const QString& text, int width) {
    return metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text).height();
}

} // namespace

TfrmAskOverwrite::TfrmAskOverwrite(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmAskOverwrite"));
    setWindowTitle(tr("上書き確認"));
    setFont(ProgramFont());
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    struct ButtonLayout {
        const char* name;
        const char* text;
        int left;
        Result result;
    };
    const ButtonLayout buttons[] = {{"Button1", QT_TR_NOOP("はい"), 10, mrYes},
                                    {"Button2", QT_TR_NOOP("いいえ"), 94, mrNo},
                                    {"Button3", QT_TR_NOOP("全てはい"), 178, mrYesToAll},
                                    {"Button4", QT_TR_NOOP("全ていいえ"), 262, mrNoToAll}};
    QWidget* previous = nullptr;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(tr(b.text), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setAutoDefault(false);
        button->setDefault(false);
        const int result = b.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        if (previous) setTabOrder(previous, button);
        previous = button;
        buttons_.push_back({button, b.left});
    }
    Place(QSize(kWidth, kHeight));
}

void TfrmAskOverwrite::Place(QSize client) {
    setFixedSize(client);
    Label1->setGeometry(kBorder, kBorder, client.width() - 2 * kBorder,
                        client.height() - kStrip - 2 * kBorder);
    for (const auto& [button, left] : buttons_)
        button->setGeometry(left, client.height() - kStrip + 8, 75, 25);
}

void TfrmAskOverwrite::SetMessage(const QString& text) {
    message_ = text;
    FitToScreen();
}

// The dialog keeps its size while the message fits, else grows to show it
// whole, up to the screen's free area; names too long even for that are
// shortened in their middle, so that the sentences stay readable.
void TfrmAskOverwrite::FitToScreen() {
    const QRect found = FreeArea(*this);
    const QRect area = found.isEmpty() ? QRect(0, 0, kWidth, kHeight) : found;
    winId(); // the platform window knows the frame's margins
    const QSize frame = frameGeometry().size() - size();
    const QSize most = (area.size() - frame).expandedTo(QSize(kWidth, kHeight));
    const int widest = most.width() - 2 * kBorder;
    const int tallest = most.height() - kStrip - 2 * kBorder;
    const QFontMetrics metrics = Label1->fontMetrics();
    Shown shown;
    int width = kWidth - 2 * kBorder;
    for (int nameWidth = widest;; nameWidth = nameWidth * 2 / 3) {
        shown = Shorten(message_, metrics, nameWidth);
        // The space before a name, and slack for measuring it whole.
        width = std::clamp(shown.widestName + metrics.horizontalAdvance(QStringLiteral("  ")),
                           kWidth - 2 * kBorder, widest);
        if (WrappedHeight(metrics, shown.text, width) <= tallest || nameWidth < 40) break;
    }
    Label1->setText(shown.text);
    const int height = std::min(WrappedHeight(metrics, shown.text, width), tallest);
    Place(QSize(width + 2 * kBorder, std::max(kHeight, height + kStrip + 2 * kBorder)));
    CentreOnScreen(*this);
}

QString TfrmAskOverwrite::Message() const { return message_; }

TOverwriteAnswer TfrmAskOverwrite::Ask() {
    findChild<QPushButton*>(QStringLiteral("Button1"))->setFocus();
    return AnswerOf(exec());
}

} // namespace yotsubane
