// SPDX-License-Identifier: MIT
#pragma once
// The one place where an error that a command does not handle is shown.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "engine/RenameHost.h"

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
    // An error box with its own caption and OK.
    virtual void Failure(const QString& caption, const QString& text) = 0;
    // Yes and No with the information icon, Yes the default; true for Yes.
    virtual bool AskYesNo(const QString& text) = 0;
    // The same with No the default, for a question whose Yes cannot be undone.
    virtual bool AskYesNoDefaultNo(const QString& text) = 0;
    // The overwrite dialog with `message` as its question.
    virtual TOverwriteAnswer AskOverwrite(const QString& message) = 0;
};

// The error list of a batch: the files that kept their names and those that
// missed their time or attributes, a line each with its reason, the first
// few of each shown and the rest counted. Empty when both are.
QString FailedFilesReport(const QStringList& failed, const QStringList& notStamped);

// Runs a command; an error it raises goes to the error report. False after one.
bool RunReported(IMessenger& messenger, const std::function<void()>& command);

class TfrmAskOverwrite;

class TMessageBoxMessenger : public IMessenger {
public:
    explicit TMessageBoxMessenger(QWidget* parent);
    ~TMessageBoxMessenger() override;
    void Error(const QString& text) override;
    void Failure(const QString& caption, const QString& text) override;
    bool AskYesNo(const QString& text) override;
    bool AskYesNoDefaultNo(const QString& text) override;
    // The dialog is made when a collision first needs it.
    TOverwriteAnswer AskOverwrite(const QString& message) override;

private:
    QWidget* parent_;
    TfrmAskOverwrite* dialog_ = nullptr; // owned by the parent window
};

} // namespace yotsubane
