// SPDX-License-Identifier: MIT
#pragma once
// The folder's last undo, which ran whole, made to look cut off after its
// last move and before its end: its journal loses the end record, and the
// history has the undo pending again, its entry not yet undone. What a kill
// at that moment leaves, made without a kill.

#include <string>

#include "engine/History.h"
#include "engine/Journal.h"
#include "support/TempDir.h"

namespace yotsubane::test {

inline void CutOffLastUndo(const std::string& stateFolder, const std::string& folder, const IFileSystem& fs) {
    const std::string journal = JournalPathFor(stateFolder, folder, fs);
    std::string text = ReadFile(journal);
    text.erase(text.rfind("E\t"));
    WriteFile(journal, text);
    // The history as the undo's start left it: "P u <entry> <journal file>"
    // in place of "L <journal file>", the entry done and without its redo.
    const std::string historyPath = HistoryPathFor(journal);
    std::string history = ReadFile(historyPath);
    const auto last = history.find("\nL\t");
    const auto lineEnd = history.find('\n', last + 1);
    const std::string file = history.substr(last + 3, lineEnd - last - 3);
    const auto entry = history.find("\nH\t");
    const auto number = history.substr(entry + 3, history.find('\t', entry + 3) - entry - 3);
    history.replace(last + 1, std::string::npos, "P\tu\t" + number + "\t" + file + "\t0\t0\t\t\n");
    history.replace(history.find("\tu\t", entry), 3, "\td\t");
    history.replace(history.find("\t" + file, entry), file.size() + 1, "\t");
    WriteFile(historyPath, history);
}

} // namespace yotsubane::test
