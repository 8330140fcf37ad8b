// SPDX-License-Identifier: MIT
#pragma once
// The About box: the program's icon, name and version, a copyright line and
// a link to the project's home page.

#include <QDialog>
#include <initializer_list>

class QLabel;

namespace yotsubane {

class TShellEx;
class TUrlLabel;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox(const TShellEx& shell, QWidget* owner);
    TUrlLabel& Link() const { return *UrlLabel1; }

protected:
    // Escape does not close the box; OK, Enter and the close box do.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Fit(std::initializer_list<QLabel*> texts, std::initializer_list<QWidget*> centred);

    TUrlLabel* UrlLabel1 = nullptr;
};

QString ProductNameText();

} // namespace yotsubane
