// SPDX-License-Identifier: MIT
#pragma once
// Records what the window says and answers its questions from a script.

#include <QStringList>
#include <deque>

#include "app/ErrorReport.h"

namespace yotsubane {

class RecordingMessenger : public IMessenger {
public:
    explicit RecordingMessenger(QStringList& errors) : errors_(errors) {}

    // Answers in turn; once they run out, No.
    std::deque<bool> yesNo;
    std::deque<TOverwriteAnswer> overwrite;
    QStringList questions;
    // Runs at each question, while the batch waits for the answer.
    std::function<void()> whileAsking;

    void Error(const QString& text) override { errors_ << text; }
    void Failure(const QString& caption, const QString& text) override {
        errors_ << caption + QStringLiteral(": ") + text;
    }
    bool AskYesNo(const QString& text) override {
        questions << text;
        return Next(yesNo, false);
    }
    // Asked in turn with the others, and noted.
    QStringList askedNoFirst;
    bool AskYesNoDefaultNo(const QString& text) override {
        askedNoFirst << text;
        return AskYesNo(text);
    }
    TOverwriteAnswer AskOverwrite(const QString& message) override {
        questions << message;
        if (whileAsking) whileAsking();
        return Next(overwrite, TOverwriteAnswer::oaNo);
    }

private:
    template <typename T> static T Next(std::deque<T>& answers, T fallback) {
        if (answers.empty()) return fallback;
        const T answer = answers.front();
        answers.pop_front();
        return answer;
    }
    QStringList& errors_;
};

} // namespace yotsubane
