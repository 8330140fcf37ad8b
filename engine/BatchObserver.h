#pragma once
// What a batch lets a watcher see (the journal), and where an overwritten file
// may go instead of being lost.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "RenameHost.h"

namespace yotsubane {

class ITrash;

class TBatchObserver {
public:
    virtual ~TBatchObserver() = default;
    // Before BatchStarted, for a file to be renamed straight to a name that
    // no file of the folder had and no other file of the batch is to get:
    // found there later, it has moved, so its FileDone may reach a journal late.
    virtual void WillRenameTo(std::size_t /*index*/, const std::string& /*newName*/) {}
    // Before the first file is touched; `tempFolder` is empty when no file
    // passes through one (names unchanged, or every file renamed directly).
    virtual void BatchStarted(const std::string& folder, const std::string& tempFolder,
                              const std::vector<std::string>& names) = 0;
    // The file `index` of the list went into the temporary folder. A file
    // renamed without it gets no such call before its FileDone.
    virtual void MovedIn(std::size_t index) = 0;
    // The file that had the new name of `index` was overwritten: it now lies
    // at `trashedPath`, or is gone when that is empty.
    virtual void Replaced(std::size_t index, const std::string& trashedPath) = 0;
    // What became of the file `index`, with the name the batch composed.
    virtual void FileDone(std::size_t index, const std::string& newName, TFileOutcome outcome) = 0;
    virtual void BatchEnded() = 0;
};

enum class TBatchStrategy {
    // Only files whose old name another file of the batch takes, or whose
    // name changes only in case, pass through the temporary folder.
    DirectWherePossible,
    // Every file into the temporary folder and back.
    AllThroughTemp,
};

struct TBatchExtras {
    TBatchObserver* observer = nullptr;
    // Where an overwritten file goes; null, or a volume without a trash,
    // replaces it as before.
    ITrash* trash = nullptr;
    TBatchStrategy strategy = TBatchStrategy::DirectWherePossible;
    // The names of the folder's files as the caller has just read them, in
    // place of a listing of the batch's own; null to list the folder.
    const std::vector<std::string_view>* folderFiles = nullptr;
};

} // namespace yotsubane
