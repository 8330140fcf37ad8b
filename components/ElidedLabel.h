// SPDX-License-Identifier: MIT
#pragma once
// A one-line label for a text that may be wider than any window, such as a
// path: it shows the text shortened in the middle to the width it is given
// and never asks its layout for more. The whole text is its tool tip.

#include <QLabel>

namespace yotsubane {

class TElidedLabel : public QLabel {
public:
    explicit TElidedLabel(QWidget* parent);

    void SetFullText(const QString& text);
    QString FullText() const { return fullText_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();

    QString fullText_;
};

} // namespace yotsubane
