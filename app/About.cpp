// SPDX-License-Identifier: MIT
#include "About.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "ProgramFont.h"
#include "ProgramIcon.h"
#include "Version.h"
#include "components/UrlLabel.h"

namespace yotsubane {

// Builds a fixed-size dialog from child widgets placed by hand in pixels. The constructor lays
// them out for a width of 214, then measures the link's text, widens the box if that text needs it
// and shifts the controls to the new middle. The measuring therefore has to come after the link
// has its text and font. The product line joins a fixed prefix to the version macro, which must be
// a string literal.
QString ProductNameText() { return QStringLiteral("ヨツバネ VERSION ") + QStringLiteral(YOTSUBANE_VERSION); }

TAboutBox::TAboutBox(const TShellEx& shell, QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(tr("バージョン情報"));
    setFont(ProgramFont());
    setAttribute(Qt::WA_DeleteOnClose);

    auto* product = new QLabel(ProductNameText(), this);
    product->setObjectName(QStringLiteral("ProductName"));
    product->setGeometry(41, 12, 133, 14);
    auto* copyright = new QLabel(tr("© 2026 ヨツバネ開発チーム"), this);
    copyright->setObjectName(QStringLiteral("Copyright"));
    copyright->setGeometry(12, 32, 191, 14);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setGeometry(91, 52, 32, 32);
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    icon->setScaledContents(true);

    UrlLabel1 = new TUrlLabel(shell, this);
    UrlLabel1->setObjectName(QStringLiteral("UrlLabel1"));
    UrlLabel1->setText(QStringLiteral(YOTSUBANE_HOMEPAGE));
    UrlLabel1->setGeometry(12, 92, 191, 14);
    QFont underlined = UrlLabel1->font();
    underlined.setUnderline(true);
    UrlLabel1->setFont(underlined);
    UrlLabel1->SetFontColor(Qt::blue);
    UrlLabel1->MouseOverColor = Qt::red;
    UrlLabel1->MouseDownColor = Qt::yellow;

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setGeometry(67, 120, 80, 24);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    Fit({product, copyright, UrlLabel1}, {icon, ok});
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

// The box is 214 wide, wider only when a text needs it: the build's address,
// the version or the copyright in the language in use. The texts run across
// the box, each centred in it; the icon and the button keep the middle.
void TAboutBox::Fit(std::initializer_list<QLabel*> texts, std::initializer_list<QWidget*> centred) {
    int width = 214;
    for (const QLabel* text : texts) width = std::max(width, text->sizeHint().width() + 24);
    setFixedSize(width, 157);
    for (QWidget* control : centred) control->move(control->x() + width / 2 - 107, control->y());
    for (QLabel* text : texts) {
        text->setGeometry(12, text->y(), width - 24, std::max(14, text->sizeHint().height()));
        text->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    }
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    // Returning here keeps Escape from QDialog's handler, which would reject the dialog.
    if (event->key() == Qt::Key_Escape) return event->accept();
    QDialog::keyPressEvent(event);
}

} // namespace yotsubane
