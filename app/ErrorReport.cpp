#include "ErrorReport.h"

#include <QMessageBox>

namespace yotsubane {

std::string ErrorReportText(const std::string& message) {
    if (message.empty()) return message;
    const auto last = static_cast<unsigned char>(message.back());
    return last <= '.' ? message : message + ".";
}

void TMessageBoxMessenger::Error(const QString& text) {
    QMessageBox::critical(parent_, kProgramTitle, text, QMessageBox::Ok);
}

} // namespace yotsubane
