// SPDX-License-Identifier: MIT
#pragma once
// A host that records what a batch tells it and answers from a script.

#include <deque>
#include <string>
#include <vector>

#include "engine/RenameHost.h"

namespace yotsubane::test {

class RecordingHost : public TRenameHost {
public:
    struct Question {
        std::string oldName;
        std::string newName;
    };
    struct Finished {
        std::string listedName;
        std::string newName;
        TFileOutcome outcome;
    };

    // Answers in turn; once they run out, every further question gets `fallback`.
    std::deque<TOverwriteAnswer> answers;
    TOverwriteAnswer fallback = TOverwriteAnswer::oaNo;

    std::vector<int> progress;
    std::vector<Question> questions;
    std::vector<std::string> filesLeft;
    std::vector<Finished> finished;

    void ShowProgress(int percent) override { progress.push_back(percent); }
    std::vector<TOverwriteFate> fates; // where each question said the file goes

    TOverwriteAnswer ConfirmOverwrite(const std::string& oldName, const std::string& newName,
                                      const TOverwriteFate& fate) override;
    void ReportFilesLeft(const std::string& tempFolderPath) override { filesLeft.push_back(tempFolderPath); }
    void FileFinished(std::string_view listedName, std::string_view newName, TFileOutcome outcome) override {
        finished.push_back({std::string(listedName), std::string(newName), outcome});
    }
};

} // namespace yotsubane::test
