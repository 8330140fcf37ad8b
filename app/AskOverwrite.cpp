#include "AskOverwrite.h"

#include <QLabel>
#include <QPushButton>

#include "ProgramFont.h"

namespace yotsubane {

TOverwriteAnswer AnswerOf(int modalResult) {
    switch (modalResult) {
    case TfrmAskOverwrite::mrYes: return TOverwriteAnswer::oaYes;
    case TfrmAskOverwrite::mrYesToAll: return TOverwriteAnswer::oaYesToAll;
    case TfrmAskOverwrite::mrNoToAll: return TOverwriteAnswer::oaNoToAll;
    default: return TOverwriteAnswer::oaNo;
    }
}

TfrmAskOverwrite::TfrmAskOverwrite(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmAskOverwrite"));
    setWindowTitle(QStringLiteral("上書き確認"));
    setFont(ProgramFont());
    setFixedSize(347, 160);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label1->setGeometry(10, 10, 347 - 20, 160 - 39 - 20);
    struct ButtonLayout {
        const char* name;
        const char* text;
        int left;
        Result result;
    };
    const ButtonLayout buttons[] = {{"Button1", "はい", 10, mrYes},
                            {"Button2", "いいえ", 94, mrNo},
                            {"Button3", "全てはい", 178, mrYesToAll},
                            {"Button4", "全ていいえ", 262, mrNoToAll}};
    QWidget* previous = nullptr;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setGeometry(b.left, 160 - 39 + 8, 75, 25);
        button->setAutoDefault(false);
        button->setDefault(false);
        const int result = b.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        if (previous) setTabOrder(previous, button);
        previous = button;
    }
}

void TfrmAskOverwrite::SetMessage(const QString& text) { Label1->setText(text); }
QString TfrmAskOverwrite::Message() const { return Label1->text(); }

TOverwriteAnswer TfrmAskOverwrite::Ask() {
    findChild<QPushButton*>(QStringLiteral("Button1"))->setFocus();
    return AnswerOf(exec());
}

} // namespace yotsubane
