// SPDX-License-Identifier: MIT
#include "support/RecordingHost.h"

namespace yotsubane::test {

TOverwriteAnswer RecordingHost::ConfirmOverwrite(const std::string& oldName, const std::string& newName,
                                                 const TOverwriteFate& fate) {
    questions.push_back({oldName, newName});
    fates.push_back(fate);
    if (answers.empty()) return fallback;
    const TOverwriteAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

} // namespace yotsubane::test
