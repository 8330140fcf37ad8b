// SPDX-License-Identifier: MIT
#include "ErrorReport.h"

#include <QMessageBox>
#include <exception>

#include "AskOverwrite.h"
#include "listing/widgets/NameText.h"

namespace yotsubane {

// Turns exceptions from commands into message boxes and puts the program's questions to the user.
// RunReported passes the exception's text through ErrorReportText to the messenger. The last byte
// is compared unsigned, so the end of a multibyte UTF-8 character counts as above "." and gets a
// full stop: "Done!" stays, "Done" becomes "Done.".
std::string ErrorReportText(const std::string& message) {
    if (message.empty()) return message;
    const auto last = static_cast<unsigned char>(message.back());
    return last <= '.' ? message : message + ".";
}

// Only exceptions derived from std::exception are caught; others pass on to the caller.
bool RunReported(IMessenger& messenger, const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const std::exception& error) {
        messenger.Error(FromBytes(ErrorReportText(error.what())));
        return false;
    }
}

TMessageBoxMessenger::TMessageBoxMessenger(QWidget* parent) : parent_(parent) {}
TMessageBoxMessenger::~TMessageBoxMessenger() = default;

void TMessageBoxMessenger::Error(const QString& text) { Failure(kProgramTitle, text); }

void TMessageBoxMessenger::Failure(const QString& caption, const QString& text) {
    QMessageBox::critical(parent_, caption, text, QMessageBox::Ok);
}

bool TMessageBoxMessenger::AskYesNo(const QString& text) {
    return QMessageBox::information(parent_, kProgramTitle, text, QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::Yes) == QMessageBox::Yes;
}

TOverwriteAnswer TMessageBoxMessenger::AskOverwrite(const QString& message) {
    // Made once and reused for later collisions.
    if (!dialog_) dialog_ = new TfrmAskOverwrite(parent_);
    // The message comes first because setting it also sizes and centres the dialog.
    dialog_->SetMessage(message);
    return dialog_->Ask();
}

} // namespace yotsubane
