#pragma once
// The one place where an error that a command does not handle is shown.

#include <QString>
#include <string>

class QWidget;

namespace yotsubane {

// The program's title: the caption of its message boxes.
inline const QString kProgramTitle = QStringLiteral("ヨツバネ");

// The text as the error report shows it: "." appended unless the text is
// empty or ends in an ASCII character at or below ".".
std::string ErrorReportText(const std::string& message);

// What the window says to the user; tests record it instead of showing boxes.
class IMessenger {
public:
    virtual ~IMessenger() = default;
    // A message box with the program's title, an error icon and OK.
    virtual void Error(const QString& text) = 0;
};

class TMessageBoxMessenger : public IMessenger {
public:
    explicit TMessageBoxMessenger(QWidget* parent) : parent_(parent) {}
    void Error(const QString& text) override;

private:
    QWidget* parent_;
};

} // namespace yotsubane
